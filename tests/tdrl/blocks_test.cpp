// Sign blocks and the inversion search that repairs orientations before TDRLs.
#include <gtest/gtest.h>

#include "tdrl/tdl.h"

namespace {

using blocks_t = std::vector<std::pair<int, int>>;

genom G(std::vector<int> v) { return genom(v, 0, nullptr, 0); }

// The search with its results; the memo starts empty.
struct Search {
  Search(const genom& g, const genom& tgt) : s(g, tgt) { get_blocks(g, tgt, blocks); }
  sign_block_search s;
  blocks_t blocks;
  std::vector<tdl_scenario>& tdlsce = s.tdlsce;
  std::vector<blocks_t>& revszen = s.revszen;
  int& bestd = s.bestd;

  void run(unsigned maxszen) { s.reverse_blocks(blocks, maxszen); }
  void run(const blocks_t& b, unsigned maxszen) { s.reverse_blocks(b, maxszen); }
};

// Applies the inversions and then the TDRLs of result k.
genom replay(genom g, const Search& s, size_t k) {
  for (const auto& r : s.revszen[k]) reverse(g, r);
  for (const auto& keep : s.tdlsce[k]) tdl(g, keep);
  return g;
}

}  // namespace

TEST(SignBlocks, Blocks) {
  struct Case {
    std::vector<int> quot, tgt;
    blocks_t blocks;
  } cases[] = {
      {{1, 2, -4, -3, 5}, {1, 2, 3, 4, 5}, {{2, 3}}},
      {{-1, 2, -3, -4}, {1, 2, 3, 4}, {{0, 0}, {2, 3}}},
      {{1, 2, 3}, {1, 2, 3}, {}},
      {{-1}, {1}, {{0, 0}}},
      {{1, -2}, {-1, -2}, {{0, 0}}},
      {{-3, -2, -1}, {1, 2, 3}, {{0, 2}}},
      {{}, {}, {}},
  };
  for (const auto& c : cases) {
    blocks_t b{{7, 7}};
    get_blocks(G(c.quot), G(c.tgt), b);
    EXPECT_EQ(b, c.blocks);
  }
}

TEST(SignBlocks, NoBlocksDoesNothing) {
  Search s(G({2, 1, 3}), G({1, 2, 3}));
  s.run(0);
  EXPECT_TRUE(s.tdlsce.empty());
  EXPECT_TRUE(s.revszen.empty());
  EXPECT_EQ(s.s.used.size(), 0u);
  EXPECT_EQ(s.bestd, 2147483647);
}

TEST(SignBlocks, SingleBlock) {
  Search s(G({1, 2, -4, -3, 5}), G({1, 2, 3, 4, 5}));
  s.run(0);
  ASSERT_EQ(s.revszen.size(), 1u);
  EXPECT_EQ(s.revszen[0], (blocks_t{{2, 3}}));
  ASSERT_EQ(s.tdlsce.size(), 1u);
  EXPECT_TRUE(s.tdlsce[0].empty());
  EXPECT_EQ(s.bestd, 0);
}

// Block 0 alone, blocks 0..1, block 1 alone; the last path meets 1 2 3 a second time.
TEST(SignBlocks, TwoBlocksAndMemo) {
  Search s(G({-1, 2, -3}), G({1, 2, 3}));
  s.run(0);
  ASSERT_EQ(s.revszen.size(), 1u);
  EXPECT_EQ(s.revszen[0], (blocks_t{{0, 0}, {2, 2}}));
  EXPECT_EQ(s.bestd, 0);
  std::set<genom> seen;
  for (size_t k = 0; k < s.s.used.size(); ++k) seen.insert(G(s.s.used.at(k)));
  EXPECT_EQ(seen.size(), s.s.used.size());
  EXPECT_EQ(seen, (std::set<genom>{G({1, 2, -3}), G({1, 2, 3}), G({3, -2, 1}), G({3, 2, 1}), G({-1, 2, 3})}));
}

TEST(SignBlocks, BoundKeepsFirstResults) {
  const genom g = G({-1, 2, -3, 5, -4}), tgt = G({1, 2, 3, 4, 5});
  Search all(g, tgt);
  all.run(0);
  ASSERT_EQ(all.revszen.size(), 3u);
  EXPECT_EQ(all.bestd, 1);
  for (size_t k = 0; k < all.revszen.size(); ++k) {
    EXPECT_EQ(replay(g, all, k), tgt);
    EXPECT_EQ(all.tdlsce[k].size(), 1u);
  }

  Search two(g, tgt);
  two.run(2);
  ASSERT_EQ(two.revszen.size(), 2u);
  EXPECT_EQ(two.revszen[0], (blocks_t{{0, 0}, {2, 2}, {4, 4}}));
  EXPECT_EQ(two.revszen[1], (blocks_t{{0, 0}, {2, 4}, {3, 3}}));
  EXPECT_EQ(two.revszen[0], all.revszen[0]);
  EXPECT_EQ(two.tdlsce[1], all.tdlsce[1]);
}

// The first path ends at 2 1 (distance 1); the later inversion of both blocks reaches 1 2
// (distance 0) and replaces it although the bound was reached.
TEST(SignBlocks, SmallerDistanceDiscardsEarlierResults) {
  Search s(G({-2, -1}), G({1, 2}));
  s.run(blocks_t{{0, 0}, {1, 1}}, 1);
  EXPECT_EQ(s.bestd, 0);
  ASSERT_EQ(s.revszen.size(), 1u);
  EXPECT_EQ(s.revszen[0], (blocks_t{{0, 1}}));
  ASSERT_EQ(s.tdlsce.size(), 1u);
  EXPECT_TRUE(s.tdlsce[0].empty());
}
