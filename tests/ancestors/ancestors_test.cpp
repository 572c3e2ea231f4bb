// Ancestral gene orders: small trees whose answer is known, and on generated trees the
// properties every result must have (valid branch scenarios, weights that add up, no worse
// than the best single leaf order everywhere, the same result on any number of threads).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "ancestors/ancestors.h"
#include "exact/exact.h"
#include "methods/circular_readings.h"
#include "methods/weighted.h"
#include "tables/counts.h"
#include "tree_of.h"

namespace {

gene_order circular(const std::vector<int>& genes) { return gene_order(genes, 1, nullptr, 1); }

// The gene orders of the leaves, nullptr at inner nodes.
std::vector<const gene_order*> leaves_of(const phylo_tree& t, const std::vector<gene_order>& orders) {
  std::vector<const gene_order*> leaf(t.size(), nullptr);
  for (std::size_t v = 0; v < t.size(); ++v)
    if (t.is_leaf(static_cast<int>(v))) leaf[v] = &orders[v];
  return leaf;
}

const gene_order& order_at(const ancestor_labelling& r, std::size_t v) { return r.orders[r.chosen[v]]; }

float scenario_weight(const gene_order& a, const gene_order& b, const ancestor_settings& s) {
  if (s.exact) {
    const exact_result ex = exact_scenario(a, b, s.weights, s.exact_limit, exact::default_budget, s.exact_seconds);
    return count_operations(*ex.scenario, s.weights).weight;
  }
  weighted_workspace ws;
  return count_operations(*circular_scenario(a, b, s.weights, ws).scenario, s.weights).weight;
}

const operation_weights unit_weights;

ancestor_settings settings(unsigned threads = 1) {
  ancestor_settings s;
  s.weights = &unit_weights;
  s.threads = threads;
  return s;
}

// The identity 1..12 and two orders one inversion away from it on either side.
const gene_order middle = circular({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
const gene_order left_of_middle = circular({1, 2, -4, -3, 5, 6, 7, 8, 9, 10, 11, 12});
const gene_order right_of_middle = circular({1, 2, 3, 4, 5, 6, 7, 8, -10, -9, 11, 12});

TEST(AncestorsKnown, CherryOfIdenticalLeavesTakesTheirOrder) {
  const phylo_tree t = tree_of({-1, 0, 0});
  const std::vector<gene_order> orders{gene_order(), middle, middle};
  const ancestor_labelling r = infer_ancestors(t, leaves_of(t, orders), settings());
  EXPECT_EQ(order_at(r, 0), middle);
  EXPECT_EQ(r.chosen[0], r.chosen[1]);
  EXPECT_EQ(r.total_weight, 0);
  EXPECT_EQ(r.orders.size(), 1u);
  EXPECT_TRUE(r.equal_labellings.empty());
}

TEST(AncestorsKnown, StarWithTheMedianAmongItsLeaves) {
  // the root joins three leaves; one of them lies between the other two
  const phylo_tree t = tree_of({-1, 0, 0, 0});
  const std::vector<gene_order> orders{gene_order(), left_of_middle, middle, right_of_middle};
  const ancestor_labelling r = infer_ancestors(t, leaves_of(t, orders), settings());
  EXPECT_EQ(order_at(r, 0), middle);
  EXPECT_EQ(r.total_weight, 2);
  // any other order costs at least one more operation
  EXPECT_GE(r.support[0], 1);
  EXPECT_TRUE(r.equal_labellings.empty());
}

TEST(AncestorsKnown, CaterpillarWithOneEventPutsItOnItsBranch) {
  // (((a, b), a), a): b is one inversion from a; every ancestor is a, the only branch with
  // an operation is the one above b
  const phylo_tree t = tree_of({-1, 0, 1, 2, 2, 1, 0});
  const std::vector<gene_order> orders{gene_order(), gene_order(), gene_order(), middle, left_of_middle, middle, middle};
  const ancestor_labelling r = infer_ancestors(t, leaves_of(t, orders), settings());
  for (std::size_t v : {0u, 1u, 2u}) EXPECT_EQ(order_at(r, v), middle) << "node " << v;
  EXPECT_EQ(r.total_weight, 1);
  for (std::size_t v = 1; v < t.size(); ++v) EXPECT_EQ(r.branch_weight[v], v == 4 ? 1 : 0) << "branch above " << v;
  // moving an ancestor to b costs more than it saves
  for (std::size_t v : {0u, 1u, 2u}) EXPECT_GT(r.support[v], 0) << "node " << v;
}

TEST(AncestorsKnown, TiedCherryReportsZeroSupportAndTheOtherLabelling) {
  // two leaves one inversion apart under the root: either order is as good at the root
  const phylo_tree t = tree_of({-1, 0, 0});
  const std::vector<gene_order> orders{gene_order(), middle, left_of_middle};
  const ancestor_labelling r = infer_ancestors(t, leaves_of(t, orders), settings());
  EXPECT_EQ(r.total_weight, 1);
  EXPECT_EQ(r.support[0], 0);
  ASSERT_EQ(r.equal_labellings.size(), 1u);
  const auto& other = r.equal_labellings[0];
  EXPECT_NE(other[0], r.chosen[0]);
  EXPECT_EQ(other[1], r.chosen[1]);
  EXPECT_EQ(other[2], r.chosen[2]);
}

// A random binary tree of `leaves` leaves whose gene orders evolve from the 16-gene identity
// by random inversions and block exchanges; `events` the mean per branch.
struct generated_tree {
  phylo_tree tree;
  std::vector<gene_order> orders;  // every node's true order
};

generated_tree generate(int leaves, double events, bool circular_orders, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<int> parents{-1};
  std::vector<int> open{0};
  std::vector<std::vector<int>> kids(1);
  while (static_cast<int>(open.size()) < leaves) {
    const std::size_t pick = rng() % open.size();
    const int v = open[pick];
    const int a = static_cast<int>(kids.size());
    kids.resize(kids.size() + 2);
    kids[static_cast<std::size_t>(v)] = {a, a + 1};
    open[pick] = a;
    open.push_back(a + 1);
  }
  // renumber in pre-order
  generated_tree g;
  std::vector<std::pair<int, int>> stack{{0, -1}};
  std::vector<int> pre;
  while (!stack.empty()) {
    const auto [v, p] = stack.back();
    stack.pop_back();
    const int id = static_cast<int>(pre.size());
    pre.push_back(p);
    for (auto it = kids[static_cast<std::size_t>(v)].rbegin(); it != kids[static_cast<std::size_t>(v)].rend(); ++it)
      stack.emplace_back(*it, id);
  }
  g.tree = tree_of(pre);
  std::vector<int> genes(16);
  for (int k = 0; k < 16; ++k) genes[static_cast<std::size_t>(k)] = k + 1;
  g.orders.resize(g.tree.size());
  g.orders[0] = gene_order(genes, circular_orders ? 1 : 0, nullptr, 1);
  std::poisson_distribution<int> count(events);
  for (std::size_t v = 1; v < g.tree.size(); ++v) {
    gene_order o = g.orders[static_cast<std::size_t>(g.tree.parent[v])];
    for (int e = count(rng); e > 0; --e) {
      const int i = static_cast<int>(rng() % 14) + 1, len = static_cast<int>(rng() % 4) + 1;
      const int j = std::min(15, i + len);
      if (rng() % 2) {
        reverse(o, i, j);
      } else if (j < 15) {
        transpose(o, static_cast<unsigned>(i), static_cast<unsigned>(j), static_cast<unsigned>(j + 1));
      }
    }
    if (circular_orders) o.normalize(1);
    g.orders[v] = o;
  }
  return g;
}

struct generated_case {
  const char* name;
  int leaves;
  double events;
  bool circular;
  bool exact;
  unsigned seed;
};

class AncestorsGenerated : public ::testing::TestWithParam<generated_case> {};

TEST_P(AncestorsGenerated, ValidLightAndIndependentOfThreads) {
  const generated_case& c = GetParam();
  const generated_tree g = generate(c.leaves, c.events, c.circular, c.seed);
  const phylo_tree& t = g.tree;
  ancestor_settings s = settings(1);
  s.exact = c.exact;
  s.exact_limit = exact_default_limit;
  s.exact_seconds = exact_default_seconds;
  const std::vector<const gene_order*> leaf = leaves_of(t, g.orders);
  const ancestor_labelling r = infer_ancestors(t, leaf, s);
  ASSERT_GT(r.total_weight, 0) << "the generated tree has no operation";

  // leaves keep their orders, which come first; no order twice; circular ones normalised
  std::set<std::vector<int>> distinct;
  for (const gene_order& o : r.orders) {
    EXPECT_TRUE(distinct.insert(o.genes()).second) << "order twice: " << o;
    if (c.circular) {
      EXPECT_EQ(o[0], 1) << o;
    }
  }
  std::set<std::uint32_t> leaf_indices;
  for (std::size_t v = 0; v < t.size(); ++v) {
    if (!t.is_leaf(static_cast<int>(v))) continue;
    EXPECT_EQ(order_at(r, v), g.orders[v]);
    leaf_indices.insert(r.chosen[v]);
  }
  EXPECT_EQ(*leaf_indices.rbegin() + 1, leaf_indices.size());

  // every branch: its scenario reaches the child, its weight is the scenario's, they add up
  double sum = 0;
  for (std::size_t v = 1; v < t.size(); ++v) {
    const gene_order& a = order_at(r, static_cast<std::size_t>(t.parent[v]));
    const gene_order& b = order_at(r, v);
    weighted_workspace ws;
    const circular_reading read = circular_scenario(a, b, s.weights, ws);
    gene_order reached = read.source;
    read.scenario->apply(reached);
    EXPECT_EQ(reached, read.target) << "branch above " << v;
    EXPECT_EQ(r.branch_weight[v], scenario_weight(a, b, s)) << "branch above " << v;
    sum += r.branch_weight[v];
  }
  EXPECT_DOUBLE_EQ(r.total_weight, sum);

  // no heavier than the best labelling by one leaf order at every inner node
  double best_single = INFINITY;
  for (std::size_t u = 0; u < t.size(); ++u) {
    if (!t.is_leaf(static_cast<int>(u))) continue;
    double w = 0;
    for (std::size_t v = 1; v < t.size(); ++v) {
      const gene_order& b = t.is_leaf(static_cast<int>(v)) ? g.orders[v] : g.orders[u];
      w += scenario_weight(g.orders[u], b, s);
    }
    best_single = std::min(best_single, w);
  }
  EXPECT_LE(r.total_weight, best_single);

  // support is a margin; labellings of the same weight are other labellings of that weight
  for (std::size_t v = 0; v < t.size(); ++v) EXPECT_GE(r.support[v], 0) << "node " << v;
  for (const auto& other : r.equal_labellings) {
    EXPECT_NE(other, r.chosen);
    double w = 0;
    for (std::size_t v = 1; v < t.size(); ++v)
      w += scenario_weight(r.orders[other[static_cast<std::size_t>(t.parent[v])]], r.orders[other[v]], s);
    EXPECT_DOUBLE_EQ(w, r.total_weight);
  }

  // the same result on three threads
  s.threads = 3;
  const ancestor_labelling r3 = infer_ancestors(t, leaf, s);
  EXPECT_EQ(r3.chosen, r.chosen);
  ASSERT_EQ(r3.orders.size(), r.orders.size());
  for (std::size_t i = 0; i < r.orders.size(); ++i) EXPECT_EQ(r3.orders[i], r.orders[i]);
  EXPECT_EQ(r3.support, r.support);
  EXPECT_EQ(r3.equal_labellings, r.equal_labellings);
  EXPECT_EQ(r3.branch_weight, r.branch_weight);
}

INSTANTIATE_TEST_SUITE_P(Trees, AncestorsGenerated,
                         ::testing::Values(generated_case{"circular_few_events", 14, 0.7, true, false, 3},
                                           generated_case{"circular_many_events", 12, 1.6, true, false, 11},
                                           generated_case{"linear", 12, 1.0, false, false, 5},
                                           generated_case{"exact_mode", 6, 0.8, true, true, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
