// A fixed order of keyword tests, looked up by the first character of the
// token, so that a step tries only the tests that can match.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "driver/text_utils.h"

namespace morv {

template <typename Test, size_t N>
class KeywordTable {
 public:
  /// `keyword` gives each test's text; its first character files the test.
  template <typename KeywordOf>
  KeywordTable(const std::array<Test, N>& tests, KeywordOf keyword) : tests_(tests) {
    for (size_t i = 0; i < N; ++i) {
      auto first = static_cast<unsigned char>(keyword(tests[i])[0]);
      File(first, i);
      if (first >= 'A' && first <= 'Z') File(first + 32, i);
    }
  }
  /// The indexes of the tests whose keyword begins with `c`, in their order.
  std::span<const uint8_t> CandidatesFor(char c) const {
    const Candidates& found = candidates_[static_cast<unsigned char>(c)];
    return {found.index.data(), found.count};
  }
  const Test& operator[](size_t i) const { return tests_[i]; }

 private:
  static constexpr size_t kMaxCandidates = 4;
  struct Candidates {
    std::array<uint8_t, kMaxCandidates> index{};
    uint8_t count = 0;
  };
  void File(unsigned char first, size_t i) {
    Candidates& found = candidates_[first];
    if (found.count == kMaxCandidates) throw std::logic_error("too many keywords share a letter");
    found.index[found.count++] = static_cast<uint8_t>(i);
  }

  std::array<Test, N> tests_;
  std::array<Candidates, 256> candidates_{};
};

}  // namespace morv
