#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "intervals/strong_intervals.h"

namespace {

gene_order make(const std::vector<int>& v) { return gene_order(v, 0, nullptr, 1); }

std::vector<int> random_signed_permutation(int n, std::mt19937& rng) {
  std::vector<int> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 1);
  std::shuffle(v.begin(), v.end(), rng);
  for (int& x : v) {
    if (rng() % 2) x = -x;
  }
  return v;
}

// A few random inversions of v: keeps many common intervals, so that trees get nested
// linear and prime nodes instead of the mostly prime root of an unrelated pair.
std::vector<int> perturbed(std::vector<int> v, std::mt19937& rng) {
  const int n = static_cast<int>(v.size());
  const int k = 1 + static_cast<int>(rng() % 5);
  for (int t = 0; t < k; ++t) {
    int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
    if (a > b) std::swap(a, b);
    std::reverse(v.begin() + a, v.begin() + b + 1);
    for (int i = a; i <= b; ++i) v[i] = -v[i];
  }
  return v;
}

// Common intervals of (g1, g2) by definition: positions i..j of g1 whose genes stand
// together in g2.
struct brute_force {
  int n;
  std::vector<int> pos2;                // position in g2 of every gene
  std::vector<std::vector<char>> common;  // common[i][j], 0-based positions of g1
  std::set<interval_t> strong;

  brute_force(const std::vector<int>& g1, const std::vector<int>& g2) : n(static_cast<int>(g1.size())) {
    pos2.assign(static_cast<size_t>(n) + 1, 0);
    for (int k = 0; k < n; ++k) pos2[std::abs(g2[k])] = k;
    common.assign(n, std::vector<char>(n, 0));
    std::vector<interval_t> all;
    for (int i = 0; i < n; ++i) {
      int lo = n, hi = -1;
      for (int j = i; j < n; ++j) {
        lo = std::min(lo, pos2[std::abs(g1[j])]);
        hi = std::max(hi, pos2[std::abs(g1[j])]);
        if (hi - lo == j - i) {
          common[i][j] = 1;
          all.emplace_back(i, j);
        }
      }
    }
    for (const auto& x : all) {
      bool overlapped = false;
      for (const auto& y : all) {
        if ((y.first < x.first && x.first <= y.second && y.second < x.second) ||
            (x.first < y.first && y.first <= x.second && x.second < y.second)) {
          overlapped = true;
          break;
        }
      }
      if (!overlapped) strong.insert(x);
    }
  }
  bool is_common(int i, int j) const { return common[i][j] != 0; }
};

// Generator test of the pair (r, l) against the true common intervals.
void expect_generates_common(const std::vector<int>& r, const std::vector<int>& l, const brute_force& bf,
                             const std::string& what) {
  for (int a = 1; a <= bf.n; ++a) {
    for (int b = a; b <= bf.n; ++b) {
      const bool gen = l[b] <= a && b <= r[a];
      ASSERT_EQ(gen, bf.is_common(a - 1, b - 1)) << what << " a=" << a << " b=" << b;
    }
  }
}

// Checks structure, types and signs of the subtree of node v; collects intervals and leaves,
// and the nodes in post-order, children left to right.
void check_node(const flat_interval_tree& t, unsigned v, const brute_force& bf, const std::vector<int>& g1,
                const std::vector<int>& g2, std::vector<interval_t>& nodes, std::vector<int>& leaves,
                std::vector<unsigned>& post_order) {
  const flat_interval_node& p = t[v];
  nodes.push_back(p.i);
  const size_t c = p.kid_count;
  if (c == 0) {
    ASSERT_EQ(p.i.first, p.i.second);
    leaves.push_back(p.i.first);
    ASSERT_EQ(p.type, 0);
    const int gene = g1[p.i.first];
    const bool flipped = (gene < 0) != (g2[bf.pos2[std::abs(gene)]] < 0);
    ASSERT_EQ(p.sign, flipped ? 1 : 0);
    post_order.push_back(v);
    return;
  }
  ASSERT_GE(c, 2u);
  ASSERT_EQ(t.child(v, 0).i.first, p.i.first);
  ASSERT_EQ(t.child(v, c - 1).i.second, p.i.second);
  for (size_t k = 0; k < c; ++k) {
    ASSERT_GT(t.kid(v, k), v);
    ASSERT_EQ(t.child(v, k).parent, static_cast<int>(v));
    if (k > 0) {
      ASSERT_EQ(t.child(v, k).i.first, t.child(v, k - 1).i.second + 1);
    }
  }
  // Runs of adjacent children: all common (linear) or none of length 2..c-1 (prime).
  bool all_runs = true, some_inner_run = false;
  for (size_t i = 0; i < c; ++i) {
    for (size_t j = i + 1; j < c; ++j) {
      const bool com = bf.is_common(t.child(v, i).i.first, t.child(v, j).i.second);
      all_runs = all_runs && com;
      if (com && j - i + 1 < c) some_inner_run = true;
    }
  }
  if (all_runs) {
    ASSERT_EQ(p.type, 0);
    // Children stand in the same or in reversed order in g2.
    std::vector<int> at;
    for (size_t k = 0; k < c; ++k) at.push_back(bf.pos2[std::abs(g1[t.child(v, k).i.first])]);
    const bool inc = std::is_sorted(at.begin(), at.end());
    const bool dec = std::is_sorted(at.rbegin(), at.rend());
    ASSERT_TRUE(inc || dec);
    ASSERT_EQ(p.sign, inc ? 0 : 1);
  } else {
    ASSERT_FALSE(some_inner_run);
    ASSERT_EQ(p.type, 1);
    const int expected = p.parent < 0                     ? 0
                         : t[static_cast<size_t>(p.parent)].type == 1 ? -1
                                                                       : t[static_cast<size_t>(p.parent)].sign;
    ASSERT_EQ(p.sign, expected);
  }
  for (size_t k = 0; k < c; ++k) check_node(t, t.kid(v, k), bf, g1, g2, nodes, leaves, post_order);
  post_order.push_back(v);
}

// The tree of (g1, g2) holds exactly the strong intervals, each once, with the types and
// signs of their definitions; every node is reached from the root, and the numbers from the
// last to the first give the post-order, children left to right, that the walks rely on.
void check_tree(const flat_interval_tree& t, const brute_force& bf, const std::vector<int>& g1,
                const std::vector<int>& g2) {
  ASSERT_GT(t.size(), 0u);
  EXPECT_EQ(t.relabelled, make(g2).relabel(make(g1)));
  ASSERT_EQ(t[0].parent, -1);
  ASSERT_EQ(t[0].i, interval_t(0, bf.n - 1));
  std::vector<interval_t> nodes;
  std::vector<int> leaves;
  std::vector<unsigned> post_order;
  check_node(t, 0, bf, g1, g2, nodes, leaves, post_order);
  std::vector<int> expected_leaves(static_cast<size_t>(bf.n));
  std::iota(expected_leaves.begin(), expected_leaves.end(), 0);
  EXPECT_EQ(leaves, expected_leaves);
  const std::set<interval_t> distinct(nodes.begin(), nodes.end());
  EXPECT_EQ(distinct.size(), nodes.size()) << "duplicate node intervals";
  EXPECT_EQ(distinct, bf.strong);
  std::vector<unsigned> descending(t.size());
  std::iota(descending.rbegin(), descending.rend(), 0u);
  EXPECT_EQ(post_order, descending);
}

// t is kept across pairs of different sizes, as the methods keep their trees.
void check_pair(const std::vector<int>& v1, const std::vector<int>& v2, flat_interval_tree& t) {
  SCOPED_TRACE("g1 = " + ::testing::PrintToString(v1) + " g2 = " + ::testing::PrintToString(v2));
  const gene_order g1 = make(v1), g2 = make(v2);
  const int n = static_cast<int>(v1.size());
  const brute_force bf(v1, v2);
  interval_workspace& ws = t.work;

  std::vector<int> r(n + 1, 0), l(n + 1, 0);
  generator(g1.relabel(g2), r, l, ws);
  expect_generates_common(r, l, bf, "generator");
  canonical_generator(r, l, ws);
  expect_generates_common(r, l, bf, "canonical");

  std::vector<interval_t> si(2 * n);
  strong_intervals(r, l, si, false, true, ws);
  ASSERT_EQ(si.size(), 2u * n);
  EXPECT_EQ(std::set<interval_t>(si.begin(), si.end()), bf.strong);
  for (size_t k = 1; k < si.size(); ++k) {
    // Closing order: ascending second, inner intervals first.
    ASSERT_TRUE(si[k - 1].second < si[k].second ||
                (si[k - 1].second == si[k].second && si[k - 1].first >= si[k].first));
  }
  sort_intervals(si, ws);
  EXPECT_EQ(si.front(), interval_t(0, n - 1));
  for (size_t k = 1; k < si.size(); ++k) {
    ASSERT_TRUE(si[k - 1].first < si[k].first ||
                (si[k - 1].first == si[k].first && si[k - 1].second >= si[k].second));
  }

  // Gene-order overload, duplicates and trivial intervals removed.
  std::vector<int> r2, l2;
  std::vector<interval_t> nontrivial(2 * n);
  strong_intervals(g1, g2, r2, l2, nontrivial, true, false, ws);
  EXPECT_EQ(r2, r);
  EXPECT_EQ(l2, l);
  EXPECT_EQ(std::adjacent_find(nontrivial.begin(), nontrivial.end()), nontrivial.end());
  std::set<interval_t> expected_nontrivial;
  for (const auto& x : bf.strong) {
    if (x.first != x.second && x.second - x.first != n - 1) expected_nontrivial.insert(x);
  }
  EXPECT_EQ(std::set<interval_t>(nontrivial.begin(), nontrivial.end()), expected_nontrivial);

  flat_tree(g1, g2, t);
  EXPECT_EQ(t.r, r);
  EXPECT_EQ(t.l, l);
  check_tree(t, bf, v1, v2);
}

TEST(StrongIntervals, RandomPairsMatchBruteForce) {
  std::mt19937 rng(20240611);
  flat_interval_tree tree;
  for (int t = 0; t < 400; ++t) {
    const int n = 1 + static_cast<int>(rng() % 60);
    const std::vector<int> v1 = random_signed_permutation(n, rng);
    const std::vector<int> v2 = t % 3 == 0 ? random_signed_permutation(n, rng) : perturbed(v1, rng);
    check_pair(v1, v2, tree);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Orders of more than 62 genes take the stack computation of the generator's bounds
// instead of the one-word one.
TEST(StrongIntervals, LongRandomPairsMatchBruteForce) {
  std::mt19937 rng(20261215);
  flat_interval_tree tree;
  for (int t = 0; t < 60; ++t) {
    const int n = 61 + static_cast<int>(rng() % 80);
    const std::vector<int> v1 = random_signed_permutation(n, rng);
    const std::vector<int> v2 = t % 3 == 0 ? random_signed_permutation(n, rng) : perturbed(v1, rng);
    check_pair(v1, v2, tree);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(StrongIntervals, SmallFixtures) {
  const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases = {
      {{1, 2, 3, 4}, {1, 2, 3, 4}},
      {{1, 2, 3, 4}, {-4, -3, -2, -1}},
      {{2, -4, 1, 3}, {1, 2, 3, 4}},
      {{1}, {-1}},
      {{1, 2}, {2, 1}},
  };
  flat_interval_tree tree;
  for (const auto& [a, b] : cases) check_pair(a, b, tree);
}

TEST(StrongIntervals, IdenticalOrdersOnlyTrivial) {
  const gene_order g = make({1, 2, 3, 4});
  std::vector<int> r, l;
  std::vector<interval_t> si(8);
  interval_workspace ws;
  strong_intervals(g, g, r, l, si, true, true, ws);
  std::sort(si.begin(), si.end());
  const std::vector<interval_t> expected = {{0, 0}, {0, 3}, {1, 1}, {2, 2}, {3, 3}};
  EXPECT_EQ(si, expected);
}

TEST(StrongIntervals, OneGeneMatchesItsPositionTwice) {
  const gene_order g = make({1});
  std::vector<int> r, l;
  std::vector<interval_t> si(2);
  interval_workspace ws;
  strong_intervals(g, make({-1}), r, l, si, false, true, ws);
  EXPECT_EQ(r, (std::vector<int>{0, 1}));
  EXPECT_EQ(l, (std::vector<int>{0, 1}));
  EXPECT_EQ(si, (std::vector<interval_t>{{0, 0}, {0, 0}}));
}

// Compact text form of the subtree of node v: "first-second" then L/P with the sign,
// children in brackets.
std::string show(const flat_interval_tree& t, std::size_t v = 0) {
  const flat_interval_node& p = t[v];
  std::ostringstream os;
  os << p.i.first << '-' << p.i.second << ' ' << (p.type == 1 ? 'P' : p.type == 0 ? 'L' : '?') << p.sign;
  if (p.kid_count != 0) {
    os << " [";
    for (size_t k = 0; k < p.kid_count; ++k) os << (k ? ", " : "") << show(t, t.kid(v, k));
    os << ']';
  }
  return os.str();
}

flat_interval_tree tree_of(const std::vector<int>& a, const std::vector<int>& b) {
  flat_interval_tree t;
  flat_tree(make(a), make(b), t);
  return t;
}

TEST(IntervalTree, KnownTrees) {
  struct tree_case {
    std::vector<int> g1, g2;
    std::string tree;
  };
  const std::vector<tree_case> cases = {
      {{1, 2, 3, 4}, {1, 2, 3, 4}, "0-3 L0 [0-0 L0, 1-1 L0, 2-2 L0, 3-3 L0]"},
      {{1, 2, 3}, {-3, -2, -1}, "0-2 L1 [0-0 L1, 1-1 L1, 2-2 L1]"},
      {{1, 2, 3, 4, 5}, {3, 1, 4, 2, 5}, "0-4 L0 [0-3 P0 [0-0 L0, 1-1 L0, 2-2 L0, 3-3 L0], 4-4 L0]"},
      {{1, 2, 3, 4, 5, 6},
       {-3, -2, -1, 6, 4, 5},
       "0-5 L0 [0-2 L1 [0-0 L1, 1-1 L1, 2-2 L1], 3-5 L1 [3-4 L0 [3-3 L0, 4-4 L0], 5-5 L0]]"},
      {{1}, {1}, "0-0 L0"},
      {{1}, {-1}, "0-0 L1"},
      {{-1}, {-1}, "0-0 L0"},
      // Prime root whose first child is prime too.
      {{1, 2, 3, 4, 5, 6, 7},
       {5, 7, 3, 1, 4, 2, 6},
       "0-6 P0 [0-3 P-1 [0-0 L0, 1-1 L0, 2-2 L0, 3-3 L0], 4-4 L0, 5-5 L0, 6-6 L0]"},
      // Prime node below a decreasing linear node inherits sign 1.
      {{1, 2, 3, 4, 5}, {5, 3, 1, 4, 2}, "0-4 L1 [0-3 P1 [0-0 L0, 1-1 L0, 2-2 L0, 3-3 L0], 4-4 L0]"},
      // Positions refer to g1: genes 1 2 (positions 1..2) come first in g2.
      {{3, 1, 2}, {1, 2, 3}, "0-2 L1 [0-0 L0, 1-2 L0 [1-1 L0, 2-2 L0]]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(tree_of(c.g1, c.g2)), c.tree)
        << ::testing::PrintToString(c.g1) << " vs " << ::testing::PrintToString(c.g2);
  }
}

// The numbers from the last to the first visit the nodes in post-order, children left to right.
TEST(IntervalTree, NodesInPostOrder) {
  const flat_interval_tree t = tree_of({1, 2, 3, 4, 5}, {3, 1, 4, 2, 5});
  std::vector<interval_t> inner, all;
  for (size_t v = t.size(); v-- > 0;) {
    all.push_back(t[v].i);
    if (t[v].kid_count != 0) inner.push_back(t[v].i);
  }
  EXPECT_EQ(inner, (std::vector<interval_t>{{0, 3}, {0, 4}}));
  EXPECT_EQ(all, (std::vector<interval_t>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 3}, {4, 4}, {0, 4}}));
}

TEST(QuotientPermutation, RanksOfAbsoluteValues) {
  struct qcase {
    std::vector<int> in;
    unsigned n;
    std::vector<int> out;
  };
  // Consecutive calls with one n also check that the buckets are emptied again.
  const std::vector<qcase> cases = {
      {{7, -2, 9}, 9, {2, 1, 3}},
      {{-5, 3}, 9, {2, 1}},
      {{9, 8, 7, 1}, 9, {4, 3, 2, 1}},
      {{-1}, 1, {1}},
      {{4, -1, 3, 2}, 4, {4, 1, 3, 2}},
  };
  interval_workspace ws;
  for (const auto& c : cases) {
    gene_order q = make(c.in);
    quotient_permutation(q, c.n, ws);
    EXPECT_EQ(q.genes(), c.out) << ::testing::PrintToString(c.in);
  }
}

TEST(IntervalTree, ScratchReusedForSameGeneCount) {
  std::mt19937 rng(37);
  flat_interval_tree t;
  const auto build = [&rng, &t]() {
    const std::vector<int> a = random_signed_permutation(37, rng);
    const std::vector<int> b = perturbed(a, rng);
    flat_tree(make(a), make(b), t);
    check_tree(t, brute_force(a, b), a, b);
    gene_order q = make({30, -2, 17});
    quotient_permutation(q, 37, t.work);
  };
  build();
  const auto before = t.buffers();
  build();
  EXPECT_EQ(t.buffers(), before);
}

// A node of three or more children is typed by its first two children alone, and the
// direction of a linear node is read from the first genes of those two children.
TEST(IntervalTree, TypeAndSignReadOnlyTheFirstTwoChildren) {
  // a root over the given children, numbered 1.. left to right
  const auto node_with_children = [](const std::vector<interval_t>& kids) {
    flat_interval_tree t;
    t.nodes.push_back({interval_t(kids.front().first, kids.back().second), -1, -1, -1, 0,
                       static_cast<unsigned>(kids.size())});
    for (const auto& k : kids) {
      t.kids.push_back(static_cast<unsigned>(t.nodes.size()));
      t.nodes.push_back({k, 0, -1, -1, 0, 0});
    }
    return t;
  };
  // positions 1..2 (1-based) form a common interval by the generator test, whatever
  // holds for the later children
  std::vector<int> r{0, 2, 2, 3, 4}, l{0, 1, 1, 3, 4};
  const gene_order g = make({4, 3, -1, 2});
  flat_interval_tree t = node_with_children({{0, 0}, {1, 1}, {2, 3}});
  assign_types_and_signs(t, r, l, g);
  EXPECT_EQ(t[0].type, 0);
  EXPECT_EQ(t[0].sign, 1);  // |g[1]| = 3 <= |g[0]| = 4
  EXPECT_EQ(t.child(0, 2).sign, 1);  // leaves: g[2] < 1
  EXPECT_EQ(t.child(0, 1).sign, 0);
  // the same children when positions 1..2 are not common: prime, the sign of a prime root
  r[1] = 1;
  t = node_with_children({{0, 0}, {1, 1}, {2, 3}});
  assign_types_and_signs(t, r, l, g);
  EXPECT_EQ(t[0].type, 1);
  EXPECT_EQ(t[0].sign, 0);
  // two children are always linear; increasing when the second child's first gene lies further right
  t = node_with_children({{0, 1}, {2, 3}});
  assign_types_and_signs(t, r, l, make({1, 4, 2, 3}));
  EXPECT_EQ(t[0].type, 0);
  EXPECT_EQ(t[0].sign, 0);
}

}  // namespace
