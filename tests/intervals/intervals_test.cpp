#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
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

// Checks structure, types and signs of the subtree of p; collects intervals and leaves.
void check_node(const interval_node* p, const brute_force& bf, const std::vector<int>& g1, const std::vector<int>& g2,
                std::vector<interval_t>& nodes, std::vector<int>& leaves) {
  nodes.push_back(p->i);
  const auto& ch = p->children;
  if (ch.empty()) {
    ASSERT_EQ(p->i.first, p->i.second);
    leaves.push_back(p->i.first);
    ASSERT_EQ(p->type, 0);
    const int gene = g1[p->i.first];
    const bool flipped = (gene < 0) != (g2[bf.pos2[std::abs(gene)]] < 0);
    ASSERT_EQ(p->sign, flipped ? 1 : 0);
    return;
  }
  ASSERT_GE(ch.size(), 2u);
  ASSERT_EQ(ch.front()->i.first, p->i.first);
  ASSERT_EQ(ch.back()->i.second, p->i.second);
  for (size_t k = 0; k < ch.size(); ++k) {
    ASSERT_EQ(ch[k]->parent, p);
    if (k > 0) {
      ASSERT_EQ(ch[k]->i.first, ch[k - 1]->i.second + 1);
    }
  }
  // Runs of adjacent children: all common (linear) or none of length 2..c-1 (prime).
  const size_t c = ch.size();
  bool all_runs = true, some_inner_run = false;
  for (size_t i = 0; i < c; ++i) {
    for (size_t j = i + 1; j < c; ++j) {
      const bool com = bf.is_common(ch[i]->i.first, ch[j]->i.second);
      all_runs = all_runs && com;
      if (com && j - i + 1 < c) some_inner_run = true;
    }
  }
  if (all_runs) {
    ASSERT_EQ(p->type, 0);
    // Children stand in the same or in reversed order in g2.
    std::vector<int> at;
    for (const auto& x : ch) at.push_back(bf.pos2[std::abs(g1[x->i.first])]);
    const bool inc = std::is_sorted(at.begin(), at.end());
    const bool dec = std::is_sorted(at.rbegin(), at.rend());
    ASSERT_TRUE(inc || dec);
    ASSERT_EQ(p->sign, inc ? 0 : 1);
  } else {
    ASSERT_FALSE(some_inner_run);
    ASSERT_EQ(p->type, 1);
    const int expected = p->parent == nullptr ? 0 : p->parent->type == 1 ? -1 : p->parent->sign;
    ASSERT_EQ(p->sign, expected);
  }
  for (const auto& x : ch) check_node(x.get(), bf, g1, g2, nodes, leaves);
}

void check_tree(const interval_node* root, const brute_force& bf, const std::vector<int>& g1,
                const std::vector<int>& g2) {
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->parent, nullptr);
  ASSERT_EQ(root->i, interval_t(0, bf.n - 1));
  std::vector<interval_t> nodes;
  std::vector<int> leaves;
  check_node(root, bf, g1, g2, nodes, leaves);
  std::vector<int> expected_leaves(static_cast<size_t>(bf.n));
  std::iota(expected_leaves.begin(), expected_leaves.end(), 0);
  EXPECT_EQ(leaves, expected_leaves);
  const std::set<interval_t> distinct(nodes.begin(), nodes.end());
  EXPECT_EQ(distinct.size(), nodes.size()) << "duplicate node intervals";
  EXPECT_EQ(distinct, bf.strong);
}

// The flat tree of (g1, g2) holds the nodes of the pointer tree, with the same intervals,
// types, signs, parents and children, every node numbered above its parent; its storage is
// kept in one object for every pair, as the weighted method keeps it.
void expect_same_flat_tree(const interval_node* root, const gene_order& g1, const gene_order& g2) {
  static thread_local flat_interval_tree flat;
  flat_tree(g1, g2, flat);
  EXPECT_EQ(flat.relabelled, g2.relabel(g1));
  // both trees walked together in pre-order
  std::vector<std::pair<const interval_node*, unsigned>> pending{{root, 0u}};
  std::size_t seen = 0;
  while (!pending.empty()) {
    const auto [p, v] = pending.back();
    pending.pop_back();
    ++seen;
    ASSERT_LT(v, flat.size());
    const flat_interval_node& f = flat[v];
    EXPECT_EQ(f.i, p->i);
    EXPECT_EQ(f.type, p->type);
    EXPECT_EQ(f.sign, p->sign);
    ASSERT_EQ(f.kid_count, p->children.size());
    for (size_t k = f.kid_count; k-- > 0;) {
      const unsigned c = flat.kid(v, k);
      EXPECT_GT(c, v);
      EXPECT_EQ(flat[c].parent, static_cast<int>(v));
      pending.emplace_back(p->children[k].get(), c);
    }
  }
  EXPECT_EQ(flat[0].parent, -1);
  EXPECT_EQ(seen, flat.size());
}

void check_pair(const std::vector<int>& v1, const std::vector<int>& v2) {
  SCOPED_TRACE("g1 = " + ::testing::PrintToString(v1) + " g2 = " + ::testing::PrintToString(v2));
  const gene_order g1 = make(v1), g2 = make(v2);
  const int n = static_cast<int>(v1.size());
  const brute_force bf(v1, v2);

  std::vector<int> r(n + 1, 0), l(n + 1, 0);
  generator(g1.relabel(g2), r, l);
  expect_generates_common(r, l, bf, "generator");
  canonical_generator(r, l);
  expect_generates_common(r, l, bf, "canonical");

  std::vector<interval_t> si(2 * n);
  strong_intervals(r, l, si, false, true);
  ASSERT_EQ(si.size(), 2u * n);
  EXPECT_EQ(std::set<interval_t>(si.begin(), si.end()), bf.strong);
  for (size_t k = 1; k < si.size(); ++k) {
    // Closing order: ascending second, inner intervals first.
    ASSERT_TRUE(si[k - 1].second < si[k].second ||
                (si[k - 1].second == si[k].second && si[k - 1].first >= si[k].first));
  }
  sort_intervals(si);
  EXPECT_EQ(si.front(), interval_t(0, n - 1));
  for (size_t k = 1; k < si.size(); ++k) {
    ASSERT_TRUE(si[k - 1].first < si[k].first ||
                (si[k - 1].first == si[k].first && si[k - 1].second >= si[k].second));
  }

  // Gene-order overload, duplicates and trivial intervals removed.
  std::vector<int> r2, l2;
  std::vector<interval_t> nontrivial(2 * n);
  strong_intervals(g1, g2, r2, l2, nontrivial, true, false);
  EXPECT_EQ(r2, r);
  EXPECT_EQ(l2, l);
  EXPECT_EQ(std::adjacent_find(nontrivial.begin(), nontrivial.end()), nontrivial.end());
  std::set<interval_t> expected_nontrivial;
  for (const auto& x : bf.strong) {
    if (x.first != x.second && x.second - x.first != n - 1) expected_nontrivial.insert(x);
  }
  EXPECT_EQ(std::set<interval_t>(nontrivial.begin(), nontrivial.end()), expected_nontrivial);

  std::unique_ptr<interval_node> root;
  interval_tree(g1, g2, static_cast<unsigned>(n), root);
  check_tree(root.get(), bf, v1, v2);
  expect_same_flat_tree(root.get(), g1, g2);
  interval_tree_free(root);
  EXPECT_EQ(root, nullptr);
}

TEST(StrongIntervals, RandomPairsMatchBruteForce) {
  std::mt19937 rng(20240611);
  for (int t = 0; t < 400; ++t) {
    const int n = 1 + static_cast<int>(rng() % 60);
    const std::vector<int> v1 = random_signed_permutation(n, rng);
    const std::vector<int> v2 = t % 3 == 0 ? random_signed_permutation(n, rng) : perturbed(v1, rng);
    check_pair(v1, v2);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Orders of more than 62 genes take the stack computation of the generator's bounds
// instead of the one-word one.
TEST(StrongIntervals, LongRandomPairsMatchBruteForce) {
  std::mt19937 rng(20261215);
  for (int t = 0; t < 60; ++t) {
    const int n = 61 + static_cast<int>(rng() % 80);
    const std::vector<int> v1 = random_signed_permutation(n, rng);
    const std::vector<int> v2 = t % 3 == 0 ? random_signed_permutation(n, rng) : perturbed(v1, rng);
    check_pair(v1, v2);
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
  for (const auto& [a, b] : cases) check_pair(a, b);
}

TEST(StrongIntervals, IdenticalOrdersOnlyTrivial) {
  const gene_order g = make({1, 2, 3, 4});
  std::vector<int> r, l;
  std::vector<interval_t> si(8);
  strong_intervals(g, g, r, l, si, true, true);
  std::sort(si.begin(), si.end());
  const std::vector<interval_t> expected = {{0, 0}, {0, 3}, {1, 1}, {2, 2}, {3, 3}};
  EXPECT_EQ(si, expected);
}

TEST(StrongIntervals, OneGeneMatchesItsPositionTwice) {
  const gene_order g = make({1});
  std::vector<int> r, l;
  std::vector<interval_t> si(2);
  strong_intervals(g, make({-1}), r, l, si, false, true);
  EXPECT_EQ(r, (std::vector<int>{0, 1}));
  EXPECT_EQ(l, (std::vector<int>{0, 1}));
  EXPECT_EQ(si, (std::vector<interval_t>{{0, 0}, {0, 0}}));
}

// Compact text form of a tree: "first-second" then L/P with the sign, children in brackets.
std::string show(const interval_node* p) {
  std::ostringstream os;
  os << p->i.first << '-' << p->i.second << ' ' << (p->type == 1 ? 'P' : p->type == 0 ? 'L' : '?') << p->sign;
  if (!p->children.empty()) {
    os << " [";
    for (size_t k = 0; k < p->children.size(); ++k) os << (k ? ", " : "") << show(p->children[k].get());
    os << ']';
  }
  return os.str();
}

std::unique_ptr<interval_node> tree_of(const std::vector<int>& a, const std::vector<int>& b) {
  std::unique_ptr<interval_node> root;
  interval_tree(make(a), make(b), static_cast<unsigned>(a.size()), root);
  return root;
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
    std::unique_ptr<interval_node> root = tree_of(c.g1, c.g2);
    EXPECT_EQ(show(root.get()), c.tree) << ::testing::PrintToString(c.g1) << " vs " << ::testing::PrintToString(c.g2);
    interval_tree_free(root);
  }
}

TEST(IntervalTree, NodesInPostOrder) {
  std::unique_ptr<interval_node> root = tree_of({1, 2, 3, 4, 5}, {3, 1, 4, 2, 5});
  const auto intervals = [](const std::vector<interval_node*>& nodes) {
    std::vector<interval_t> v;
    for (const interval_node* p : nodes) v.push_back(p->i);
    return v;
  };
  std::vector<interval_node*> inner;
  interval_tree_nodes(root.get(), inner, false);
  EXPECT_EQ(intervals(inner), (std::vector<interval_t>{{0, 3}, {0, 4}}));
  std::vector<interval_node*> all;
  interval_tree_nodes(root.get(), all, true);
  EXPECT_EQ(intervals(all), (std::vector<interval_t>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 3}, {4, 4}, {0, 4}}));
  interval_tree_free(root);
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
  for (const auto& c : cases) {
    gene_order q = make(c.in);
    quotient_permutation(q, c.n);
    EXPECT_EQ(q.genes(), c.out) << ::testing::PrintToString(c.in);
  }
}

TEST(IntervalTree, ScratchReusedForSameGeneCount) {
  std::mt19937 rng(37);
  const auto build = [&rng]() {
    const std::vector<int> a = random_signed_permutation(37, rng);
    const std::vector<int> b = perturbed(a, rng);
    std::unique_ptr<interval_node> root = tree_of(a, b);
    check_tree(root.get(), brute_force(a, b), a, b);
    interval_tree_free(root);
    gene_order q = make({30, -2, 17});
    quotient_permutation(q, 37);
  };
  build();
  const auto before = intervals_scratch_buffers();
  build();
  EXPECT_EQ(intervals_scratch_buffers(), before);
}

// A node of three or more children is typed by its first two children alone, and the
// direction of a linear node is read from the first genes of those two children.
TEST(IntervalTree, TypeAndSignReadOnlyTheFirstTwoChildren) {
  const auto node_with_children = [](const std::vector<interval_t>& kids) {
    std::unique_ptr<interval_node> p;
    init_interval_node(interval_t(kids.front().first, kids.back().second), nullptr, p);
    for (const auto& k : kids) {
      std::unique_ptr<interval_node> c;
      init_interval_node(k, p.get(), c);
      p->children.push_back(std::move(c));
    }
    return p;
  };
  // positions 1..2 (1-based) form a common interval by the generator test, whatever
  // holds for the later children
  std::vector<int> r{0, 2, 2, 3, 4}, l{0, 1, 1, 3, 4};
  const gene_order g = make({4, 3, -1, 2});
  std::unique_ptr<interval_node> p = node_with_children({{0, 0}, {1, 1}, {2, 3}});
  interval_tree_type(p.get(), r, l, g);
  EXPECT_EQ(p->type, 0);
  EXPECT_EQ(p->sign, 1);  // |g[1]| = 3 <= |g[0]| = 4
  EXPECT_EQ(p->children[2]->sign, 1);  // leaves: g[2] < 1
  EXPECT_EQ(p->children[1]->sign, 0);
  // the same children when positions 1..2 are not common: prime, sign left unset
  r[1] = 1;
  p = node_with_children({{0, 0}, {1, 1}, {2, 3}});
  interval_tree_type(p.get(), r, l, g);
  EXPECT_EQ(p->type, 1);
  EXPECT_EQ(p->sign, -1);
  // two children are always linear; increasing when the second child's first gene lies further right
  p = node_with_children({{0, 1}, {2, 3}});
  interval_tree_type(p.get(), r, l, make({1, 4, 2, 3}));
  EXPECT_EQ(p->type, 0);
  EXPECT_EQ(p->sign, 0);
}

}  // namespace
