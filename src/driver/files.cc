/*
 * Reads and writes files through raw descriptors, with 64 KiB buffers for source and result.
 * Errors are not returned: a failing call stores a number in `pending_`, and while one is set
 * further opens, refills and writes do nothing, so a caller may make several calls and check once.
 * SourceFile keeps its unread bytes between `pos_` and `end_`; ResultFile gathers `used_` bytes
 * until Flush writes them out.
 */
#include "driver/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morv {

namespace {

constexpr size_t kBufferSize = 1 << 16;
constexpr char kCtrlZ = 26;

bool EndsLine(char c) { return c == '\r' || c == '\n' || c == kCtrlZ; }

/// The first CR, LF or Ctrl-Z in [p, stop), or stop; sixteen or eight bytes
/// at a time.
const char* FindLineEnd(const char* p, const char* stop) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
  while (stop - p >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                _mm_cmpeq_epi8(bytes, ctrl_z));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(ends));
    // Bit i of the mask stands for byte i, so the count of trailing zeros is the offset of the
    // first match.
    if (found != 0) return p + std::countr_zero(found);
    p += 16;
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  while (stop - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // x has a zero byte where the character stands, and the subtraction sets that byte's high bit.
    // A borrow can also flag a byte of 01 right above it: 0x0100 - 0x0101 leaves FF in both bytes.
    // A match in byte 2 sets bit 23, and 23 >> 3 is 2.
    auto holds = [word](unsigned char c) {
      uint64_t x = word ^ (kOnes * c);
      return (x - kOnes) & ~x & kHighs;
    };
    uint64_t found = holds('\r') | holds('\n') | holds(kCtrlZ);
    if (found != 0) {
      // The lowest flag always marks a real match; higher ones may not.
      if constexpr (std::endian::native == std::endian::little)
        return p + (std::countr_zero(found) >> 3);
      break;
    }
    p += 8;
  }
  while (p < stop && !EndsLine(*p)) ++p;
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
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) pending_.Set(ErrorNumberFor(errno, false));
}

unsigned char ProbeFile::ReadByte() {
  unsigned char byte = 0;
  if (pending_.IsSet() || fd_ < 0) return byte;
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
}

void SourceFile::Open(const std::string& path) {
  if (pending_.IsSet()) return;
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    pending_.Set(ErrorNumberFor(errno, false));
    return;
  }
  // ServeText may have left a shorter buffer and `exhausted_` set; both are put back so that
  // Refill can read again.
  buffer_.resize(kBufferSize);
  pos_ = end_ = 0;
  exhausted_ = false;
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

// Overwrites the buffer, so `pos_` must have reached `end_` before the call. An error ends the
// data just as the end of the file does; `pending_` tells them apart.
bool SourceFile::Refill() {
  if (exhausted_ || fd_ < 0 || pending_.IsSet()) return false;
  ssize_t got;
  do {
    got = read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    if (got < 0) pending_.Set(ErrorNumberFor(errno, false));
    exhausted_ = true;
    pos_ = end_ = 0;
    return false;
  }
  pos_ = 0;
  end_ = static_cast<size_t>(got);
  return true;
}

void SourceFile::ReadRest(std::string& bytes) {
  while (Fill()) {
    bytes.append(buffer_.data() + pos_, end_ - pos_);
    pos_ = end_;
  }
}

void SourceFile::ServeText(std::string_view text) {
  buffer_.assign(text.begin(), text.end());
  pos_ = 0;
  end_ = buffer_.size();
  exhausted_ = true;
}

// Takes one line without its end, which may be CR, LF or CR LF: "A\r\nB\rC\n" gives A, B and C.
// When the data stops without a line end, what was gathered is the line.
void SourceFile::ReadLine(std::string& line) {
  line.clear();
  while (Fill()) {
    const char* start = buffer_.data() + pos_;
    const char* stop = buffer_.data() + end_;
    const char* p = FindLineEnd(start, stop);
    line.append(start, p);
    pos_ += static_cast<size_t>(p - start);
    if (p == stop) continue;
    if (*p == kCtrlZ) return;  // the end of the text stays for AtEnd
    ++pos_;
    // Fill may load a new buffer, which lets a CR LF pair split between two reads count as one
    // line end. `*p` is tested first, as p may point to replaced bytes afterwards.
    if (*p == '\r' && Fill() && buffer_[pos_] == '\n') ++pos_;
    return;
  }
}

void ResultFile::Create(const std::string& path) {
  if (pending_.IsSet()) return;
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) pending_.Set(ErrorNumberFor(errno, true));
  buffer_.clear();
  buffer_.resize(kBufferSize);
  used_ = 0;
}

void ResultFile::WriteLongLine(std::string_view first, std::string_view second) {
  // Earlier lines go out first to keep the order. The 2 below counts CR and LF; a line too big for
  // the empty buffer is written directly.
  Flush();
  if (first.size() + second.size() + 2 <= buffer_.size()) {
    WriteLine(first, second);
    return;
  }
  std::string line;
  line.reserve(first.size() + second.size() + 2);
  line.append(first).append(second).append("\r\n");
  Write(line.data(), line.size());
}

void ResultFile::Flush() {
  Write(buffer_.data(), used_);
  used_ = 0;
}

void ResultFile::Write(const char* text, size_t size) {
  size_t done = 0;
  // write may take fewer bytes than asked, so the rest is sent from `done` on. A result of 0
  // counts as an error, or the loop might not end.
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
  if (fd_ < 0) return;
  Flush();
  close(fd_);
  fd_ = -1;
}

}  // namespace morv
