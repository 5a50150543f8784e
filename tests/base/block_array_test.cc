#include "base/block_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace morv {
namespace {

// Items stay where they were put across blocks, a moved array goes on
// growing, and a walk from any item on meets the rest in order.
TEST(BlockArrayTest, KeepsItsItemsInOrderAcrossBlocks) {
  constexpr uint32_t kItems = 140000;  // more than two blocks
  BlockArray<uint32_t> first;
  for (uint32_t i = 0; i < kItems / 2; ++i) first.push_back(i);
  BlockArray<uint32_t> items = std::move(first);
  EXPECT_EQ(0u, first.size());
  for (uint32_t i = kItems / 2; i < kItems; ++i) items.push_back(i);
  ASSERT_EQ(kItems, items.size());
  for (uint32_t i = 0; i < kItems; i += 997) ASSERT_EQ(i, items[i]);
  for (size_t from : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{131071},
                      size_t{kItems - 1}, size_t{kItems}}) {
    std::vector<uint32_t> walked;
    items.ForEach([&walked](uint32_t item) { walked.push_back(item); }, from);
    ASSERT_EQ(kItems - from, walked.size()) << from;
    for (size_t i = 0; i < walked.size(); ++i) ASSERT_EQ(from + i, walked[i]) << from;
  }
  items.clear();
  items.push_back(7);
  EXPECT_EQ(7u, items[0]);
}

}  // namespace
}  // namespace morv
