#include "base/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/pc_characters.h"

namespace morv {

namespace {

constexpr size_t kBufferSize = 1 << 16;

/// Opens the source for reading without waiting on a named pipe, and refuses
/// anything but a regular file or a directory (whose read fails as it should):
/// a pipe, a socket or a device is no program and may never end.
int OpenSource(const std::string& path, PendingError& pending) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A socket cannot be opened at all.
    pending.Set(errno == ENXIO ? kErrorAccessDenied : ErrorNumberFor(errno, false));
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
    close(fd);
    pending.Set(kErrorAccessDenied);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

/// The first byte above 127 in [p, stop), or stop: sixty-four bytes at a time
/// while none is found, then sixteen (eight without SSE2), reading nothing
/// past `stop`.
const char* FindHighByte(const char* p, const char* stop) {
#if defined(__SSE2__)
  auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  for (; stop - p >= 64; p += 64) {
    __m128i any =
        _mm_or_si128(_mm_or_si128(load(p), load(p + 16)), _mm_or_si128(load(p + 32), load(p + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; stop - p >= 16; p += 16) {
    auto high = static_cast<unsigned>(_mm_movemask_epi8(load(p)));
    if (high != 0) return p + std::countr_zero(high);
  }
#else
  for (; stop - p >= 8; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
#endif
  while (p < stop && static_cast<unsigned char>(*p) < 0x80) ++p;
  return p;
}

}  // namespace

int ErrorNumberFor(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kErrorAccessDenied;
    case ENOMEM:
      return kErrorInsufficientMemory;
    case EROFS:
      return 150;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrorDiskWrite;
    default:
      return writing ? kErrorDiskWrite : kErrorDiskRead;
  }
}

void ProbeFile::Open(const std::string& path) {
  if (pending_.IsSet()) return;
  fd_ = OpenSource(path, pending_);
}

unsigned char ProbeFile::ReadByte() {
  unsigned char byte = 0;
  if (pending_.IsSet()) return byte;
  if (text_ != nullptr) {
    if (text_->empty()) pending_.Set(kErrorDiskRead);
    return text_->empty() ? byte : static_cast<unsigned char>((*text_)[0]);
  }
  if (fd_ < 0) return byte;
  ssize_t got;
  do {
    got = read(fd_, &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (got < 0)
    pending_.Set(ErrorNumberFor(errno, false));
  else if (got == 0)
    pending_.Set(kErrorDiskRead);
  return byte;
}

void ProbeFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  text_ = nullptr;
}

void SourceFile::Open(const std::string& path) {
  if (pending_.IsSet()) return;
  fd_ = OpenSource(path, pending_);
  if (fd_ < 0) return;
  buffer_.resize(kBufferSize + kPadding);
  pos_ = end_ = 0;
  exhausted_ = false;
  ended_ = false;
}

void SourceFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool SourceFile::Identity(unsigned long* device, unsigned long* inode) const {
  struct stat info;
  if (fd_ < 0 || fstat(fd_, &info) != 0) return false;
  *device = info.st_dev;
  *inode = info.st_ino;
  return true;
}

bool SourceFile::Refill() {
  if (exhausted_ || fd_ < 0 || pending_.IsSet()) return false;
  size_t kept = end_ - pos_;
  if (kept > 0 && pos_ > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, kept);
  pos_ = 0;
  end_ = kept;
  if (kept + kPadding == buffer_.size()) buffer_.resize(2 * buffer_.size(), kept);
  ssize_t got;
  do {
    got = read(fd_, buffer_.data() + kept, buffer_.size() - kPadding - kept);
  } while (got < 0 && errno == EINTR);
  if (got > 0) end_ += static_cast<size_t>(got);
  // The search for a line's end reads the padding: it is set, if never read.
  std::memset(buffer_.data() + end_, 0, kPadding);
  if (got <= 0) {
    if (got < 0) pending_.Set(ErrorNumberFor(errno, false));
    exhausted_ = true;
    return false;
  }
  return true;
}

void SourceFile::ReadRest(std::string& bytes) {
  while (Fill()) {
    bytes.append(buffer_.data() + pos_, end_ - pos_);
    pos_ = end_;
  }
}

void SourceFile::ServeText(std::string_view text) {
  buffer_.resize(text.size() + kPadding);
  if (!text.empty()) std::memcpy(buffer_.data(), text.data(), text.size());
  std::memset(buffer_.data() + text.size(), 0, kPadding);
  pos_ = 0;
  end_ = text.size();
  exhausted_ = true;
  ended_ = false;
}

char* SourceFile::ReadLineFromBuffer(size_t* size) {
  size_t searched = 0;
  while (!ended_ && Fill()) {
    char* start = buffer_.data() + pos_;
    const char* p = detail::FindLineEnd(start + searched, buffer_.data() + end_);
    // A line that the buffer cuts off, or a CR whose LF may be still to come.
    bool cut = p == buffer_.data() + end_ || (*p == '\r' && p + 1 == buffer_.data() + end_);
    if (cut && !exhausted_) {
      searched = static_cast<size_t>(p - start);
      if (Refill()) continue;
      start = buffer_.data() + pos_;
      p = start + searched;
    }
    *size = static_cast<size_t>(p - start);
    pos_ += *size;
    if (pos_ < end_) {
      if (*p == kCtrlZ) {
        ended_ = true;  // the Ctrl-Z's place takes the marker
      } else {
        ++pos_;
        if (*p == '\r' && pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
      }
    }
    return start;
  }
  *size = 0;
  return empty_line_;
}

void ResultFile::Create(const std::string& path) {
  if (pending_.IsSet()) return;
  // A named pipe or a socket would take the listing away, or wait for a
  // reader forever; devices such as /dev/null stay allowed.
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
    pending_.Set(kErrorAccessDenied);
    return;
  }
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    // A pipe put there since the test above, with no reader.
    pending_.Set(errno == ENXIO ? kErrorAccessDenied : ErrorNumberFor(errno, true));
  } else if (fstat(fd_, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    close(fd_);
    fd_ = -1;
    pending_.Set(kErrorAccessDenied);
  } else {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
  buffer_.resize(kBufferSize);
  used_ = 0;
  capacity_ = fd_ >= 0 ? buffer_.size() : 0;
}

void ResultFile::CreateText(std::string* text) {
  if (pending_.IsSet()) return;
  text_ = text;
  text_->clear();
  buffer_.resize(kBufferSize);
  used_ = 0;
  capacity_ = buffer_.size();
}

void ResultFile::SetPcCharactersAsUtf8(bool on) {
  pc_as_utf8_ = on;
  if (on) utf8_.resize(3 * kBufferSize);
}

void ResultFile::WriteLongLine(std::string_view first, std::string_view second) {
  if (pending_.IsSet() || (fd_ < 0 && text_ == nullptr)) return;
  Flush();
  if (first.size() + second.size() + 2 <= capacity_) {
    WriteLine(first, second);
    return;
  }
  std::string line;
  line.reserve(first.size() + second.size() + 2);
  line.append(first).append(second).append("\r\n");
  Write(line.data(), line.size());
}

void ResultFile::WriteLineAsIs(std::string_view first, std::string_view second) {
  if (!pc_as_utf8_) {
    WriteLine(first, second);
    return;
  }
  Flush();
  pc_as_utf8_ = false;
  WriteLine(first, second);
  Flush();
  pc_as_utf8_ = true;
}

void ResultFile::Flush() {
  Write(buffer_.data(), used_);
  used_ = 0;
}

void ResultFile::WriteAsUtf8(const char* text, size_t size) {
  const char* stop = text + size;
  const char* high = FindHighByte(text, stop);
  // Most listings hold no byte above 127: written as they are.
  if (high == stop) {
    WriteBytes(text, size);
    return;
  }
  WriteBytes(text, static_cast<size_t>(high - text));
  text = high;
  // A byte becomes at most three; a buffer's worth of text is converted at a
  // time, each form copied whole (three bytes) and counted by its size.
  while (text < stop) {
    const char* piece_end = text + std::min(static_cast<size_t>(stop - text), kBufferSize);
    char* out = utf8_.data();
    while (text < piece_end) {
      for (; text < piece_end && static_cast<unsigned char>(*text) >= 0x80; ++text) {
        const Utf8Form& form = kPcCharactersUtf8[static_cast<unsigned char>(*text) - 0x80];
        std::memcpy(out, form.bytes, sizeof form.bytes);
        out += form.size;
      }
      const char* run_end = FindHighByte(text, piece_end);
      std::memcpy(out, text, static_cast<size_t>(run_end - text));
      out += run_end - text;
      text = run_end;
    }
    WriteBytes(utf8_.data(), static_cast<size_t>(out - utf8_.data()));
  }
}

void ResultFile::WriteBytes(const char* text, size_t size) {
  if (text_ != nullptr && !pending_.IsSet()) {
    text_->append(text, size);
    return;
  }
  size_t done = 0;
  while (done < size && fd_ >= 0 && !pending_.IsSet()) {
    ssize_t put = write(fd_, text + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      pending_.Set(put < 0 ? ErrorNumberFor(errno, true) : kErrorDiskWrite);
      break;
    }
    done += static_cast<size_t>(put);
  }
}

void ResultFile::Close() {
  if (fd_ < 0 && text_ == nullptr) return;
  Flush();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  text_ = nullptr;
  capacity_ = 0;
}

}  // namespace morv
