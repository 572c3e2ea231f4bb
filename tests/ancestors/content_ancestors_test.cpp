// Ancestors over leaves of different gene content: the ancestral content by per-gene parsimony,
// orders projected onto a content, and a small simulation with losses and gains whose content
// and orders the search must recover (fixed seed, floors on the shares found right).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ancestors/ancestors.h"
#include "ancestors/gene_content.h"
#include "methods/content_change.h"
#include "tables/counts.h"
#include "tree_of.h"

namespace {

struct content_case {
  const char* name;
  double gain;
  std::vector<gene_set> expected;  // inner nodes 0, 1, 4 of ((a, b), (c, d))
};

// ((a, b)1, (c, d)4)0 with a, b at nodes 2, 3 and c, d at 5, 6: gene 4 in a and b only, gene 5
// in a, b and c.
TEST(AncestralContent, GainPricedAboveLoss) {
  const phylo_tree t = tree_of({-1, 0, 1, 1, 0, 4, 4});
  const gene_order a({1, 2, 3, 4, 5}, 1, nullptr, 1), b({1, 2, 4, 3, 5}, 1, nullptr, 1), c({1, 5, 2, 3}, 1, nullptr, 1),
      d({1, 2, 3}, 1, nullptr, 1);
  const std::vector<const gene_order*> leaf = {nullptr, nullptr, &a, &b, nullptr, &c, &d};
  const content_case cases[] = {
      // gain 2: both genes at the root, 4 lost on the branch to (c, d), 5 on the one to d
      {"gain_2", 2, {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 5}}},
      // gain 0.5: 4 gained once into (a, b); 5 gained twice ties with one loss, and the root
      // holds a gene only where that is lighter
      {"gain_half", 0.5, {{1, 2, 3}, {1, 2, 3, 4, 5}, {1, 2, 3}}},
  };
  for (const content_case& k : cases) {
    const std::vector<gene_set> got = ancestral_content(t, leaf, 1, k.gain);
    EXPECT_EQ(got[0], k.expected[0]) << k.name;
    EXPECT_EQ(got[1], k.expected[1]) << k.name;
    EXPECT_EQ(got[4], k.expected[2]) << k.name;
    EXPECT_EQ(got[2], (gene_set{1, 2, 3, 4, 5})) << k.name;  // leaves keep their own
  }
  EXPECT_EQ(content_changes(t, ancestral_content(t, leaf, 1, 2)), 2u);
}

TEST(ProjectedOrder, GenesPlacedWhereTheReferencePutsThem) {
  struct projection {
    std::vector<int> order;
    gene_set content;
    std::vector<int> reference;
    std::vector<int> expected;
  };
  const projection cases[] = {
      // a run of missing genes after its anchor, in the reference's order
      {{1, 2, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      // the anchor read on the other strand: the run reversed and inverted before it
      {{1, -5, -2, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, -5, -4, -3, -2, 6}},
      // genes the content lacks removed, one added
      {{1, 2, 3, 4}, {1, 3, 4, 7}, {1, 7, 3, 4}, {1, 7, 3, 4}},
  };
  for (const projection& p : cases) {
    const std::vector<const std::vector<int>*> refs{&p.reference};
    EXPECT_EQ(projected_order(p.order, p.content, refs, true), p.expected);
  }
}

// A random binary tree of `leaves` leaves in pre-order.
phylo_tree random_tree(int leaves, std::mt19937& rng) {
  std::vector<int> parents{-1};
  std::vector<std::vector<int>> kids(1);
  std::vector<int> open{0};
  while (static_cast<int>(open.size()) < leaves) {
    const std::size_t pick = rng() % open.size();
    const int v = open[pick];
    kids.emplace_back();
    kids.emplace_back();
    kids[static_cast<std::size_t>(v)] = {static_cast<int>(kids.size()) - 2, static_cast<int>(kids.size()) - 1};
    open[pick] = static_cast<int>(kids.size()) - 2;
    open.push_back(static_cast<int>(kids.size()) - 1);
  }
  // renumber in pre-order
  std::vector<int> parent_of;
  std::vector<std::pair<int, int>> stack{{0, -1}};
  while (!stack.empty()) {
    const auto [v, p] = stack.back();
    stack.pop_back();
    const int id = static_cast<int>(parent_of.size());
    parent_of.push_back(p);
    const auto& k = kids[static_cast<std::size_t>(v)];
    for (auto it = k.rbegin(); it != k.rend(); ++it) stack.emplace_back(*it, id);
  }
  return tree_of(parent_of);
}

// 24 leaves, 16 genes: on every branch a few inversions and transpositions, a loss (genes 9..16,
// the "tRNAs", three times as often as the others; gene 1 kept; never regained) and now and
// then the gain of a new gene.
TEST(ContentSimulation, ContentAndOrdersRecovered) {
  std::mt19937 rng(20260105);
  const phylo_tree t = random_tree(24, rng);
  std::vector<std::string> names{""};
  for (int g = 1; g <= 16; ++g) names.push_back("g" + std::to_string(g));
  std::vector<std::vector<int>> truth(t.size());
  for (int g = 1; g <= 16; ++g) truth[0].push_back(g);
  for (std::size_t v = 1; v < t.size(); ++v) {
    std::vector<int>& g = truth[v];
    g = truth[static_cast<std::size_t>(t.parent[v])];
    for (int e = static_cast<int>(rng() % 3); e > 0; --e) {
      const std::size_t i = 1 + rng() % (g.size() - 1), len = 1 + rng() % 3, j = std::min(g.size(), i + len);
      if (rng() % 2 == 0) {
        std::reverse(g.begin() + static_cast<long>(i), g.begin() + static_cast<long>(j));
        for (std::size_t k = i; k < j; ++k) g[k] = -g[k];
      } else if (j < g.size()) {
        std::rotate(g.begin() + static_cast<long>(i), g.begin() + static_cast<long>(j),
                    g.begin() + static_cast<long>(j) + 1);
      }
    }
    if (rng() % 4 == 0 && g.size() > 8) {
      std::vector<double> odds;
      for (int x : g) odds.push_back(std::abs(x) == 1 ? 0 : std::abs(x) > 8 ? 3 : 1);
      g.erase(g.begin() + static_cast<long>(std::discrete_distribution<std::size_t>(odds.begin(), odds.end())(rng)));
    }
    if (rng() % 12 == 0) {
      names.push_back("n" + std::to_string(names.size()));
      g.insert(g.begin() + static_cast<long>(1 + rng() % g.size()), static_cast<int>(names.size()) - 1);
    }
  }
  std::vector<gene_order> orders;
  for (const auto& g : truth) orders.emplace_back(g, 1, &names, 1);
  std::vector<const gene_order*> leaf(t.size(), nullptr);
  for (std::size_t v = 0; v < t.size(); ++v)
    if (t.is_leaf(static_cast<int>(v))) leaf[v] = &orders[v];
  const operation_weights w;
  ancestor_settings s;
  s.weights = &w;
  const ancestor_labelling r = infer_ancestors(t, leaf, s);

  std::size_t inner = 0, content_right = 0, exact = 0;
  weighted_workspace ws;
  for (std::size_t v = 0; v < t.size(); ++v) {
    const gene_order& got = r.orders[r.chosen[v]];
    if (v > 0) {
      // every branch's scenario reaches the child, and its weight is the branch's
      const gene_order& p = r.orders[r.chosen[static_cast<std::size_t>(t.parent[v])]];
      const read_scenario scen = branch_scenario(
          p, got, [&](const gene_order& a, const gene_order& b) { return shared_genes_scenario(a, b, &w, ws); });
      gene_order reached = scen.source;
      scen.scenario->apply(reached);
      EXPECT_EQ(reached, scen.target) << "branch above " << v;
      EXPECT_FLOAT_EQ(static_cast<float>(r.branch_weight[v]),
                      p == got ? 0.0f : count_operations(*scen.scenario, &w).weight);
    }
    if (t.is_leaf(static_cast<int>(v))) continue;
    ++inner;
    std::set<int> a, b;
    for (int x : got.genes()) a.insert(std::abs(x));
    for (int x : orders[v].genes()) b.insert(std::abs(x));
    content_right += a == b;
    exact += got == orders[v];
  }
  EXPECT_GE(static_cast<double>(content_right) / static_cast<double>(inner), 0.95);
  EXPECT_GE(static_cast<double>(exact) / static_cast<double>(inner), 0.70);

  s.threads = 3;
  const ancestor_labelling r3 = infer_ancestors(t, leaf, s);
  EXPECT_EQ(r3.chosen, r.chosen);
  EXPECT_EQ(r3.branch_weight, r.branch_weight);
}

}  // namespace
