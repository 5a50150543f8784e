// The console: the break request, the only state outside a run.
#pragma once

#include <csignal>
#include <cstddef>
#include <streambuf>

#include "base/text_buffer.h"

namespace morv {

/// The console as the program writes it: buffered, and written out on a
/// flush and at the end. Every source line shows its progress here, so a
/// write costs a copy and no more. Once a write fails the console counts as
/// gone: what follows is dropped, and no write reports a failure.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(int fd);
  ~ConsoleBuffer() override;

  /// Room for `size` characters after what is buffered, for a writer that
  /// puts them there itself and then calls Commit; null when they do not fit
  /// (sputn then writes out the buffer first, as usual).
  char* Room(size_t size) {
    return size <= static_cast<size_t>(epptr() - pptr()) ? pptr() : nullptr;
  }
  /// Takes the first `size` characters put in Room into the buffer.
  void Commit(size_t size) { pbump(static_cast<int>(size)); }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize size) override;
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool WriteOut(const char* text, size_t size);

  int fd_;
  bool gone_ = false;
  ByteBuffer buffer_;
};

/// Set by the SIGINT handler; polled before every source line.
extern volatile std::sig_atomic_t BreakFlag;

/// Opens /dev/null in place of a closed standard input, output or error.
void BindStandardIO();

/// Installs the SIGINT handler, ignores SIGPIPE and SIGHUP, and clears BreakFlag.
void SetUpSignals();

}  // namespace morv
