// Keep vectors, TDRL distance and shortest TDRL scenarios.
#include "tdrl_sort/tdrl_sort.h"
#include "failure_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

gene_order G(std::vector<int> v) { return gene_order(v, 0, nullptr, 0); }

// Each 'T' becomes a true entry and any other character a false one, so an empty string gives an
// empty vector.
keep_vector K(const std::string& s) {
  keep_vector k;
  for (char c : s) k.push_back(c == 'T');
  return k;
}

}  // namespace

TEST(TdrlSort, NormalForm) {
  struct Case {
    std::string keep;
    int s, e;
  } cases[] = {
      {"TTFF", 2, 2}, {"FFFF", 0, -1}, {"TTTT", 4, 4}, {"FTFT", 0, 4}, {"TFTFF", 1, 3}, {"", 0, -1},
  };
  for (const auto& c : cases) {
    // No case expects 99, so an output the call leaves unwritten shows as a failure. The expected
    // s counts the leading T entries and e is one past the last T, or -1 without a T: TFTFF gives
    // 1 and 3.
    int s = 99, e = 99;
    tdrl_normal_form(K(c.keep), s, e);
    EXPECT_EQ(s, c.s) << c.keep;
    EXPECT_EQ(e, c.e) << c.keep;
  }
}

TEST(TdrlSort, TranspositionTest) {
  EXPECT_TRUE(is_tdrl(K("FTFT"), 0, 4));
  // With the T genes moved ahead of the F genes, FFTT turns 1 2 3 4 into 3 4 1 2, a mere exchange
  // of two blocks. FTFT gives 2 4 1 3, which no such exchange reaches.
  EXPECT_FALSE(is_tdrl(K("FFTT"), 0, 4));
  EXPECT_FALSE(is_tdrl(K(""), 0, 0));
  // only the changes from position s on count
  EXPECT_FALSE(is_tdrl(K("FTFT"), 1, 4));
  EXPECT_TRUE(is_tdrl(K("TFTTFTF"), 1, 6));
}

TEST(TdrlSort, ApplyKeepVector) {
  gene_order g = G({1, 2, 3, 4});
  apply_tdrl(g, K("FTFT"));
  EXPECT_EQ(g, G({2, 4, 1, 3}));

  gene_order s = G({-1, 2, -3, 4, 5});
  apply_tdrl(s, K("FTFTTTT"));  // entries beyond the gene order are ignored
  EXPECT_EQ(s, G({2, 4, 5, -1, -3}));
}

TEST(TdrlSort, ShortKeepVectorIsFatal) {
  gene_order g = G({1, 2, 3});
  EXPECT_TRUE(fails_with([&] { apply_tdrl(g, K("FT")); }, "tdl: keep vector smaller than genome\n"));
}

TEST(TdrlSort, Distance) {
  struct Case {
    std::vector<int> g, h;
    unsigned chains, dist;
  } cases[] = {
      {{1, 2, 3, 4}, {1, 2, 3, 4}, 1, 0},
      {{1, 2, 3, 4}, {2, 4, 1, 3}, 2, 1},
      {{1, 2, 3, 4}, {4, 3, 2, 1}, 4, 2},
      {{1, 2, 3}, {3, 2, 1}, 3, 2},
      {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, 5, 3},
      {{1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}, 8, 3},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}, 9, 4},
      {{3, -1, 2}, {-1, 2, 3}, 2, 1},
      {{}, {}, 1, 0},
  };
  for (const auto& c : cases) {
    // A chain is a longest run of goal genes whose positions ascend in the start order. The
    // distance is the base-2 logarithm of the chain count, rounded up: 8 chains need 3 steps, 9
    // need 4.
    EXPECT_EQ(tdrl_chaincnt(G(c.g), G(c.h)), c.chains);
    EXPECT_EQ(tdrl_distance(G(c.g), G(c.h)), c.dist);
  }
  EXPECT_EQ(tdrl_distance(G({1, 2}), G({-1, 2})), TDRL_UNREACHABLE);
  EXPECT_EQ(tdrl_chaincnt(G({1, -2}), G({-2, 1})), 2u);
  EXPECT_EQ(tdrl_chaincnt(G({1, -2}), G({2, 1})), TDRL_UNREACHABLE);
}

TEST(TdrlSort, SortFromIdentity) {
  // The vector starts with a stale entry, so the check for empty also shows that the sort clears
  // its output.
  tdrl_scenario tdls{K("T")};
  tdrl_sort(G({1, 2, 3, 4}), tdls);
  EXPECT_TRUE(tdls.empty());

  tdrl_sort(G({2, 4, 1, 3}), tdls);
  ASSERT_EQ(tdls.size(), 1u);
  EXPECT_EQ(tdls[0], K("FTFT"));

  // four runs: bit 0 moves genes 2 and 4 to the front, bit 1 genes 4 and 3
  tdrl_sort(G({4, 3, 2, 1}), tdls);
  ASSERT_EQ(tdls.size(), 2u);
  EXPECT_EQ(tdls[0], K("FTFT"));
  // This vector is read against 2 4 1 3, the order the first one leaves, so the same FTFT now
  // picks genes 4 and 3.
  EXPECT_EQ(tdls[1], K("FTFT"));
  gene_order id = G({1, 2, 3, 4});
  apply_tdrl(id, tdls[0]);
  EXPECT_EQ(id, G({2, 4, 1, 3}));
  apply_tdrl(id, tdls[1]);
  EXPECT_EQ(id, G({4, 3, 2, 1}));

  // signs are ignored
  tdrl_sort(G({-2, 1}), tdls);
  ASSERT_EQ(tdls.size(), 1u);
  EXPECT_EQ(tdls[0], K("FT"));
}

// The scenario between two gene orders reaches the goal in exactly the TDRL distance.
TEST(TdrlSort, SortBetweenGeneOrdersRandom) {
  std::mt19937 rng(4711);
  for (int it = 0; it < 500; ++it) {
    const int n = 1 + static_cast<int>(rng() % 25);
    std::vector<int> a(n), b;
    for (int i = 0; i < n; ++i) a[i] = i + 1;
    std::shuffle(a.begin(), a.end(), rng);
    for (int& x : a)
      if (rng() % 2) x = -x;
    // Copying after the signs are drawn gives each gene the same sign in both orders; a differing
    // sign would make the goal unreachable.
    b = a;
    std::shuffle(b.begin(), b.end(), rng);
    const gene_order origin = G(a), goal = G(b);
    tdrl_scenario tdls;
    tdrl_sort(origin, goal, tdls);
    EXPECT_EQ(tdls.size(), tdrl_distance(origin, goal));
    gene_order g = origin;
    for (const auto& k : tdls) apply_tdrl(g, k);
    EXPECT_EQ(g, goal);

    // the same keep vectors as bytes, appended after what the buffer holds
    std::vector<unsigned char> bytes{7, 7};
    ASSERT_EQ(tdrl_sort_keeps(origin, goal, bytes), tdls.size());
    // One byte per gene and step follows the two bytes already there; the loops below index by
    // this size, so a mismatch must stop the test.
    ASSERT_EQ(bytes.size(), 2 + tdls.size() * static_cast<size_t>(n));
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[1], 7);
    for (size_t t = 0; t < tdls.size(); ++t)
      for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        EXPECT_EQ(bytes[2 + t * static_cast<size_t>(n) + i], tdls[t][i] ? 1 : 0);
  }
}
