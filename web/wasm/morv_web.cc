// The page's way into MORV: plain C functions over RunOnText, called from
// the worker's script. A run's results stay in the module's memory, behind
// the handle MorvConvert gives, until the worker has copied them out and
// hands the handle to MorvRelease.
#include <emscripten.h>

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "base/pc_characters.h"
#include "driver/text_run.h"

// Hands the end of the console's text, the progress line among it, to the
// worker's script.
EM_JS(void, MorvReportConsole, (const char* text, size_t size), {
  if (Module["onConsole"]) Module["onConsole"](HEAPU8.slice(text, text + size));
});

namespace {

/// The console of a run: all of its text, and every few hundred writes the
/// end of it reported, so that a long run shows where it is.
class ReportingConsole : public std::streambuf {
 public:
  std::string text;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text.append(s, static_cast<size_t>(n));
    if (++writes_ % kReportEvery == 0) Report();
    return n;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) text += static_cast<char>(c);
    return c;
  }

 private:
  void Report() {
    size_t size = text.size() < kTail ? text.size() : kTail;
    MorvReportConsole(text.data() + text.size() - size, size);
  }

  // A progress line is some twenty characters: the last of them is whole.
  static constexpr size_t kTail = 64;
  static constexpr size_t kReportEvery = 512;
  size_t writes_ = 0;
};

}  // namespace

extern "C" {

/// Converts the `size` bytes at `source` as the file `name` with the
/// switches `switches` (one text, as typed after the name); the run, for
/// the functions below, until MorvRelease.
EMSCRIPTEN_KEEPALIVE morv::TextRun* MorvConvert(const char* source, size_t size, const char* name,
                                                const char* switches) {
  ReportingConsole console_buffer;
  std::ostream console(&console_buffer);
  auto* run =
      new morv::TextRun(morv::RunOnText(std::string(source, size), name, {switches}, console));
  run->console = std::move(console_buffer.text);
  return run;
}

EMSCRIPTEN_KEEPALIVE int MorvExitCode(const morv::TextRun* run) { return run->exit_code; }
EMSCRIPTEN_KEEPALIVE const char* MorvListing(const morv::TextRun* run) {
  return run->listing.data();
}
EMSCRIPTEN_KEEPALIVE size_t MorvListingSize(const morv::TextRun* run) {
  return run->listing.size();
}
EMSCRIPTEN_KEEPALIVE int MorvListingMade(const morv::TextRun* run) {
  return run->listing_made ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char* MorvResultName(const morv::TextRun* run) {
  return run->result_name.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* MorvConsole(const morv::TextRun* run) {
  return run->console.data();
}
EMSCRIPTEN_KEEPALIVE size_t MorvConsoleSize(const morv::TextRun* run) {
  return run->console.size();
}
EMSCRIPTEN_KEEPALIVE const char* MorvDecoded(const morv::TextRun* run) {
  return run->decoded.data();
}
EMSCRIPTEN_KEEPALIVE size_t MorvDecodedSize(const morv::TextRun* run) {
  return run->decoded.size();
}

/// Frees a run and its texts.
EMSCRIPTEN_KEEPALIVE void MorvRelease(morv::TextRun* run) { delete run; }

/// The code point of the PC character `code` (128 to 255), for showing
/// listings as the binary's bytes mean them.
EMSCRIPTEN_KEEPALIVE int MorvPcCharacter(int code) {
  return code >= 128 && code <= 255 ? morv::kPcCharacters[static_cast<size_t>(code - 128)] : code;
}

}  // extern "C"
