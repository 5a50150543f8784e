#include "scan/progress_line.h"

#include <charconv>

namespace morv {

void ProgressLine::Start(int64_t line_counter) {
  char count[24];
  char* end = std::to_chars(count, count + sizeof count, line_counter).ptr;
  // Write copies a short front as sixteen characters.
  text_.reserve(kWholeCopy);
  text_.assign("\r ");
  text_.append(count, static_cast<size_t>(end - count));
  text_.append(", L");
  prefix_ = text_.size();
}

void ProgressLine::Lengthen() {
  text_.insert(2, "1");
  ++prefix_;
}

}  // namespace morv
