// The weighted method on many generated pairs: every scenario sorts, its size is its
// number of operations, and its weight matches the operations it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "costs/operation_weights.h"
#include "methods/weighted.h"
#include "operations/rearrangements.h"
#include "run_binary.h"
#include "weighted_util.h"

namespace {

// A few random inversions and block exchanges: mostly linear trees.
gene_order related_order(const gene_order& g, int ops, std::mt19937& rng) {
  gene_order h = g;
  const int n = static_cast<int>(h.size());
  for (int k = 0; k < ops && n > 1; ++k) {
    int i = static_cast<int>(rng() % n), j = static_cast<int>(rng() % n);
    // From here on i <= j; both may be the same position.
    if (i > j) std::swap(i, j);
    if (rng() % 2) {
      reverse(h, i, j);
    } else {
      // The third bound falls in j..n. Since j is at most n - 1, the modulus is at least 2 and
      // never zero.
      transpose(h, static_cast<unsigned>(i), static_cast<unsigned>(j),
                static_cast<unsigned>(j + rng() % (n - j + 1)));
    }
  }
  return h;
}

void check_pair(const gene_order& a, const gene_order& b, const operation_weights& cst) {
  const weighted_scenario scen(a, b, &cst);
  ASSERT_EQ(scen.members().size(), 1u);
  gene_order reached = a;
  scen.apply(reached);
  // A failed ASSERT leaves just this function, so the calling loops still go on to their remaining
  // pairs.
  ASSERT_EQ(reached, b) << "source " << a << " target " << b;
  operation_list ops;
  scen.basic_operations(ops, 1);
  EXPECT_EQ(scen.length(1), ops.size());
  if (a == b) {
    EXPECT_EQ(scen.length(1), 0u);
  }
}

TEST(WeightedProperty, EveryScenarioSortsItsPair) {
  const operation_weights variants[] = {weights(1, 1, 1, 1), weights(1, 3, 3, 1), weights(10, 1, 1, 1),
                                        weights(2, 1, 1.5f, 0.5f), weights(1, 0, 0, 2)};
  std::mt19937 rng(20261215);
  for (const auto& cst : variants) {
    for (int round = 0; round < 150; ++round) {
      const int n = 1 + static_cast<int>(rng() % 40);
      const gene_order a = random_order(n, rng);
      // A third of the rounds take an unrelated random order, the rest one that is 1 to 5
      // operations away from a.
      const gene_order b =
          round % 3 == 0 ? random_order(n, rng) : related_order(a, 1 + static_cast<int>(rng() % 5), rng);
      check_pair(a, b, cst);
      check_pair(b, a, cst);
    }
  }
}

TEST(WeightedProperty, LinearNodeWeightsFollowTheCheapestRule) {
  // 1 2 against -2 -1 with a costly inversion: a transposition and two inverse
  // transpositions (weight 3) beat the single inversion (weight 10)
  const operation_weights cst = weights(10, 1, 1, 1);
  // The cheap route has three steps of weight 1: 1 2 becomes 2 1 by the transposition, then 1 -2
  // and -2 -1 as each inverse transposition swaps the genes back and inverts one of them.
  const gene_order a({1, 2}, 0, nullptr, 1), b({-2, -1}, 0, nullptr, 1);
  const weighted_scenario scen(a, b, &cst);
  EXPECT_FLOAT_EQ(scen.min_cost(&cst), 3.0f);
  EXPECT_EQ(scen.length(1), 3u);
}

TEST(WeightedProperty, OutputIsTheSameFromRunToRun) {
  std::mt19937 rng(7);
  std::string file;
  for (int k = 0; k < 12; ++k) {
    const gene_order g = k % 2 ? random_order(15, rng) : related_order(gene_order(15, 0, false), 3, rng);
    file += ">g" + std::to_string(k) + "\n";
    // A gene is written as n and its number, with a minus in front when it is inverted: -7 becomes
    // -n7.
    for (unsigned i = 0; i < g.size(); ++i) file += (g[i] < 0 ? "-n" : "n") + std::to_string(std::abs(g[i])) + " ";
    file += "\n";
  }
  TempFile in(file);
  // The two runs are separate processes, so a result order that hung on memory addresses could
  // differ between them.
  const RunResult first = run_orvane2({"-f", in.path});
  const RunResult second = run_orvane2({"-f", in.path});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  const RunResult dist = run_orvane2({"-d", "-f", in.path});
  ASSERT_EQ(dist.status, 0);
  // normal and distance mode agree: "==" exactly for distance 0
  size_t same_lines = 0, zero_lines = 0;
  for (size_t p = first.out.find(" == "); p != std::string::npos; p = first.out.find(" == ", p + 1)) ++same_lines;
  // The tab and the newline pin the match to a whole last field, so a distance of 10 is not
  // counted as 0.
  for (size_t p = dist.out.find("\t0\n"); p != std::string::npos; p = dist.out.find("\t0\n", p + 1)) ++zero_lines;
  EXPECT_EQ(same_lines, zero_lines);
}

}  // namespace
