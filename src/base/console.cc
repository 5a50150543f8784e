#include "base/console.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace morv {

ConsoleBuffer::ConsoleBuffer(int fd) : fd_(fd) {
  buffer_.resize(1 << 14);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

ConsoleBuffer::~ConsoleBuffer() { sync(); }

std::streamsize ConsoleBuffer::xsputn(const char* text, std::streamsize size) {
  auto n = static_cast<size_t>(size);
  if (n > static_cast<size_t>(epptr() - pptr())) {
    if (sync() != 0) return 0;
    if (n > buffer_.size()) return WriteOut(text, n) ? size : 0;
  }
  std::memcpy(pptr(), text, n);
  pbump(static_cast<int>(n));
  return size;
}

ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int ConsoleBuffer::sync() {
  bool written = WriteOut(pbase(), static_cast<size_t>(pptr() - pbase()));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return written ? 0 : -1;
}

bool ConsoleBuffer::WriteOut(const char* text, size_t size) {
  while (size > 0 && !gone_) {
    ssize_t put = write(fd_, text, size);
    if (put < 0 && errno == EINTR) continue;
    // A reader that has gone or a full device: the listing does not depend
    // on anyone reading the progress, so the rest of the console is dropped.
    if (put <= 0) {
      gone_ = true;
      break;
    }
    text += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

void BindStandardIO() {
  // A closed standard handle would be taken by the next file opened, and
  // the progress text would go into the source or the listing.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
  }
}

volatile std::sig_atomic_t BreakFlag = 0;

namespace {

void NoteBreak(int) { BreakFlag = 1; }

}  // namespace

void SetUpSignals() {
  struct sigaction action = {};
  action.sa_handler = NoteBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  // A closed pipe or terminal concerns the console alone: its writes fail
  // from then on, and the run goes on to complete the listing.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  BreakFlag = 0;
}

}  // namespace morv
