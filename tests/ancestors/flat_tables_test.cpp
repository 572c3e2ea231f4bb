// The search's flat hash tables against a std::map: keys that crowd one shard and its slots,
// growth past many doublings, repeated keys, clearing.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ancestors/flat_tables.h"

namespace {

TEST(PairTable, HoldsWhatAMapHolds) {
  pair_table<std::uint32_t> t;
  std::map<std::uint64_t, std::uint32_t> ref;
  // pairs (a, b) with a few parents and many children, and keys one apart
  for (std::uint64_t a = 0; a < 40; ++a)
    for (std::uint64_t b = 0; b < 700; b += 1 + a % 3) {
      const std::uint64_t k = (a << 32) | b;
      t.emplace(k, static_cast<std::uint32_t>(a * 1000 + b));
      ref.emplace(k, static_cast<std::uint32_t>(a * 1000 + b));
    }
  t.emplace(5, 99);  // present: kept as it was
  ASSERT_EQ(t.size(), ref.size());
  for (const auto& [k, v] : ref) {
    const std::uint32_t* got = t.find(k);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, v);
  }
  EXPECT_EQ(t.find((std::uint64_t{41} << 32) | 1), nullptr);
  EXPECT_FALSE(t.contains((std::uint64_t{1} << 32) | 701));
  t.clear();
  EXPECT_EQ(t.size(), 0u);
  EXPECT_FALSE(t.contains(5));
}

TEST(GenesIndex, FindsEqualGenesOnly) {
  std::vector<std::vector<int>> held;
  genes_index index;
  auto genes_of = [&](std::uint32_t id) -> const std::vector<int>& { return held[id]; };
  for (int k = 0; k < 3000; ++k) {
    held.push_back({1, k, -k});
    // every third vector shares its hash with the one before: only the genes tell them apart
    index.insert(static_cast<std::uint32_t>(k), static_cast<std::size_t>(k - k % 3 / 2));
  }
  for (int k = 0; k < 3000; ++k)
    EXPECT_EQ(index.find({1, k, -k}, static_cast<std::size_t>(k - k % 3 / 2), genes_of), static_cast<std::uint32_t>(k));
  EXPECT_EQ(index.find({1, 2, 3}, 2, genes_of), genes_index::none);
  index.clear();
  EXPECT_EQ(index.find({1, 0, 0}, 0, genes_of), genes_index::none);
}

}  // namespace
