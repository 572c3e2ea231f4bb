// The search against every labelling of tiny trees: with 5 genes every circular order of each
// inner node (small parsimony over all 384 of them, written here apart from the search's), with
// 6 genes every one of the 3,840 orders at the centre of a star. The search must find no
// labelling lighter than its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ancestors/ancestors.h"
#include "methods/circular_readings.h"
#include "tables/counts.h"
#include "tree_of.h"

namespace {

const operation_weights unit_weights;
const operation_weights heavy_tdrl{1.0f, 1.0f, 1.0f, 2.5f};

// Every circular signed order of n genes read from gene 1 on its forward strand.
std::vector<gene_order> every_order(int n) {
  std::vector<gene_order> all;
  std::vector<int> rest(static_cast<std::size_t>(n - 1));
  std::iota(rest.begin(), rest.end(), 2);
  do {
    for (unsigned signs = 0; signs < (1u << (n - 1)); ++signs) {
      std::vector<int> g{1};
      for (std::size_t k = 0; k < rest.size(); ++k) g.push_back((signs >> k & 1u) != 0 ? -rest[k] : rest[k]);
      all.emplace_back(g, 1, nullptr, 1);
    }
  } while (std::next_permutation(rest.begin(), rest.end()));
  return all;
}

float branch_weight(const gene_order& a, const gene_order& b, const operation_weights& w, weighted_workspace& ws) {
  if (a == b) return 0;
  return count_operations(*circular_scenario(a, b, &w, ws).scenario, &w).weight;
}

// The weights of every ordered pair of `all`, row a, column b.
std::vector<float> all_weights(const std::vector<gene_order>& all, const operation_weights& w) {
  weighted_workspace ws;
  std::vector<float> table(all.size() * all.size());
  for (std::size_t a = 0; a < all.size(); ++a)
    for (std::size_t b = 0; b < all.size(); ++b) table[a * all.size() + b] = branch_weight(all[a], all[b], w, ws);
  return table;
}

// A random rooted tree of `leaves` leaves in pre-order (parents), binary unless `star`.
std::vector<int> random_tree(int leaves, bool star, std::mt19937& rng) {
  if (star) {
    std::vector<int> parents{-1};
    for (int k = 0; k < leaves; ++k) parents.push_back(0);
    return parents;
  }
  std::vector<std::vector<int>> kids(1);
  std::vector<int> open{0};
  while (static_cast<int>(open.size()) < leaves) {
    const std::size_t pick = rng() % open.size();
    const int v = open[pick], a = static_cast<int>(kids.size());
    kids.resize(kids.size() + 2);
    kids[static_cast<std::size_t>(v)] = {a, a + 1};
    open[pick] = a;
    open.push_back(a + 1);
  }
  std::vector<int> parents;
  std::vector<std::pair<int, int>> stack{{0, -1}};
  while (!stack.empty()) {
    const auto [v, p] = stack.back();
    stack.pop_back();
    const int id = static_cast<int>(parents.size());
    parents.push_back(p);
    const auto& k = kids[static_cast<std::size_t>(v)];
    for (auto it = k.rbegin(); it != k.rend(); ++it) stack.emplace_back(*it, id);
  }
  return parents;
}

// One random rearrangement of a circular order: an inversion or a transposition of a block.
gene_order rearranged(const gene_order& g, std::mt19937& rng) {
  std::vector<int> x = g.genes();
  const int n = static_cast<int>(x.size());
  std::rotate(x.begin(), x.begin() + static_cast<long>(rng() % x.size()), x.end());
  const int len = 1 + static_cast<int>(rng() % static_cast<unsigned>(n - 1));
  if (rng() % 2 == 0) {
    std::reverse(x.begin(), x.begin() + len);
    for (int k = 0; k < len; ++k) x[static_cast<std::size_t>(k)] = -x[static_cast<std::size_t>(k)];
  } else {
    std::rotate(x.begin(), x.begin() + 1 + static_cast<long>(rng() % static_cast<unsigned>(len)), x.begin() + len + (len < n ? 1 : 0));
  }
  return gene_order(x, 1, nullptr, 1);
}

struct tiny_case {
  const char* name;
  int genes, trees;
  const operation_weights* weights;
};

class ExhaustiveSearch : public ::testing::TestWithParam<tiny_case> {};

TEST_P(ExhaustiveSearch, NoLabellingIsLighterThanTheSearchs) {
  const tiny_case& c = GetParam();
  const std::vector<gene_order> all = every_order(c.genes);
  std::map<std::vector<int>, std::size_t> index;
  for (std::size_t i = 0; i < all.size(); ++i) index[all[i].genes()] = i;
  // every pair's weight with 5 genes; with 6 only stars, whose centre meets its leaves alone
  const bool stars_only = c.genes > 5;
  const std::vector<float> w = stars_only ? std::vector<float>() : all_weights(all, *c.weights);
  weighted_workspace ws;
  std::mt19937 rng(17u * static_cast<unsigned>(c.genes));
  for (int k = 0; k < c.trees; ++k) {
    const int leaves = 3 + k % 3;
    const bool star = stars_only || k % 4 == 3;
    const phylo_tree t = tree_of(random_tree(leaves, star, rng));
    // leaves a few rearrangements from a random ancestor, or any order at all
    std::vector<gene_order> orders(t.size());
    const gene_order root = all[rng() % all.size()];
    for (std::size_t v = 0; v < t.size(); ++v) {
      if (!t.is_leaf(static_cast<int>(v))) continue;
      if (k % 5 == 4) {
        orders[v] = all[rng() % all.size()];
      } else {
        orders[v] = root;
        for (unsigned e = rng() % 3; e > 0; --e) orders[v] = rearranged(orders[v], rng);
      }
    }
    std::vector<const gene_order*> leaf(t.size(), nullptr);
    for (std::size_t v = 0; v < t.size(); ++v)
      if (t.is_leaf(static_cast<int>(v))) leaf[v] = &orders[v];
    ancestor_settings s;
    s.weights = c.weights;
    const ancestor_labelling r = infer_ancestors(t, leaf, s);

    double lightest = std::numeric_limits<double>::infinity();
    if (star) {
      for (const gene_order& x : all) {
        double sum = 0;
        for (int ch : t.children[0]) sum += branch_weight(x, orders[static_cast<std::size_t>(ch)], *c.weights, ws);
        lightest = std::min(lightest, sum);
      }
    } else {
      // least weight below every node per order of it, children before parents
      const std::size_t m = all.size();
      std::vector<std::vector<double>> below(t.size());
      for (std::size_t v = t.size(); v-- > 0;) {
        if (t.is_leaf(static_cast<int>(v))) continue;
        below[v].assign(m, 0.0);
        for (int ch : t.children[v]) {
          const std::size_t cv = static_cast<std::size_t>(ch);
          for (std::size_t x = 0; x < m; ++x) {
            if (t.is_leaf(ch)) {
              below[v][x] += w[x * m + index.at(orders[cv].genes())];
              continue;
            }
            double best = std::numeric_limits<double>::infinity();
            for (std::size_t y = 0; y < m; ++y) best = std::min(best, w[x * m + y] + below[cv][y]);
            below[v][x] += best;
          }
        }
      }
      lightest = *std::min_element(below[0].begin(), below[0].end());
    }
    EXPECT_LE(r.total_weight, lightest + 1e-6) << "tree " << k << " of " << leaves << " leaves";
    EXPECT_GE(r.total_weight, lightest - 1e-6) << "tree " << k << ": lighter than every labelling";
  }
}

INSTANTIATE_TEST_SUITE_P(Tiny, ExhaustiveSearch,
                         ::testing::Values(tiny_case{"five_genes", 5, 40, &unit_weights},
                                           tiny_case{"five_genes_heavy_tdrl", 5, 20, &heavy_tdrl},
                                           tiny_case{"six_genes_stars", 6, 12, &unit_weights}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
