// The weighted method over the readings of two circular gene orders: a pair one operation
// apart on the circle gets that one operation, and the scenario is the same whatever gene
// either order starts with and on either strand, also when read from the first-named gene alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "methods/circular_readings.h"
#include "tables/counts.h"

namespace {

std::vector<std::string> gene_names(int n) {
  std::vector<std::string> names{""};
  for (int k = 1; k <= n; ++k) names.push_back("g" + std::string(k < 10 ? "0" : "") + std::to_string(k));
  return names;
}

std::vector<std::string> names = gene_names(12);

// The circular order `genes` written from its k-th gene, reflected when `reflect`.
gene_order written(std::vector<int> genes, std::size_t k, bool reflect) {
  std::rotate(genes.begin(), genes.begin() + static_cast<long>(k % genes.size()), genes.end());
  if (reflect) {
    std::reverse(genes.begin(), genes.end());
    for (int& x : genes) x = -x;
  }
  gene_order g(genes, 1, &names, 0);
  g.set_gene_names(&names);
  return g;
}

// The operations of the scenario, each as its type and its genes as sets.
std::multiset<std::string> operations_of(const operation& scen, const operation_weights& w) {
  std::vector<operation_entry> ops;
  list_operations(scen, &w, ops);
  std::multiset<std::string> out;
  for (const operation_entry& e : ops) {
    std::vector<std::string> blocks;
    std::size_t at = 0;
    while (at <= e.genes.size()) {
      std::size_t end = e.genes.find(", ", at);
      if (end == std::string::npos) end = e.genes.size();
      std::vector<std::string> genes;
      std::string block = e.genes.substr(at, end - at), g;
      for (std::size_t i = 0; i <= block.size(); ++i) {
        if (i == block.size() || block[i] == ' ') {
          if (!g.empty()) genes.push_back(g);
          g.clear();
        } else {
          g += block[i];
        }
      }
      std::sort(genes.begin(), genes.end());
      std::string joined;
      for (const std::string& x : genes) joined += x + ' ';
      blocks.push_back(joined);
      at = end + 2;
    }
    std::sort(blocks.begin(), blocks.end());
    std::string key = e.type + ':';
    for (const std::string& b : blocks) key += b + '|';
    out.insert(key);
  }
  return out;
}

TEST(CircularReadings, OneOperationOnTheCircleIsOne) {
  const operation_weights w;
  weighted_workspace ws;
  // one operation apart on the circle, two when both are read from gene 1
  const std::vector<int> before{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<int> after{1, -10, -9, -8, -7, -6, -5, -4, -3, -2, -12, -11};
  const gene_order a = written(before, 0, false), b = written(after, 0, false);
  const float from_first_gene = count_operations(weighted_scenario(a, b, &w, ws), &w).weight;
  const circular_reading r = circular_scenario(a, b, &w, ws);
  EXPECT_EQ(count_operations(*r.scenario, &w).weight, 1.0f);
  EXPECT_EQ(from_first_gene, 2.0f);
  gene_order reached = r.source;
  r.scenario->apply(reached);
  EXPECT_EQ(reached, r.target);
}

TEST(CircularReadings, SameScenarioFromEveryGeneAndStrand) {
  const operation_weights w;
  weighted_workspace ws;
  const std::vector<std::pair<std::vector<int>, std::vector<int>>> pairs = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 2, -5, -4, -3, 6, 9, 10, 7, 8, 11, 12}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {12, 1, 2, 3, 8, 9, 4, 5, 6, 7, -11, -10}},
      {{3, -1, 2, 7, 5, 4, 6, 12, 11, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  // narrow: read from the first-named gene alone, as trees of many leaves are
  for (bool narrow : {false, true})
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      const circular_reading base =
          circular_scenario(written(pairs[p].first, 0, false), written(pairs[p].second, 0, false), &w, ws, narrow);
      if (narrow) {
        EXPECT_EQ(base.source[0], 1) << "pair " << p;
      }
      const float weight = count_operations(*base.scenario, &w).weight;
      const std::multiset<std::string> ops = operations_of(*base.scenario, w);
      for (std::size_t k = 0; k < 12; k += 5)
        for (bool reflect : {false, true}) {
          const gene_order a = written(pairs[p].first, k, reflect), b = written(pairs[p].second, 7 * k + 3, !reflect);
          const circular_reading r = circular_scenario(a, b, &w, ws, narrow);
          EXPECT_EQ(count_operations(*r.scenario, &w).weight, weight) << "pair " << p << " from " << k;
          EXPECT_EQ(operations_of(*r.scenario, w), ops) << "pair " << p << " from " << k;
          EXPECT_EQ(r.source.genes(), base.source.genes()) << "pair " << p << " from " << k;  // the same reading
          gene_order reached = r.source;
          r.scenario->apply(reached);
          EXPECT_EQ(reached, r.target) << "pair " << p;
        }
    }
}

}  // namespace
