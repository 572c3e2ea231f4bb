// Exact mode: weights against an exhaustive search over gene orders, validity of every
// operation of the scenarios, never heavier than the weighted method, fallback and text form.
#include "exact/exact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../weighted/weighted_util.h"
#include "exact/bound_search.h"
#include "exact/lower_bound.h"
#include "exact/sat_search.h"
#include "methods/weighted.h"
#include "operations/basic.h"
#include "reader/gene_order_reader.h"
#include "test_name.h"
#include "tree_aligned_reference.h"

namespace {

using namespace reference;
using exact::exchange_weight;

const operation_weights kWeightSets[] = {{1, 1, 1, 1}, {1, 2, 2, 1}, {2, 1, 1, 3}, {1, 3, 3, 0.5f}};
constexpr int kWeightSetCount = static_cast<int>(std::size(kWeightSets));

std::string weight_name(const operation_weights& w) {
  std::ostringstream s;
  s << "I" << w.inversion << " T" << w.transposition << " iT" << w.inverse_transposition << " TDRL" << w.tdrl;
  return test_name(s.str());
}

// The long tests run once per weight set (an index into kWeightSets), each in its own
// process, so that the weight sets run in parallel and each builds only its own tables.
class PerWeightSet : public ::testing::TestWithParam<int> {};
std::string weight_set_name(const ::testing::TestParamInfo<int>& info) { return weight_name(kWeightSets[info.param]); }

// Orders for a test file: random signed permutations, and near orders one or two random
// inversions or block moves away from a random one.
std::vector<gene_order> generated(int n, int random_count, int near_count, bool circular, unsigned seed) {
  std::mt19937 rng(seed);
  return generated_orders(n, random_count, near_count, circular, rng);
}

// The operations of an exact scenario in application order.
std::vector<const operation*> operations(const operation& scen) {
  std::vector<const operation*> ops;
  const auto& alt = dynamic_cast<const alternative&>(scen);
  EXPECT_EQ(alt.members().size(), 1u);
  const operation& member = **alt.members().begin();
  if (member.type() == EMPTY) return ops;
  for (const auto& op : dynamic_cast<const ordered&>(member).members()) ops.push_back(op.get());
  return ops;
}

template <typename gene_list>
mask set_mask(const gene_list& s) {
  mask m = 0;
  for (int x : s) m |= mask{1} << (x - 1);
  return m;
}

// Applies the scenario one operation at a time: every operation keeps the common intervals
// contiguous and moves whole children of one node, the target is reached, and the weights of
// the operations add up to the reported weight.
void check_scenario(const gene_order& g1, const gene_order& g2, const operation_weights& w, const exact_result& r) {
  const pair_model model(g1, g2);
  gene_order cur = g1;
  float total = 0;
  for (const operation* op : operations(*r.scenario)) {
    std::vector<mask> blocks;
    if (const auto* x = dynamic_cast<const inversion*>(op)) blocks.push_back(set_mask(x->genes()));
    if (const auto* x = dynamic_cast<const transposition*>(op))
      for (const auto& b : x->blocks()) blocks.push_back(set_mask(b));
    if (const auto* x = dynamic_cast<const inverse_transposition*>(op))
      for (const auto& b : x->blocks()) blocks.push_back(set_mask(b));
    if (!blocks.empty()) {
      EXPECT_TRUE(model.aligned(blocks)) << *op;
    }
    op->apply(cur);
    EXPECT_TRUE(model.intervals_kept(cur.genes())) << *op;
    total = total + w.price(*op);
  }
  EXPECT_EQ(cur, g2);
  EXPECT_FLOAT_EQ(total, r.weight);
}

std::string text(const gene_order& g) {
  std::ostringstream s;
  s << g;
  return s.str();
}

struct ExhaustiveCase {
  int n, random_count, near_count;
  bool circular;
};

class ExactExhaustive : public ::testing::TestWithParam<ExhaustiveCase> {};

TEST_P(ExactExhaustive, ProvenWeightIsTheTreeAlignedMinimum) {
  const ExhaustiveCase tc = GetParam();
  const std::vector<gene_order> orders =
      generated(tc.n, tc.random_count, tc.near_count, tc.circular, 7u * tc.n + tc.circular);
  for (const operation_weights& w : kWeightSets) {
    for (const gene_order& a : orders) {
      for (const gene_order& b : orders) {
        if (&a == &b) continue;
        SCOPED_TRACE(text(a) + " -> " + text(b) + " weights " + std::to_string(w.inversion) + "," +
                     std::to_string(w.transposition) + "," + std::to_string(w.inverse_transposition) + "," +
                     std::to_string(w.tdrl));
        const float minimum = brute_force_minimum(a, b, w);
        const exact_result r = exact_scenario(a, b, &w);
        EXPECT_TRUE(r.proven);
        EXPECT_FLOAT_EQ(r.weight, minimum);
        EXPECT_EQ(r.lower_bound, r.weight);
        check_scenario(a, b, w, r);
        // prime nodes by the weighted rule: the bound stays at most the minimum, and a
        // scenario it proves is a minimum one
        const exact_result rule = exact_scenario(a, b, &w, 3);
        EXPECT_LE(rule.lower_bound, minimum);
        EXPECT_LE(rule.lower_bound, rule.weight);
        if (rule.proven) {
          EXPECT_FLOAT_EQ(rule.weight, minimum);
          EXPECT_EQ(rule.lower_bound, rule.weight);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Generated, ExactExhaustive,
                         ::testing::Values(ExhaustiveCase{4, 5, 4, false}, ExhaustiveCase{4, 4, 3, true},
                                           ExhaustiveCase{5, 3, 3, false}, ExhaustiveCase{5, 2, 3, true},
                                           ExhaustiveCase{6, 1, 3, false}, ExhaustiveCase{6, 1, 2, true}),
                         [](const ::testing::TestParamInfo<ExhaustiveCase>& info) {
                           return std::to_string(info.param.n) + "_genes_" + (info.param.circular ? "circular" : "linear");
                         });

// Every pair of a file: the scenario reaches the target and is never heavier than the
// weighted method's.
void expect_never_heavier(const std::vector<gene_order>& orders, const operation_weights& w, unsigned limit) {
  for (const gene_order& a : orders) {
    for (const gene_order& b : orders) {
      if (&a == &b) continue;
      SCOPED_TRACE(text(a) + " -> " + text(b));
      const exact_result r = exact_scenario(a, b, &w, limit);
      weighted_scenario::weights ww{0, 0};
      weighted_scenario::unsimplified(a, b, &w, 0, ww);
      EXPECT_LE(r.weight, ww[0]);
      gene_order reached = a;
      if (r.scenario->length(1) > 0) r.scenario->apply(reached);
      EXPECT_EQ(reached, b);
      if (r.proven) check_scenario(a, b, w, r);
    }
  }
}

using ExactNeverHeavier = PerWeightSet;

TEST_P(ExactNeverHeavier, RealGeneOrders) {
  std::vector<gene_order> orders;
  std::vector<std::string> names, nmap;
  read_gene_orders(std::string(ORVANE2_TEST_DIR) + "/data/metazoa12.txt", orders, names, 1, nmap, true, false, 1);
  ASSERT_EQ(orders.size(), 12u);
  const operation_weights& w = kWeightSets[GetParam()];
  expect_never_heavier(orders, w, 9);
}

TEST_P(ExactNeverHeavier, GeneratedOrdersOfSevenToNineGenes) {
  const operation_weights& w = kWeightSets[GetParam()];
  for (int n = 7; n <= 9; ++n) {
    SCOPED_TRACE("n " + std::to_string(n));
    const std::vector<gene_order> orders = generated(n, 2, 3, n % 2 == 0, 100u + n);
    expect_never_heavier(orders, w, 9);
  }
}

INSTANTIATE_TEST_SUITE_P(WeightSets, ExactNeverHeavier, ::testing::Range(0, kWeightSetCount), weight_set_name);

TEST(ExactFallback, PrimeNodeAboveTheLimitUsesTheWeightedRule) {
  // the root is prime with four children; the weighted method needs three operations
  const gene_order a(std::vector<int>{1, 2, 3, 4}, 0, nullptr, 1);
  const gene_order b(std::vector<int>{2, -4, -1, 3}, 0, nullptr, 1);
  const operation_weights w = weights(1, 1, 1, 1);
  const exact_result searched = exact_scenario(a, b, &w, 4);
  EXPECT_TRUE(searched.proven);
  const exact_result rule = exact_scenario(a, b, &w, 3);
  weighted_scenario::weights ww{0, 0};
  weighted_scenario::unsimplified(a, b, &w, 0, ww);
  EXPECT_EQ(rule.weight, ww[0]);
  EXPECT_LT(searched.weight, rule.weight);
  EXPECT_FALSE(rule.proven);
  // the node's bound comes from the distance table: the searched minimum
  EXPECT_EQ(rule.lower_bound, searched.weight);
  gene_order reached = a;
  rule.scenario->apply(reached);
  EXPECT_EQ(reached, b);
}

TEST(ExactFallback, NegativeOrUndefinedWeightsAreNotSearched) {
  const gene_order a(std::vector<int>{1, 2, 3}, 0, nullptr, 1);
  const gene_order b(std::vector<int>{2, 1, 3}, 0, nullptr, 1);
  for (float bad : {-1.0f, NAN}) {
    const operation_weights w = weights(1, bad, 1, 1);
    const exact_result r = exact_scenario(a, b, &w);
    EXPECT_FALSE(r.proven);
    EXPECT_TRUE(std::isnan(r.lower_bound));
    gene_order reached = a;
    r.scenario->apply(reached);
    EXPECT_EQ(reached, b);
  }
}

// A random node for a test: the target arrangement of its children and their costs.
struct node_case {
  int trial = 0;
  std::vector<int> goal;
  std::vector<exact::child_cost> child;
};
// The random nodes of a test per weight set. A test draws them once per process, for all
// weight sets in their order from one random sequence, so that the test of each weight set
// checks the very nodes it checked when one test looped over the weight sets.
using node_cases = std::array<std::vector<node_case>, kWeightSetCount>;

// Nodes of `lo` to `hi` children, `trials` of each size per weight set, drawn from one sequence
// seeded with `seed`: the target arrangement shuffled, then every child's two costs (zero
// unless) set by `costs(rng, weights, trial, child_cost)`.
template <class Costs>
node_cases shuffled_nodes(unsigned seed, int lo, int hi, int trials, Costs costs) {
  node_cases out;
  std::mt19937 rng(seed);
  for (int i = 0; i < kWeightSetCount; ++i) {
    for (int c = lo; c <= hi; ++c) {
      for (int trial = 0; trial < trials; ++trial) {
        node_case nc{trial, std::vector<int>(c), std::vector<exact::child_cost>(c, {0, 0})};
        for (int k = 0; k < c; ++k) nc.goal[k] = k;
        std::shuffle(nc.goal.begin(), nc.goal.end(), rng);
        for (auto& cc : nc.child) costs(rng, kWeightSets[i], trial, cc);
        out[i].push_back(std::move(nc));
      }
    }
  }
  return out;
}

// The restriction bound on subsets smaller than the node, against the node's minimum from
// the distance table: random arrangements of 6 and 7 children whose costs make them fixed,
// orientation-free or in between, under every weight set; every subset, and a local search.
using NodeLowerBound = PerWeightSet;

TEST_P(NodeLowerBound, AtMostTheNodeMinimum) {
  static const node_cases drawn =
      shuffled_nodes(11, 6, 7, 30, [](std::mt19937& rng, const operation_weights& w, int, exact::child_cost& cc) {
        const float pick[] = {0, w.inversion, 0.5f * w.inversion, 2 * w.inversion};
        cc = {pick[rng() % 4], pick[rng() % 4]};
      });
  const operation_weights& w = kWeightSets[GetParam()];
  for (const node_case& nc : drawn[GetParam()]) {
    const std::vector<int>& goal = nc.goal;
    const std::vector<exact::child_cost>& child = nc.child;
    const int c = static_cast<int>(goal.size());
    exact::prime_solution sol;
    ASSERT_TRUE(exact::solve_node(goal, child, w, 0, sol));
    const auto whole = exact::node_lower_bound(goal, child, w);
    for (int o = 0; o < 2; ++o) EXPECT_EQ(whole[o], sol.weight[o]);
    for (int size = 3; size < c; ++size) {
      for (long long all_up_to : {0LL, 100000LL}) {
        const auto lb = exact::node_lower_bound(goal, child, w, {size, all_up_to});
        for (int o = 0; o < 2; ++o) EXPECT_LE(lb[o], sol.weight[o]) << "c " << c << " size " << size;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WeightSets, NodeLowerBound, ::testing::Range(0, kWeightSetCount), weight_set_name);

// Nodes of eight children by the unit table: arrangements one or two random operations from
// the source (one of the cheapest unless all weights are equal), children fixed, free or in
// between. The table's operations, applied, reach the goal at the table's weight, which lies
// between the restriction bound on seven children (the other tables) and the weight of the
// operations that made the arrangement; with free children, one cheapest operation is exact.
// Equal weights, and weights in half units (each set builds its own table).
const int kUnitTableWeightSets[] = {0, 3};

using UnitTable = PerWeightSet;

TEST_P(UnitTable, EightChildrenBetweenTheirBounds) {
  const int c = exact::unit_table_children;
  const auto& ops = exact::quotient_ops(c);
  struct unit_case {
    node_case node;
    int steps = 1;
    float made = 0;
  };
  static const std::array<std::vector<unit_case>, kWeightSetCount> drawn = [&] {
    std::array<std::vector<unit_case>, kWeightSetCount> out;
    std::mt19937 rng(5);
    for (int i : kUnitTableWeightSets) {
      const operation_weights& w = kWeightSets[i];
      const bool equal = w.inversion == w.transposition && w.transposition == w.inverse_transposition &&
                         w.inverse_transposition == w.tdrl;
      const float cheapest = std::min({w.inversion, exchange_weight(w), w.inverse_transposition, w.tdrl});
      for (int trial = 0; trial < 8; ++trial) {
        unit_case uc{{trial, std::vector<int>(c), std::vector<exact::child_cost>(c, {0, 0})}, 1 + trial % 2, 0};
        std::vector<int>& goal = uc.node.goal;
        for (int k = 0; k < c; ++k) goal[k] = k;
        for (int step = 0; step < uc.steps; ++step) {
          const exact::quotient_op* pick = &ops[rng() % ops.size()];
          while (!equal && op_weight(w, *pick) != cheapest) pick = &ops[rng() % ops.size()];
          std::vector<int> next(c);
          for (int q = 0; q < c; ++q) next[q] = goal[pick->src[q]];
          goal = next;
          uc.made = uc.made + op_weight(w, *pick);
        }
        if (trial % 4 >= 2) {
          for (auto& cc : uc.node.child) {
            const float pick[] = {0, w.inversion, 0.5f * w.inversion};
            cc = {pick[rng() % 3], pick[rng() % 3]};
          }
        }
        out[i].push_back(std::move(uc));
      }
    }
    return out;
  }();
  const operation_weights& w = kWeightSets[GetParam()];
  const float cheapest = std::min({w.inversion, exchange_weight(w), w.inverse_transposition, w.tdrl});
  for (const unit_case& uc : drawn[GetParam()]) {
    const std::vector<int>& goal = uc.node.goal;
    const std::vector<exact::child_cost>& child = uc.node.child;
    const int steps = uc.steps;
    const float made = uc.made;
    const bool free_children = uc.node.trial % 4 < 2;
    SCOPED_TRACE("trial " + std::to_string(uc.node.trial));
    std::vector<int> source(c);
    for (int k = 0; k < c; ++k) source[k] = k;
    if (goal == source) continue;
    exact::prime_solution table;
    ASSERT_TRUE(exact::solve_node(goal, child, w, 0, table));
    const auto lower = exact::node_lower_bound(goal, child, w, {exact::table_children, 100000});
    float least_child = 0;
    for (const auto& cc : child) least_child = least_child + std::min(cc[0], cc[1]);
    if (free_children) {
      EXPECT_LE(table.weight[0], made);
      if (steps == 1) {
        EXPECT_EQ(table.weight[0], made);
      }
    }
    for (int o = 0; o < 2; ++o) {
      EXPECT_LE(lower[o], table.weight[o]);
      EXPECT_GE(table.weight[o], least_child + cheapest);
      // replay: positions hold source children, flips counted per child
      std::vector<int> at = source;
      std::vector<int> flipped(c, 0);
      float total = 0;
      for (std::uint16_t k : table.ops[o]) {
        std::vector<int> next(c);
        for (int q = 0; q < c; ++q) {
          next[q] = at[ops[k].src[q]];
          if ((ops[k].flip >> q) & 1u) flipped[next[q]] ^= 1;
        }
        at = next;
        total = total + op_weight(w, ops[k]);
      }
      std::vector<int> want = goal;
      if (o == 1) std::reverse(want.begin(), want.end());
      EXPECT_EQ(at, want);
      for (int k = 0; k < c; ++k) {
        EXPECT_EQ(table.orient[o][k], o ^ flipped[k]);
        total = total + child[k][table.orient[o][k]];
      }
      EXPECT_EQ(total, table.weight[o]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WeightSets, UnitTable, ::testing::ValuesIn(kUnitTableWeightSets), weight_set_name);

// Replays a node's searched operations from the source arrangement: they reach the end
// arrangement g with every child in the orientation given, at the weight given.
void check_replay(const std::vector<exact::quotient_op>& ops, const std::vector<std::uint8_t>& orient,
                  const std::vector<int>& g, int o, const std::vector<exact::child_cost>& child,
                  const operation_weights& w, float weight) {
  const int c = static_cast<int>(g.size());
  std::vector<int> at(c);
  for (int k = 0; k < c; ++k) at[k] = k;
  std::vector<int> flipped(c, 0);
  float total = 0;
  for (const exact::quotient_op& op : ops) {
    std::vector<int> next(c);
    for (int q = 0; q < c; ++q) {
      next[q] = at[op.src[q]];
      if ((op.flip >> q) & 1u) flipped[next[q]] ^= 1;
    }
    at = next;
    total = total + op_weight(w, op);
  }
  EXPECT_EQ(at, g);
  for (int k = 0; k < c; ++k) {
    EXPECT_EQ(orient[k], o ^ flipped[k]);
    total = total + child[k][orient[k]];
  }
  EXPECT_EQ(total, weight);
}

// The SAT search on nodes the distance tables answer: random arrangements of 5 to 7 children,
// fixed, orientation-free or in between, under every weight set. Descending from a weight
// above the minimum it reaches the table's minimum and proves it; its operations, replayed,
// reach the end arrangement at the weight it gives. From the minimum itself it finds nothing
// lighter and proves it; a known lower bound ends the descent without a refutation.
using SatSearch = PerWeightSet;

TEST_P(SatSearch, DescendsToTheTableMinimum) {
  static const node_cases drawn =
      shuffled_nodes(17, 5, 7, 4, [](std::mt19937& rng, const operation_weights& w, int trial, exact::child_cost& cc) {
        const float pick[] = {0, w.inversion, w.inversion + w.transposition, 2 * w.inversion};
        if (trial % 2 == 1) cc = {pick[rng() % 4], pick[rng() % 4]};
      });
  const operation_weights& w = kWeightSets[GetParam()];
  const float cheapest = std::min({w.inversion, exchange_weight(w), w.inverse_transposition, w.tdrl});
  for (const node_case& nc : drawn[GetParam()]) {
    const std::vector<int>& goal = nc.goal;
    const std::vector<exact::child_cost>& child = nc.child;
    const int c = static_cast<int>(goal.size());
    exact::prime_solution table;
    ASSERT_TRUE(exact::solve_node(goal, child, w, 0, table));
    for (int o = 0; o < 2; ++o) {
      SCOPED_TRACE("c " + std::to_string(c) + " trial " + std::to_string(nc.trial) + " o " + std::to_string(o));
      std::vector<int> g = goal;
      if (o == 1) std::reverse(g.begin(), g.end());
      const float minimum = table.weight[o];
      const exact::sat_outcome r = exact::sat_descend(g, o, child, w, minimum + 2 * cheapest, 0, 1000000);
      ASSERT_TRUE(r.lighter);
      EXPECT_TRUE(r.minimal);
      EXPECT_EQ(r.weight, minimum);
      check_replay(r.ops, r.orient, g, o, child, w, r.weight);
      const exact::sat_outcome at_minimum = exact::sat_descend(g, o, child, w, minimum, 0, 1000000);
      EXPECT_FALSE(at_minimum.lighter);
      EXPECT_TRUE(at_minimum.minimal);
      const exact::sat_outcome to_bound = exact::sat_descend(g, o, child, w, minimum + cheapest, minimum, 1000000);
      EXPECT_TRUE(to_bound.lighter);
      EXPECT_TRUE(to_bound.minimal);
      EXPECT_EQ(to_bound.weight, minimum);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WeightSets, SatSearch, ::testing::Range(0, kWeightSetCount), weight_set_name);

// Nodes of nine children sent past the best-first search (no budget) to the bound and SAT
// searches: every proven weight equals the best-first search's proven one, and every bound
// stays at most the weight the best-first search proves; no scenario is heavier than the
// weighted method's.
using LargeNodeSearch = PerWeightSet;

TEST_P(LargeNodeSearch, NineChildrenAgreeWithTheBestFirstSearch) {
  const std::vector<gene_order> orders = generated(9, 3, 3, false, 901u);
  const operation_weights& w = kWeightSets[GetParam()];
  for (const gene_order& a : orders) {
    for (const gene_order& b : orders) {
      if (&a == &b) continue;
      SCOPED_TRACE(text(a) + " -> " + text(b));
      const exact_result searched = exact_scenario(a, b, &w, 9, 100000, 0);
      const exact_result sat = exact_scenario(a, b, &w, 9, 0, 100);
      check_scenario(a, b, w, sat);
      weighted_scenario::weights ww{0, 0};
      weighted_scenario::unsimplified(a, b, &w, 0, ww);
      EXPECT_LE(sat.weight, ww[0]);
      if (!searched.proven) continue;
      EXPECT_LE(sat.lower_bound, searched.weight);
      if (sat.proven) {
        EXPECT_EQ(sat.weight, searched.weight);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WeightSets, LargeNodeSearch, ::testing::Range(0, kWeightSetCount), weight_set_name);

// The bound search on nodes of nine children, which the best-first search solves exactly:
// arrangements three random operations from the source, children fixed or free, under every
// weight set. At the minimum it
// finds a scenario of exactly that weight, which replayed reaches the end arrangement at that
// weight; one quantum below it runs through and finds none.
using BoundSearch = PerWeightSet;

TEST_P(BoundSearch, NineChildrenMeetTheBestFirstMinimum) {
  const int c = 9;
  const auto& ops = exact::quotient_ops(c);
  static const node_cases drawn = [&] {
    node_cases out;
    std::mt19937 rng(29);
    for (int i = 0; i < kWeightSetCount; ++i) {
      const operation_weights& w = kWeightSets[i];
      for (int trial = 0; trial < 4; ++trial) {
        node_case nc{trial, std::vector<int>(c), std::vector<exact::child_cost>(c, {0, w.inversion})};
        for (int k = 0; k < c; ++k) nc.goal[k] = k;
        for (int step = 0; step < 3; ++step) {
          const exact::quotient_op& op = ops[rng() % ops.size()];
          std::vector<int> next(c);
          for (int q = 0; q < c; ++q) next[q] = nc.goal[op.src[q]];
          nc.goal = next;
        }
        if (trial % 2 == 1) {
          const float pick[] = {0, w.inversion, w.inversion + w.transposition, 2 * w.inversion};
          for (auto& cc : nc.child) cc = {pick[rng() % 4], pick[rng() % 4]};
        }
        out[i].push_back(std::move(nc));
      }
    }
    return out;
  }();
  const operation_weights& w = kWeightSets[GetParam()];
  float quantum = 0;
  ASSERT_TRUE(exact::weight_quantum(w, quantum));
  for (const node_case& nc : drawn[GetParam()]) {
    const std::vector<int>& goal = nc.goal;
    const std::vector<exact::child_cost>& child = nc.child;
    exact::prime_solution best;
    ASSERT_TRUE(exact::solve_node(goal, child, w, 1000000, best));
    for (int o = 0; o < 2; ++o) {
      SCOPED_TRACE("trial " + std::to_string(nc.trial) + " o " + std::to_string(o));
      std::vector<int> g = goal;
      if (o == 1) std::reverse(g.begin(), g.end());
      const float minimum = best.weight[o];
      const exact::bound_outcome r = exact::search_to_bound(g, o, child, w, minimum, 100000000);
      ASSERT_TRUE(r.found);
      EXPECT_EQ(r.weight, minimum);
      check_replay(r.ops, r.orient, g, o, child, w, r.weight);
      if (minimum >= quantum) {
        const exact::bound_outcome below = exact::search_to_bound(g, o, child, w, minimum - quantum, 100000000);
        EXPECT_FALSE(below.found);
        EXPECT_TRUE(below.exhausted);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WeightSets, BoundSearch, ::testing::Range(0, kWeightSetCount), weight_set_name);

struct TextCase {
  const char* label;
  std::vector<int> from, to;
  operation_weights w;
  float weight;
  const char* expected;
};

const TextCase kTextCases[] = {
    {"equal orders: the empty scenario", {1, 2, 3}, {1, 2, 3}, {1, 1, 1, 1}, 0, "alternative(\nEmpty\n,) complete=1\n"},
    {"exchange of two genes as the cheaper TDRL", {1, 2, 3}, {2, 1, 3}, {1, 1, 1, 0.5f}, 0.5f,
     "alternative(\n\tordered[\n\t\ttdrl(2 ,1 ,)\n\t] complete=1\n,) complete=1\n"},
    {"exchange of two genes as a transposition on equal weights", {1, 2, 3}, {2, 1, 3}, {1, 1, 1, 1}, 1,
     "alternative(\n\tordered[\n\t\ttransposition(1 ,2 ,)\n\t] complete=1\n,) complete=1\n"},
    // the weighted method needs three operations here
    {"prime node sorted by two inverse transpositions", {1, 2, 3, 4}, {2, -4, -1, 3}, {1, 1, 1, 1}, 2,
     "alternative(\n\tordered[\n\t\tinverse transposition(4 ,3 ,)\n,\t\tinverse transposition(1 ,2 4 ,)\n"
     "\t] complete=1\n,) complete=1\n"},
    {"children sorted before their parent", {1, 2, 3, 4, 5, 6}, {4, 6, 2, 1, 5, 3}, {1, 1, 1, 1}, 3,
     "alternative(\n\tordered[\n\t\ttransposition(1 ,2 ,)\n,\t\ttransposition(3 ,4 5 ,)\n,\t\ttdrl(4 6 ,1 2 3 5 ,)\n"
     "\t] complete=1\n,) complete=1\n"},
};

TEST(ExactText, OperationsInApplicationOrder) {
  for (const TextCase& tc : kTextCases) {
    SCOPED_TRACE(tc.label);
    const gene_order a(tc.from, 0, nullptr, 1), b(tc.to, 0, nullptr, 1);
    const operation_weights& w = tc.w;
    const exact_result r = exact_scenario(a, b, &w);
    EXPECT_TRUE(r.proven);
    EXPECT_EQ(r.weight, tc.weight);
    std::ostringstream s;
    s << *r.scenario;
    EXPECT_EQ(s.str(), tc.expected);
  }
}

}  // namespace
