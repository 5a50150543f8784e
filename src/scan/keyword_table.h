// A fixed order of keyword tests, looked up by the first character of the
// token, so that a step tries only the tests that can match.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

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
      candidates_[first].push_back(static_cast<uint8_t>(i));
      if (first >= 'A' && first <= 'Z') candidates_[first + 32].push_back(static_cast<uint8_t>(i));
    }
  }
  /// The indexes of the tests whose keyword begins with `c`, in their order.
  const std::vector<uint8_t>& CandidatesFor(char c) const {
    return candidates_[static_cast<unsigned char>(c)];
  }
  const Test& operator[](size_t i) const { return tests_[i]; }

 private:
  std::array<Test, N> tests_;
  std::array<std::vector<uint8_t>, 256> candidates_;
};

}  // namespace morv
