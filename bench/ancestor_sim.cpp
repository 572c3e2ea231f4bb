// Ancestral gene orders on simulated phylogenies: a real 37-gene order evolved down random
// binary trees by inversions, transpositions, inverse transpositions and TDRLs, then the
// inner nodes inferred from the leaves and compared with the true ones.
//
//   orvane2-ancestor-sim accuracy [seeds] [threads] [how] [rates]   48 and 200 leaves
//
// `rates`: comma-separated events per unit branch length (default 0.5,1,2).
//
// `how`: search (the whole search, default), leaves (small parsimony over the leaves' orders
// only), ceiling (small parsimony over the leaves' and the true ancestors' orders: about the
// best any parsimony method can reach on the same trees).
//   orvane2-ancestor-sim scale [leaves] [rate] [threads]   one large tree, timed
//
// Trees: random binary trees (every step splits a random leaf in two), exponential branch
// lengths of mean 1, Poisson(rate x length) operations per branch. Reports per setting the
// share of inner nodes whose inferred order is the true one, the mean breakpoint distance of
// the inferred orders to the true ones, and how often the tree weight found exceeds (or falls
// below) the weight of the true labelling under the same scoring.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ancestors/ancestors.h"
#include "methods/circular_readings.h"
#include "methods/weighted.h"
#include "reader/gene_order_reader.h"
#include "tables/counts.h"

namespace {

using genes = std::vector<int>;

// The mix of operation types: relative frequencies of inversion, transposition, inverse
// transposition and TDRL, and their spans: an inversion of 1..inversion genes, a transposition
// of two adjacent blocks of 1..block genes each, a TDRL of tdrl_min..tdrl_max genes.
struct mix {
  const char* name;
  double of[4];
  int inversion = 10, block = 6, tdrl_min = 3, tdrl_max = 12;
};

constexpr mix mixes[] = {
    {"all four", {1, 1, 1, 1}},
    {"inversions, transpositions", {2, 1, 0, 0}},
    {"tdrl-rich", {1, 1, 0.5, 2}},
    // long spans: operations up to half the genome
    {"all four, long spans", {1, 1, 1, 1}, 18, 12, 4, 18},
};

void invert(genes& g, int i, int len) {
  std::reverse(g.begin() + i, g.begin() + i + len);
  for (int k = i; k < i + len; ++k) g[static_cast<std::size_t>(k)] = -g[static_cast<std::size_t>(k)];
}

// One random operation of the mix on the circular order g (kept normalised to gene 1).
void random_operation(genes& g, const mix& m, std::mt19937& rng) {
  std::rotate(g.begin(), g.begin() + static_cast<long>(rng() % g.size()), g.end());
  std::discrete_distribution<int> type({m.of[0], m.of[1], m.of[2], m.of[3]});
  auto span = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int ty = type(rng);
  switch (ty) {
    case 0:
      invert(g, 0, span(1, m.inversion));
      break;
    case 1:
    case 2: {
      const int a = span(1, m.block), b = span(1, m.block);
      std::rotate(g.begin(), g.begin() + a, g.begin() + a + b);
      if (ty == 2) invert(g, 0, b);
      break;
    }
    default: {
      const int len = span(m.tdrl_min, m.tdrl_max);
      genes first, second;
      for (int k = 0; k < len; ++k) (rng() % 2 == 0 ? first : second).push_back(g[static_cast<std::size_t>(k)]);
      std::copy(first.begin(), first.end(), g.begin());
      std::copy(second.begin(), second.end(), g.begin() + static_cast<long>(first.size()));
      break;
    }
  }
  gene_order o(g, 1, nullptr, 1);
  g = o.genes();
}

// A random binary tree with `leaves` leaves in pre-order, exponential branch lengths of mean 1.
phylo_tree random_tree(int leaves, std::mt19937& rng) {
  // grown by splitting: kids[v] empty for leaves
  std::vector<std::vector<int>> kids(1);
  std::vector<int> open{0};
  while (static_cast<int>(open.size()) < leaves) {
    const std::size_t pick = rng() % open.size();
    const int v = open[pick];
    const int a = static_cast<int>(kids.size()), b = a + 1;
    kids.emplace_back();
    kids.emplace_back();
    kids[static_cast<std::size_t>(v)] = {a, b};
    open[pick] = a;
    open.push_back(b);
  }
  phylo_tree t;
  std::exponential_distribution<double> len(1.0);
  std::vector<std::pair<int, int>> stack{{0, -1}};
  while (!stack.empty()) {
    const auto [v, p] = stack.back();
    stack.pop_back();
    const int id = static_cast<int>(t.size());
    t.parent.push_back(p);
    t.children.emplace_back();
    t.label.push_back("");
    t.length.push_back(p < 0 ? 0.0 : len(rng));
    if (p >= 0) t.children[static_cast<std::size_t>(p)].push_back(id);
    const auto& k = kids[static_cast<std::size_t>(v)];
    for (auto it = k.rbegin(); it != k.rend(); ++it) stack.emplace_back(*it, id);
  }
  return t;
}

// Breakpoints of b against a, both circular: adjacencies of a missing from b.
int breakpoints(const genes& a, const genes& b) {
  std::set<std::pair<int, int>> adj;
  const std::size_t n = b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int x = b[i], y = b[(i + 1) % n];
    adj.emplace(x, y);
    adj.emplace(-y, -x);
  }
  int bp = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (adj.count({a[i], a[(i + 1) % n]}) == 0) ++bp;
  return bp;
}

// The branch weight as the inference scores it: the lightest reading of the two circles.
float weight(const gene_order& a, const gene_order& b, const operation_weights& w, weighted_workspace& ws) {
  if (a == b) return 0;
  return count_operations(*circular_scenario(a, b, &w, ws).scenario, &w).weight;
}

struct outcome {
  long inner = 0, exact = 0, breakpoints = 0;
  std::size_t distinct = 0;  // distinct leaf orders
  int heavier = 0, lighter = 0, runs = 0;
  double seconds = 0;
  int above_ceiling = 0;  // runs whose found weight exceeds the ceiling labelling's
  double ceiling_gap = 0;
};

// One simulated tree: evolves, infers, compares.
void simulate(int leaves, double rate, const mix& m, unsigned seed, const gene_order& start, unsigned threads,
              outcome& o, int variant, bool quiet_weights = false) {
  std::mt19937 rng(seed);
  const phylo_tree t = random_tree(leaves, rng);
  std::vector<genes> truth(t.size());
  truth[0] = start.genes();
  for (std::size_t v = 1; v < t.size(); ++v) {
    truth[v] = truth[static_cast<std::size_t>(t.parent[v])];
    std::poisson_distribution<int> events(rate * t.length[v]);
    for (int e = events(rng); e > 0; --e) random_operation(truth[v], m, rng);
  }
  std::vector<gene_order> orders(t.size());
  std::vector<const gene_order*> leaf(t.size(), nullptr);
  for (std::size_t v = 0; v < t.size(); ++v) {
    orders[v] = gene_order(truth[v], 1, start.gene_names(), 1);
    if (t.is_leaf(static_cast<int>(v))) leaf[v] = &orders[v];
  }
  const operation_weights w;
  ancestor_settings s;
  s.weights = &w;
  s.threads = threads;
  if (variant != 0) s.rounds = false;
  if (variant == 2)
    for (std::size_t v = 0; v < t.size(); ++v)
      if (!t.is_leaf(static_cast<int>(v))) s.extra_candidates.push_back(&orders[v]);
  {
    std::set<genes> seen;
    for (std::size_t v = 0; v < t.size(); ++v)
      if (t.is_leaf(static_cast<int>(v))) seen.insert(truth[v]);
    o.distinct += seen.size();
  }
  const auto t0 = std::chrono::steady_clock::now();
  const ancestor_labelling r = infer_ancestors(t, leaf, s);
  o.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (std::size_t v = 0; v < t.size(); ++v) {
    if (t.is_leaf(static_cast<int>(v))) continue;
    const genes& got = r.orders[r.chosen[v]].genes();
    ++o.inner;
    o.exact += got == truth[v];
    o.breakpoints += breakpoints(truth[v], got);
  }
  if (variant == 0 && !quiet_weights) {
    // the same tree with the true ancestors among the candidates: how far the search is from
    // the lightest labelling they allow
    ancestor_settings c = s;
    c.rounds = false;
    for (std::size_t v = 0; v < t.size(); ++v)
      if (!t.is_leaf(static_cast<int>(v))) c.extra_candidates.push_back(&orders[v]);
    const ancestor_labelling best = infer_ancestors(t, leaf, c);
    o.above_ceiling += r.total_weight > best.total_weight + 1e-6;
    o.ceiling_gap += r.total_weight - best.total_weight;
  }
  if (!quiet_weights) {
    weighted_workspace ws;
    double true_weight = 0;
    for (std::size_t v = 1; v < t.size(); ++v)
      true_weight += weight(orders[static_cast<std::size_t>(t.parent[v])], orders[v], w, ws);
    o.heavier += r.total_weight > true_weight + 1e-6;
    o.lighter += r.total_weight < true_weight - 1e-6;
  }
  ++o.runs;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string mode = argc > 1 ? argv[1] : "accuracy";
  std::vector<gene_order> genomes;
  std::vector<std::string> names, nmap;
  read_gene_orders(ORVANE2_EXAMPLES "/metazoa.txt", genomes, names, 1, nmap, true, false, 1);
  const gene_order& human = genomes.at(0);
  if (mode == "scale") {
    const int leaves = argc > 2 ? std::atoi(argv[2]) : 20000;
    const double rate = argc > 3 ? std::atof(argv[3]) : 0.01;
    const unsigned threads = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 2;
    outcome o;
    simulate(leaves, rate, mixes[0], 7, human, threads, o, 0, true);
    std::printf("%d leaves, %zu distinct gene orders (rate %.3f), %u threads: %.2f s, exact ancestors %.4f\n", leaves,
                o.distinct, rate, threads, o.seconds, static_cast<double>(o.exact) / static_cast<double>(o.inner));
    return 0;
  }
  const int seeds = argc > 2 ? std::atoi(argv[2]) : 5;
  const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 2;
  const std::string how = argc > 4 ? argv[4] : "search";
  const int variant = how == "leaves" ? 1 : how == "ceiling" ? 2 : 0;
  std::vector<double> rates;
  {
    const std::string list = argc > 5 ? argv[5] : "0.5,1,2";
    for (std::size_t at = 0; at < list.size();) {
      std::size_t end = list.find(',', at);
      if (end == std::string::npos) end = list.size();
      rates.push_back(std::atof(list.substr(at, end - at).c_str()));
      at = end + 1;
    }
  }
  const int sizes[] = {48, 200};
  for (double rate : rates) {
    outcome all;
    for (int leaves : sizes) {
      for (const mix& m : mixes) {
        outcome o;
        for (int k = 0; k < seeds; ++k)
          simulate(leaves, rate, m, static_cast<unsigned>(1000 * leaves + 100 * k + static_cast<int>(10 * rate)), human,
                   threads, o, variant);
        std::printf("rate %.1f %3d leaves %-27s exact %.3f  breakpoints %.3f  found>true %d/%d  found<true %d  "
                    "%.2f s  above ceiling %d (%.1f)\n",
                    rate, leaves, m.name, static_cast<double>(o.exact) / static_cast<double>(o.inner),
                    static_cast<double>(o.breakpoints) / static_cast<double>(o.inner), o.heavier, o.runs, o.lighter,
                    o.seconds, o.above_ceiling, o.ceiling_gap);
        all.inner += o.inner;
        all.exact += o.exact;
        all.breakpoints += o.breakpoints;
        all.heavier += o.heavier;
        all.lighter += o.lighter;
        all.runs += o.runs;
        all.seconds += o.seconds;
      }
    }
    std::printf("rate %.1f all: exact %.3f  breakpoints %.3f  found>true %d/%d  found<true %d  %.2f s\n", rate,
                static_cast<double>(all.exact) / static_cast<double>(all.inner),
                static_cast<double>(all.breakpoints) / static_cast<double>(all.inner), all.heavier, all.runs,
                all.lighter, all.seconds);
    std::fflush(stdout);

  }
  return 0;
}
