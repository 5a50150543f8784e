// The floor under MORV's time: the same reading and writing with nothing
// converted. Reads the source twice a line at a time, shows a progress line
// for every line of each pass, and writes each line of the second pass with
// CR LF and an empty line after it, as a listing of the same size would be.
//   io_skeleton SOURCE RESULT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool WriteAll(int fd, const char* text, size_t size) {
  while (size > 0) {
    ssize_t put = write(fd, text, size);
    if (put <= 0) return false;
    text += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

/// Calls `line` with each line of the file (CR, LF or CR LF ends).
template <typename LineFn>
bool ReadLines(const char* path, LineFn line) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  std::vector<char> buffer(1 << 16);
  std::string partial;
  ssize_t got;
  while ((got = read(fd, buffer.data(), buffer.size())) > 0) {
    const char* p = buffer.data();
    const char* end = p + got;
    while (p < end) {
      const char* stop =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (stop == nullptr) {
        partial.append(p, end);
        break;
      }
      partial.append(p, stop);
      if (!partial.empty() && partial.back() == '\r') partial.pop_back();
      line(partial);
      partial.clear();
      p = stop + 1;
    }
  }
  if (!partial.empty()) line(partial);
  close(fd);
  return got == 0;
}

class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  ~Output() { Flush(); }
  void Put(const char* text, size_t size) {
    if (used_ + size > sizeof buffer_) Flush();
    if (size > sizeof buffer_) {
      WriteAll(fd_, text, size);
      return;
    }
    std::memcpy(buffer_ + used_, text, size);
    used_ += size;
  }
  void Flush() {
    WriteAll(fd_, buffer_, used_);
    used_ = 0;
  }

 private:
  int fd_;
  char buffer_[1 << 16];
  size_t used_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: io_skeleton SOURCE RESULT\n");
    return 2;
  }
  int result = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (result < 0) return 1;
  Output console(1), listing(result);
  for (int pass = 1; pass <= 2; ++pass) {
    // The count's digits, counted up in place as MORV does.
    char progress[32] = "\r 0, L";
    size_t size = 6;
    bool ok = ReadLines(argv[1], [&](const std::string& line) {
      size_t i = size - 4;
      while (i >= 2 && progress[i] == '9') progress[i--] = '0';
      if (i >= 2) {
        ++progress[i];
      } else {
        std::memmove(progress + 3, progress + 2, size - 2);
        progress[2] = '1';
        ++size;
      }
      console.Put(progress, size);
      if (pass == 2) {
        listing.Put(line.data(), line.size());
        listing.Put("\r\n\r\n", 4);
      }
    });
    if (!ok) return 1;
  }
  listing.Flush();
  return close(result) == 0 ? 0 : 1;
}
