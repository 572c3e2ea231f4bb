// Sign blocks and the inversion search that repairs orientations before TDRLs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tdrl_sort/tdrl_sort.h"

namespace {

using blocks_t = std::vector<std::pair<int, int>>;

gene_order G(std::vector<int> v) { return gene_order(v, 0, nullptr, 0); }

// The search with its results; the memo starts empty.
struct Search {
  Search(const gene_order& g, const gene_order& tgt) : s(g, tgt) { get_blocks(g, tgt, blocks); }
  sign_block_search s;
  blocks_t blocks;
  // This and the references below are bound to the members of s. A copied Search would still refer
  // to the results of the one it was copied from, so helpers take it by reference.
  std::vector<tdrl_scenario>& tdrl_scenarios = s.tdrl_scenarios;
  std::vector<blocks_t>& inversion_paths = s.inversion_paths;
  int& bestd = s.bestd;

  // A bound of 0 means that the number of results is not limited.
  void run(unsigned max_scenarios) { s.reverse_blocks(blocks, max_scenarios); }
  void run(const blocks_t& b, unsigned max_scenarios) { s.reverse_blocks(b, max_scenarios); }
};

// Applies the inversions and then the TDRLs of result k.
gene_order replay(gene_order g, const Search& s, size_t k) {
  // The pairs are inclusive positions in the order as it stands at that step, not gene numbers, so
  // they must be applied in sequence. TDRLs only rearrange genes and cannot correct a sign, which
  // is why the inversions come first.
  for (const auto& r : s.inversion_paths[k]) reverse(g, r);
  for (const auto& keep : s.tdrl_scenarios[k]) apply_tdrl(g, keep);
  return g;
}

}  // namespace

TEST(SignBlocks, Blocks) {
  // A block is a longest run of neighbouring positions whose genes have another sign than in the
  // target. The sign is relative: with target -1 -2, the order 1 -2 has its block at gene 1.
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
    // Starts with a stale entry, so the cases without blocks show that get_blocks clears its
    // output.
    blocks_t b{{7, 7}};
    get_blocks(G(c.quot), G(c.tgt), b);
    EXPECT_EQ(b, c.blocks);
  }
}

TEST(SignBlocks, NoBlocksDoesNothing) {
  // The signs agree but the order does not. The search still records nothing, and bestd keeps its
  // starting value, so it is no distance to rely on here.
  Search s(G({2, 1, 3}), G({1, 2, 3}));
  s.run(0);
  EXPECT_TRUE(s.tdrl_scenarios.empty());
  EXPECT_TRUE(s.inversion_paths.empty());
  EXPECT_EQ(s.s.used.size(), 0u);
  EXPECT_EQ(s.bestd, 2147483647);
}

TEST(SignBlocks, SingleBlock) {
  Search s(G({1, 2, -4, -3, 5}), G({1, 2, 3, 4, 5}));
  s.run(0);
  ASSERT_EQ(s.inversion_paths.size(), 1u);
  EXPECT_EQ(s.inversion_paths[0], (blocks_t{{2, 3}}));
  // Inverting positions 2 to 3 already gives the target. The path still gets an entry, an empty
  // one, because index k must mean the same result in both vectors.
  ASSERT_EQ(s.tdrl_scenarios.size(), 1u);
  EXPECT_TRUE(s.tdrl_scenarios[0].empty());
  EXPECT_EQ(s.bestd, 0);
}

// Block 0 alone, blocks 0..1, block 1 alone; the last path meets 1 2 3 a second time.
TEST(SignBlocks, TwoBlocksAndMemo) {
  Search s(G({-1, 2, -3}), G({1, 2, 3}));
  s.run(0);
  // Inverting both blocks together gives 3 -2 1 and then 3 2 1, whose signs agree but which still
  // needs TDRLs, so it loses to distance 0. Block 1 first leads to 1 2 3 again, which the memo
  // stops from becoming a second result.
  ASSERT_EQ(s.inversion_paths.size(), 1u);
  EXPECT_EQ(s.inversion_paths[0], (blocks_t{{0, 0}, {2, 2}}));
  EXPECT_EQ(s.bestd, 0);
  std::set<gene_order> seen;
  for (size_t k = 0; k < s.s.used.size(); ++k) seen.insert(G(s.s.used.at(k)));
  EXPECT_EQ(seen.size(), s.s.used.size());
  // The start order -1 2 -3 is absent, since only orders reached by an inversion are entered.
  EXPECT_EQ(seen, (std::set<gene_order>{G({1, 2, -3}), G({1, 2, 3}), G({3, -2, 1}), G({3, 2, 1}), G({-1, 2, 3})}));
}

TEST(SignBlocks, BoundKeepsFirstResults) {
  const gene_order g = G({-1, 2, -3, 5, -4}), tgt = G({1, 2, 3, 4, 5});
  Search all(g, tgt);
  all.run(0);
  ASSERT_EQ(all.inversion_paths.size(), 3u);
  EXPECT_EQ(all.bestd, 1);
  for (size_t k = 0; k < all.inversion_paths.size(); ++k) {
    EXPECT_EQ(replay(g, all, k), tgt);
    EXPECT_EQ(all.tdrl_scenarios[k].size(), 1u);
  }

  Search two(g, tgt);
  two.run(2);
  ASSERT_EQ(two.inversion_paths.size(), 2u);
  EXPECT_EQ(two.inversion_paths[0], (blocks_t{{0, 0}, {2, 2}, {4, 4}}));
  // Step by step: 1 2 -3 5 -4, then 1 2 4 -5 3, then 1 2 4 5 3. One TDRL that keeps 1 2 3 in the
  // first copy finishes it.
  EXPECT_EQ(two.inversion_paths[1], (blocks_t{{0, 0}, {2, 4}, {3, 3}}));
  EXPECT_EQ(two.inversion_paths[0], all.inversion_paths[0]);
  EXPECT_EQ(two.tdrl_scenarios[1], all.tdrl_scenarios[1]);
}

// The first path ends at 2 1 (distance 1); the later inversion of both blocks reaches 1 2
// (distance 0) and replaces it although the bound was reached.
TEST(SignBlocks, SmallerDistanceDiscardsEarlierResults) {
  Search s(G({-2, -1}), G({1, 2}));
  // get_blocks would join both genes into one block. They are passed separately so that the longer
  // path with the worse distance is found first.
  s.run(blocks_t{{0, 0}, {1, 1}}, 1);
  EXPECT_EQ(s.bestd, 0);
  ASSERT_EQ(s.inversion_paths.size(), 1u);
  EXPECT_EQ(s.inversion_paths[0], (blocks_t{{0, 1}}));
  ASSERT_EQ(s.tdrl_scenarios.size(), 1u);
  EXPECT_TRUE(s.tdrl_scenarios[0].empty());
}

// On random orders every result ends where the signs agree with the target at the smallest TDRL
// distance, its TDRLs reach the target, and a search without TDRL scenarios finds the same paths.
TEST(SignBlocks, RandomResultsAgreeWithTheTarget) {
  // The fixed seed repeats the same cases from run to run, though std::shuffle may order them
  // differently in another standard library.
  std::mt19937 rng(1234);
  for (int it = 0; it < 300; ++it) {
    const int n = 2 + static_cast<int>(rng() % 9);
    std::vector<int> a(static_cast<size_t>(n)), t(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) a[static_cast<size_t>(i)] = t[static_cast<size_t>(i)] = i + 1;
    std::shuffle(a.begin(), a.end(), rng);
    for (int& x : a)
      if (rng() % 2) x = -x;
    if (rng() % 2) std::reverse(t.begin(), t.end());
    for (int& x : t)
      if (rng() % 3 == 0) x = -x;
    const gene_order g = G(a), tgt = G(t);
    const unsigned bound = static_cast<unsigned>(rng() % 3);
    Search s(g, tgt);
    // Without blocks the search records no result, and the assertion below would fail.
    if (s.blocks.empty()) continue;
    s.run(bound);
    ASSERT_FALSE(s.inversion_paths.empty()) << g;
    if (bound != 0) {
      EXPECT_LE(s.inversion_paths.size(), bound);
    }
    std::set<blocks_t> paths;
    for (size_t k = 0; k < s.inversion_paths.size(); ++k) {
      EXPECT_TRUE(paths.insert(s.inversion_paths[k]).second);
      // Only the inversions are applied to e, so signs and distance are checked at the point where
      // the TDRLs would begin.
      gene_order e = g;
      for (const auto& r : s.inversion_paths[k]) reverse(e, r);
      blocks_t left;
      get_blocks(e, tgt, left);
      EXPECT_TRUE(left.empty()) << g << " path " << k;
      // Holds for every k, as results at a larger distance are dropped once a smaller one is
      // found.
      EXPECT_EQ(static_cast<int>(tdrl_distance(e, tgt)), s.bestd);
      EXPECT_EQ(replay(g, s, k), tgt);
    }

    Search bare(g, tgt);
    // Called on s directly because run has no parameter for leaving out the TDRL scenarios.
    bare.s.reverse_blocks(bare.blocks, bound, false);
    EXPECT_EQ(bare.inversion_paths, s.inversion_paths);
    EXPECT_EQ(bare.bestd, s.bestd);
    // Equal memo sizes show that the flag leaves the walk through the orders as it was.
    EXPECT_EQ(bare.s.used.size(), s.s.used.size());
    // There is still one entry per path, so the two vectors stay aligned, but each entry is empty.
    ASSERT_EQ(bare.tdrl_scenarios.size(), s.tdrl_scenarios.size());
    for (const auto& ts : bare.tdrl_scenarios) EXPECT_TRUE(ts.empty());
  }
}
