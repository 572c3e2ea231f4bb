// Deep strong interval trees: a chain of linear nodes, one level per gene, worked on a
// thread with a small stack.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <sstream>
#include <vector>

#include "intervals/strong_intervals.h"
#include "methods/weighted.h"
#include "operations/basic.h"
#include "small_stack.h"
#include "weighted_util.h"

namespace {

constexpr std::size_t kSmallStack = 256 * 1024;

// 1 2 ... n, and the order built from 1 by putting each next gene k at the right end when k
// is odd and at the left end when k is even (... 4 2 1 3 5 ...): every prefix 1..k is a
// strong interval, so the tree of the pair is a chain of n - 1 linear nodes.
std::pair<gene_order, gene_order> chain_pair(int n) {
  std::vector<int> id, chain;
  for (int k = 1; k <= n; ++k) id.push_back(k);
  for (int k = n - (n % 2); k >= 2; k -= 2) chain.push_back(k);
  for (int k = 1; k <= n; k += 2) chain.push_back(k);
  return {gene_order(id, 0, nullptr, 1), gene_order(chain, 0, nullptr, 1)};
}

TEST(DeepChain, IntervalTreeOfAHundredThousandLevels) {
  const int n = 100000;
  const auto pair = chain_pair(n);
  const gene_order& g1 = pair.first;
  const gene_order& g2 = pair.second;
  run_on_small_stack(kSmallStack, [&] {
    flat_interval_tree t;
    flat_tree(g1, g2, t);
    int depth = 0;
    for (std::size_t v = 0; t[v].kid_count != 0; v = t.kid(v, 0)) {
      ASSERT_EQ(t[v].type, 0);
      ASSERT_EQ(t[v].kid_count, 2u);
      ++depth;
    }
    EXPECT_EQ(depth, n - 1);
    std::size_t inner = 0;
    for (std::size_t v = 0; v < t.size(); ++v) inner += t[v].kid_count != 0 ? 1 : 0;
    EXPECT_EQ(inner, static_cast<size_t>(n - 1));
    EXPECT_EQ(t.size(), static_cast<size_t>(2 * n - 1));
  });
}

// Both ordered pairs of a chain as the pair loop takes them: length, text and application.
// One transposition per even gene: of the genes before it and the gene itself.
TEST(DeepChain, WeightedPairsOnASmallStack) {
  const int n = 3000;
  const auto pair = chain_pair(n);
  const gene_order& g1 = pair.first;
  const gene_order& g2 = pair.second;
  const operation_weights cst = weights(1, 1, 1, 1);
  run_on_small_stack(kSmallStack, [&] {
    for (const auto& [src, tgt] : {std::pair{&g1, &g2}, std::pair{&g2, &g1}}) {
      const weighted_scenario scen(*src, *tgt, &cst);
      EXPECT_EQ(scen.length(1), static_cast<unsigned>(n / 2));
      gene_order reached = *src;
      scen.apply(reached);
      EXPECT_EQ(reached, *tgt);
      std::ostringstream text;
      text << scen;
      EXPECT_GT(text.str().size(), static_cast<size_t>(n));
    }
  });
}

TEST(DeepChain, NestedScenarioReleasedOnASmallStack) {
  run_on_small_stack(kSmallStack, [] {
    const gene_order g(std::vector<int>{1, 2, 3}, 0, nullptr, 1);
    operation_ptr scen = std::make_unique<inversion>(0, 1, g);
    for (int level = 0; level < 200000; ++level) {
      operation_ptr wrap;
      if (level % 3 == 0) {
        auto u = std::make_unique<unordered>();
        u->insert(std::move(scen));
        wrap = std::move(u);
      } else if (level % 3 == 1) {
        auto a = std::make_unique<alternative>();
        a->insert(std::move(scen));
        wrap = std::move(a);
      } else {
        auto s = std::make_unique<ordered>();
        s->push_back(std::move(scen));
        wrap = std::move(s);
      }
      scen = std::move(wrap);
    }
    scen.reset();
    SUCCEED();
  });
}

}  // namespace
