// The adjacency parsimony labelling: orders no leaf has where the leaves' adjacencies agree,
// and always one valid circular order per labelled node, however the leaves conflict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "ancestors/adjacency_parsimony.h"

namespace {

using genes = std::vector<int>;

std::vector<const genes*> fixed_of(const std::vector<genes>& orders) {
  std::vector<const genes*> f;
  for (const genes& g : orders) f.push_back(g.empty() ? nullptr : &g);
  return f;
}

TEST(AdjacencyParsimony, MedianOfThreeNoLeafHas) {
  // root 0 with leaves 1..3, each one inversion away from the identity in another place;
  // every adjacency of the identity is in two of the three leaves
  const std::vector<genes> orders{{}, {1, -3, -2, 4, 5, 6, 7, 8}, {1, 2, 3, 4, -6, -5, 7, 8}, {1, 2, 3, 4, 5, 6, -8, -7}};
  const auto got = adjacency_parsimony({-1, 0, 0, 0}, {{1, 2, 3}, {}, {}, {}}, fixed_of(orders), 1 << 20);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (genes{1, 2, 3, 4, 5, 6, 7, 8}));
  for (std::size_t v = 1; v < 4; ++v) EXPECT_TRUE(got[v].empty());
}

TEST(AdjacencyParsimony, ChildPrefersItsParentsAdjacencies) {
  // 0 -> (1 -> (leaf a, leaf b), leaf a): node 1 between a and b is a tie the parent's order
  // (that of a, taken at the root by the two votes) settles
  const genes a{1, 2, 3, 4, 5, 6}, b{1, -3, -2, 4, 5, 6};
  const std::vector<genes> orders{{}, {}, a, b, a};
  const auto got = adjacency_parsimony({-1, 0, 1, 1, 0}, {{1, 4}, {2, 3}, {}, {}, {}}, fixed_of(orders), 1 << 20);
  EXPECT_EQ(got[0], a);
  EXPECT_EQ(got[1], a);
}

TEST(AdjacencyParsimony, ConflictingLeavesStillGiveOneCircularOrder) {
  // random caterpillar-and-cherry trees over random signed orders: every labelled node gets
  // each gene once, +1 first
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    const int n = 3 + static_cast<int>(rng() % 12);
    std::vector<int> parent{-1};
    std::vector<std::vector<int>> children(1);
    std::vector<int> open{0};
    while (open.size() < 7) {
      const std::size_t pick = rng() % open.size();
      const int v = open[pick], a = static_cast<int>(parent.size());
      for (int k = 0; k < 2; ++k) {
        parent.push_back(v);
        children.emplace_back();
        children[static_cast<std::size_t>(v)].push_back(a + k);
      }
      open[pick] = a;
      open.push_back(a + 1);
    }
    std::vector<genes> orders(parent.size());
    for (std::size_t v = 0; v < parent.size(); ++v) {
      if (!children[v].empty()) continue;
      genes g(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) g[static_cast<std::size_t>(i)] = i + 1;
      std::shuffle(g.begin() + 1, g.end(), rng);
      for (std::size_t i = 1; i < g.size(); ++i)
        if (rng() % 2 == 0) g[i] = -g[i];
      orders[v] = g;
    }
    const auto got = adjacency_parsimony(parent, children, fixed_of(orders), 1 << 20);
    ASSERT_EQ(got.size(), parent.size());
    for (std::size_t v = 0; v < parent.size(); ++v) {
      if (children[v].empty()) continue;
      ASSERT_EQ(got[v].size(), static_cast<std::size_t>(n));
      EXPECT_EQ(got[v][0], 1);
      std::vector<int> seen;
      for (int g : got[v]) seen.push_back(std::abs(g));
      std::sort(seen.begin(), seen.end());
      for (int i = 0; i < n; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i + 1);
    }
  }
}

TEST(AdjacencyParsimony, MedianTakesTheMajorityAdjacenciesThenThePreferredOnes) {
  const genes a{1, -3, -2, 4, 5, 6, 7, 8}, b{1, 2, 3, 4, -6, -5, 7, 8}, c{1, 2, 3, 4, 5, 6, -8, -7};
  EXPECT_EQ(adjacency_median({&a, &b, &c}, a), (genes{1, 2, 3, 4, 5, 6, 7, 8}));
  // two orders: every adjacency they do not share is a tie the preferred order settles
  EXPECT_EQ(adjacency_median({&a, &b}, b), b);
  EXPECT_EQ(adjacency_median({&a, &b}, a), a);
}

TEST(AdjacencyParsimony, NothingWhenTheTableWouldBeTooLarge) {
  const std::vector<genes> orders{{}, {1, 2, 3, 4}, {1, -2, 3, 4}};
  EXPECT_TRUE(adjacency_parsimony({-1, 0, 0}, {{1, 2}, {}, {}}, fixed_of(orders), 10).empty());
}

}  // namespace
