// The file layer: the probe, the source and the result file, with one pending
// error shared by all three, as the program's checks expect it.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "base/line_end.h"
#include "base/text_buffer.h"

namespace morv {

/// Error numbers of the file layer, in the numbering of the error texts.
enum : int {
  kErrorFileNotFound = 2,
  kErrorAccessDenied = 5,
  kErrorInsufficientMemory = 8,
  kErrorDiskRead = 100,
  kErrorDiskWrite = 101,
};

/// Maps a failed operation's errno onto the program's error numbers; `writing`
/// picks the fall-back (101 when writing or creating, else 100).
int ErrorNumberFor(int err, bool writing);

/// The one pending I/O error: while it is set, reads and writes do nothing.
struct PendingError {
  int number = 0;
  bool IsSet() const { return number != 0; }
  void Set(int n) {
    if (number == 0) number = n;
  }
};

/// The source opened as single bytes, for the first-byte test.
class ProbeFile {
 public:
  explicit ProbeFile(PendingError& pending) : pending_(pending) {}
  ~ProbeFile() { Close(); }
  void Open(const std::string& path);
  /// Reads `text` in place of a file, for a run that touches no file.
  void OpenText(const std::string& text) { text_ = &text; }
  /// Reads one byte; an empty file is a read error (100).
  unsigned char ReadByte();
  void Close();

 private:
  PendingError& pending_;
  int fd_ = -1;
  const std::string* text_ = nullptr;
};

/// The source read as text, one line at a time, through a buffer.
class SourceFile {
 public:
  explicit SourceFile(PendingError& pending) : pending_(pending) {}
  ~SourceFile() { Close(); }
  void Open(const std::string& path);
  void Close();
  /// The next line's characters, in the read buffer and valid until the next
  /// read: a line ends at CR, CR LF or a lone LF, and a Ctrl-Z ends the text.
  /// The character after the line is the caller's to overwrite (for the
  /// end-of-line marker). At the end of the text the line is empty.
  char* ReadLine(size_t* size) {
    // Most lines end well inside the buffer, on a CR, CR LF or LF: read here,
    // without the refills and the Ctrl-Z that ReadLineFromBuffer takes care of.
    if (!ended_) {
      char* start = buffer_.data() + pos_;
      const char* stop = buffer_.data() + end_;
      const char* p = detail::FindLineEnd(start, stop);
      if (stop - p >= 2 && *p != kCtrlZ) {
        size_t n = static_cast<size_t>(p - start);
        *size = n;
        // One character ends the line, or two for a CR LF: counted without a jump.
        pos_ += n + 1 + static_cast<size_t>((p[0] == '\r') & (p[1] == '\n'));
        return start;
      }
    }
    return ReadLineFromBuffer(size);
  }
  /// True when no character is left or a Ctrl-Z is next.
  bool AtEnd() { return ended_ || !Fill() || buffer_[pos_] == kCtrlZ; }
  /// Appends what is left of the file to `bytes`, for a source that is no text.
  void ReadRest(std::string& bytes);
  /// From now on `text` is read in place of the file, which stays open.
  void ServeText(std::string_view text);
  /// The device and inode of the open file, for the same-file test.
  bool Identity(unsigned long* device, unsigned long* inode) const;

 private:
  static constexpr char kCtrlZ = detail::kCtrlZ;
  /// What the buffer holds after the most it reads into: the character after
  /// the last line, and the rest of a block that the line-end search reads.
  static constexpr size_t kPadding = 16;

  /// ReadLine for any line: one that the buffer cuts off, reading more, or
  /// one that a Ctrl-Z ends.
  char* ReadLineFromBuffer(size_t* size);
  /// True when a character is buffered, reading more when none is.
  bool Fill() { return pos_ < end_ || Refill(); }
  /// Reads into the buffer after what is kept of it (from pos_ on), moved to
  /// its front; the buffer grows when that fills it. False at the end.
  bool Refill();

  PendingError& pending_;
  int fd_ = -1;
  ByteBuffer buffer_;  // kPadding more than is read into
  size_t pos_ = 0;
  size_t end_ = 0;
  bool exhausted_ = false;
  bool ended_ = false;  // a Ctrl-Z ended the text
  char empty_line_[1] = {};
};

/// The result file, written through a buffer; a failed write becomes the
/// pending error.
class ResultFile {
 public:
  explicit ResultFile(PendingError& pending) : pending_(pending) {}
  ~ResultFile() { Close(); }
  /// Creates the file, replacing an existing one.
  void Create(const std::string& path);
  /// Writes to `text` in place of a file, for a run that touches no file.
  void CreateText(std::string* text);
  /// With `on`, every byte 128-255 is written as the UTF-8 form of its PC
  /// character (code page 437); bytes 0-127 stay as they are. The room for
  /// the converted text is taken here, so that no write needs memory.
  void SetPcCharactersAsUtf8(bool on);
  /// Writes `first`, `second` and CR LF as one line.
  void WriteLine(std::string_view first, std::string_view second = {}) {
    PutLine(first, second, "\r\n");
  }
  /// WriteLine, then an empty line, in one step.
  void WriteLineAndEmptyLine(std::string_view first, std::string_view second) {
    PutLine(first, second, "\r\n\r\n");
  }
  /// WriteLine for a line whose bytes are never converted: a file name, which
  /// is already in the system's encoding.
  void WriteLineAsIs(std::string_view first, std::string_view second);
  /// Writes out what is buffered.
  void Flush();
  void Close();

 private:
  /// Puts the line and `ends`, two or four characters of CR LF, in the
  /// buffer; a line that does not fit there is WriteLongLine's.
  template <size_t kEndsSize>
  void PutLine(std::string_view first, std::string_view second, const char (&ends)[kEndsSize]) {
    constexpr size_t kEnds = kEndsSize - 1;
    size_t size = first.size() + second.size() + kEnds;
    // A closed file has no room: the test of the file is WriteLongLine's.
    if (pending_.IsSet() || size > capacity_ - used_) {
      if constexpr (kEnds == 4) {
        WriteLine(first, second);
        WriteLine("");
      } else {
        WriteLongLine(first, second);
      }
      return;
    }
    char* put = buffer_.data() + used_;
    CopyLineText(put, first);
    // The second text is a statement's suffix, a few characters at most.
    if (!second.empty()) CopyText(put + first.size(), second.data(), second.size());
    std::memcpy(put + size - kEnds, ends, kEnds);
    used_ += size;
  }
  /// A line that does not fit in what is left of the buffer: written after
  /// the buffer, through it when it fits there. Nothing while an error is
  /// pending or no file is open.
  void WriteLongLine(std::string_view first, std::string_view second);
  /// Writes `text` out, converted when SetPcCharactersAsUtf8 asks for it.
  void Write(const char* text, size_t size) {
    if (pc_as_utf8_)
      WriteAsUtf8(text, size);
    else
      WriteBytes(text, size);
  }
  void WriteAsUtf8(const char* text, size_t size);
  void WriteBytes(const char* text, size_t size);
  /// Copies `text` to `put`. Most statements are short: two overlapping
  /// copies of a fixed size, and no call, for those of up to 64; CopyText
  /// takes those of up to 16.
  static void CopyLineText(char* put, std::string_view text) {
    size_t n = text.size();
    if (n > 16 && n <= 32) {
      std::memcpy(put, text.data(), 16);
      std::memcpy(put + n - 16, text.data() + n - 16, 16);
    } else if (n > 32 && n <= 64) {
      std::memcpy(put, text.data(), 32);
      std::memcpy(put + n - 32, text.data() + n - 32, 32);
    } else {
      CopyText(put, text.data(), n);
    }
  }

  PendingError& pending_;
  int fd_ = -1;
  std::string* text_ = nullptr;
  ByteBuffer buffer_;
  size_t used_ = 0;
  size_t capacity_ = 0;  // the buffer's size while a file or text is open, else 0
  bool pc_as_utf8_ = false;
  ByteBuffer utf8_;  // the converted text: three bytes a byte of the buffer
};

}  // namespace morv
