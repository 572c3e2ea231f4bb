// Nodes of many neighbours score only the candidates that keep most of their neighbours'
// adjacencies: the thinning keeps the best of them, and a large star still finds its centre.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "ancestors/ancestors.h"
#include "ancestors/branch_weights.h"
#include "ancestors/wide_nodes.h"

namespace {

gene_order circular(const std::vector<int>& genes) { return gene_order(genes, 1, nullptr, 1); }

TEST(WideNodes, ThinningKeepsTheFirstAndTheMostAdjacentCandidates) {
  const gene_order centre = circular({1, 2, 3, 4, 5, 6, 7, 8});
  order_pool pool(centre);
  const std::uint32_t c = pool.add(centre);
  const std::uint32_t one_off = pool.add_genes({1, 2, -4, -3, 5, 6, 7, 8});    // 2 adjacencies lost
  const std::uint32_t two_off = pool.add_genes({1, -3, -2, 4, 5, -7, -6, 8});  // 4 lost
  const std::uint32_t far = pool.add_genes({1, 5, 2, 6, 3, 7, 4, 8});          // all lost
  const std::vector<std::uint32_t> nb(20, c);
  std::vector<std::uint32_t> cand{far, two_off, one_off, c};
  keep_adjacent_candidates(cand, nb, pool, 2);
  EXPECT_EQ(cand, (std::vector<std::uint32_t>{far, one_off, c}));
  std::vector<std::uint32_t> few{far, two_off};
  keep_adjacent_candidates(few, nb, pool, 2);
  EXPECT_EQ(few, (std::vector<std::uint32_t>{far, two_off}));  // nothing to leave out
}

TEST(WideNodes, LargeStarFindsItsCentre) {
  // 600 leaves under one node, each one inversion away from the centre, which no leaf has
  std::mt19937 rng(5);
  std::vector<int> ident(20);
  for (int k = 0; k < 20; ++k) ident[static_cast<std::size_t>(k)] = k + 1;
  const gene_order centre = circular(ident);
  phylo_tree t;
  t.parent = {-1};
  t.children.resize(1);
  std::vector<gene_order> orders(1);
  int changed = 0;
  for (int v = 1; v <= 600; ++v) {
    std::vector<int> g = ident;
    {
      const int a = 1 + static_cast<int>(rng() % 17), len = 2 + static_cast<int>(rng() % 2);
      std::reverse(g.begin() + a, g.begin() + a + len);
      for (int k = a; k < a + len; ++k) g[static_cast<std::size_t>(k)] = -g[static_cast<std::size_t>(k)];
      ++changed;
    }
    orders.push_back(circular(g));
    t.parent.push_back(0);
    t.children[0].push_back(v);
    t.children.emplace_back();
  }
  t.label.resize(t.parent.size());
  t.length.assign(t.parent.size(), NAN);
  std::vector<const gene_order*> leaf(t.size(), nullptr);
  for (std::size_t v = 1; v < t.size(); ++v) leaf[v] = &orders[v];
  const operation_weights w;
  ancestor_settings s;
  s.weights = &w;
  s.threads = 2;
  const ancestor_labelling r = infer_ancestors(t, leaf, s);
  EXPECT_EQ(r.orders[r.chosen[0]], centre);
  EXPECT_EQ(r.total_weight, changed);
}

}  // namespace
