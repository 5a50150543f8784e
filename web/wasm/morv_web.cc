// The page's way into MORV: plain C functions over RunOnText, called from
// the worker's script. One run's results are kept until the next run or
// MorvRelease; the worker copies them out of the module's memory.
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

morv::TextRun last_run;

}  // namespace

extern "C" {

/// Converts the `size` bytes at `source` as the file `name` with the
/// switches `switches` (one text, as typed after the name); the exit code.
EMSCRIPTEN_KEEPALIVE int MorvConvert(const char* source, size_t size, const char* name,
                                     const char* switches) {
  ReportingConsole console_buffer;
  std::ostream console(&console_buffer);
  last_run = morv::RunOnText(std::string(source, size), name, {switches}, console);
  last_run.console = std::move(console_buffer.text);
  return last_run.exit_code;
}

EMSCRIPTEN_KEEPALIVE const char* MorvListing() { return last_run.listing.data(); }
EMSCRIPTEN_KEEPALIVE size_t MorvListingSize() { return last_run.listing.size(); }
EMSCRIPTEN_KEEPALIVE int MorvListingMade() { return last_run.listing_made ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* MorvResultName() { return last_run.result_name.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* MorvConsole() { return last_run.console.data(); }
EMSCRIPTEN_KEEPALIVE size_t MorvConsoleSize() { return last_run.console.size(); }
EMSCRIPTEN_KEEPALIVE const char* MorvDecoded() { return last_run.decoded.data(); }
EMSCRIPTEN_KEEPALIVE size_t MorvDecodedSize() { return last_run.decoded.size(); }

/// Frees the last run's texts.
EMSCRIPTEN_KEEPALIVE void MorvRelease() { last_run = morv::TextRun(); }

/// The code point of the PC character `code` (128 to 255), for showing
/// listings as the binary's bytes mean them.
EMSCRIPTEN_KEEPALIVE int MorvPcCharacter(int code) {
  return code >= 128 && code <= 255 ? morv::kPcCharacters[static_cast<size_t>(code - 128)] : code;
}

}  // extern "C"
