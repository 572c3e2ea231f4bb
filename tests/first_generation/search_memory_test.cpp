// The bound on the memory of one pair's alternative search.
#include "support/search_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fg_util.h"
#include "methods/breakpoint_scenario.h"
#include "methods/first_generation.h"

namespace {

TEST(SearchMemory, ChargesWithinTheBound) {
  search_memory mem(100);
  mem.charge(60);
  try {
    mem.charge(41);
    FAIL() << "no exception";
  } catch (const search_memory_exceeded& e) {
    EXPECT_EQ(e.bound(), 100u);
    EXPECT_EQ(e.wanted(), 101u);
  }
  EXPECT_EQ(mem.held(), 60u);
  {
    search_memory::scope s(&mem);
    s.charge(40);
    EXPECT_EQ(mem.held(), 100u);
    EXPECT_THROW(s.charge(1), search_memory_exceeded);
    s.release(10);
    EXPECT_EQ(s.charged(), 30u);
  }
  EXPECT_EQ(mem.held(), 60u);
  EXPECT_EQ(mem.peak(), 100u);
  search_memory::scope none(nullptr);
  none.charge(1u << 30);  // without an account nothing is counted
}

// A random signed permutation of 1..n.
gene_order random_order(int n, unsigned seed) {
  std::vector<int> g(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) g[static_cast<size_t>(k)] = k + 1;
  std::mt19937 rng(seed);
  std::shuffle(g.begin(), g.end(), rng);
  for (int& x : g)
    if (rng() % 2) x = -x;
  return G(g);
}

class SearchBound : public ::testing::Test {
 protected:
  name_table names{"INVALID_GENE_0", "a", "b", "c", "d", "e", "f"};
  gene_order N(const std::vector<int>& genes) { return G(genes, &names); }
};

// The prime node of the pair searches; linear nodes and identical orders need no memory. The
// first-generation scenario is the same whatever the bound as long as the search fits.
TEST_F(SearchBound, SmallBoundStopsTheSearchOfAPrimeNode) {
  const name_table before = names;
  // source with a gene missing in the target: the renumbering writes the name table
  const gene_order s = N({6, 3, -1, 4, 2}), t = N({1, 2, 3, 4});
  for (bool bps : {true, false}) {
    for (size_t bound : {size_t{0}, size_t{1000}}) {
      EXPECT_THROW(first_generation_scenario(s, t, bps, 2, true, bound), search_memory_exceeded) << bps << " " << bound;
      EXPECT_EQ(names, before);
    }
    const first_generation_scenario def(s, t, bps, 0, true);
    const first_generation_scenario ample(s, t, bps, 0, true, size_t{1} << 20);
    EXPECT_EQ(full_text(ample), full_text(def));
    EXPECT_EQ(names, before);
  }
  for (const auto& [a, b] : std::vector<std::pair<std::vector<int>, std::vector<int>>>{
           {{1, 2, 3, 4}, {3, 4, -2, -1}}, {{1, 2, 3}, {1, 2, 3}}}) {
    EXPECT_NO_THROW(first_generation_scenario(N(a), N(b), true, 2, true, 0));
  }
}

TEST(SearchBoundLarge, RandomPairStopsWithinTheBound) {
  // a prime root over 300 genes: the sign-block search visits far more than a mebibyte of orders
  const gene_order s = random_order(300, 1), t = random_order(300, 2);
  EXPECT_THROW(first_generation_scenario(s, t, true, 2, true, size_t{1} << 20), search_memory_exceeded);
}

TEST(SearchBoundLarge, BreakpointSearchReleasesWhatItHeld) {
  const gene_order s = G({3, 8, 4, 6, 1, 5, 2, 7}), t = G({1, 2, 3, 4, 5, 6, 7, 8});
  search_memory mem(1000);
  EXPECT_THROW(breakpoint_scenario(s, t, 0, true, &mem), search_memory_exceeded);
  EXPECT_EQ(mem.held(), 0u);
  EXPECT_GT(mem.peak(), 0u);
  search_memory ample(1 << 20);
  EXPECT_EQ(full_text(breakpoint_scenario(s, t, 0, true, &ample)), full_text(breakpoint_scenario(s, t, 0, true)));
  EXPECT_EQ(ample.held(), 0u);
}

}  // namespace
