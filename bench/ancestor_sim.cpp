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
//   orvane2-ancestor-sim content [seeds] [threads] [rates] [leaves]   with losses and gains
//
// `content`: the same trees and the four operation types, and besides them on every branch
// Poisson(0.3 x rate x length) content changes: nine in ten the loss of a gene (a tRNA four
// times as likely as another gene; cox1, the gene orders' first gene, is kept; a lost gene is
// never regained), one in ten the gain of a new gene at a random place and strand. Reports the
// share of inner nodes whose inferred gene content is the true one, of those whose order is,
// of the placeable losses and gains (a loss whose sister side still holds the gene, a gain some
// leaf below still holds) that the inferred contents put on their true branch, and how often
// the tree weight found exceeds (or falls below) that of the true labelling. With `leaves`
// (and no seeds beyond the first) one large tree, timed.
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
#include "ancestors/branch_weights.h"
#include "methods/content_change.h"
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

struct content_outcome {
  long inner = 0, content_exact = 0, exact = 0;
  long losses = 0, losses_placed = 0, gains = 0, gains_placed = 0;
  int heavier = 0, lighter = 0, runs = 0;
  double seconds = 0;
};

// The weight of the branch scenario a -> b (any gene contents).
float branch_weight(const gene_order& a, const gene_order& b, const operation_weights& w, weighted_workspace& ws) {
  if (a == b) return 0;
  const read_scenario s = branch_scenario(
      a, b, [&](const gene_order& x, const gene_order& y) { return shared_genes_scenario(x, y, &w, ws); });
  return count_operations(*s.scenario, &w).weight;
}

// One simulated tree with content changes (see the top of the file).
void simulate_content(int leaves, double rate, unsigned seed, const gene_order& start, std::vector<std::string>& names,
                      unsigned threads, content_outcome& o, bool weights) {
  std::mt19937 rng(seed);
  const phylo_tree t = random_tree(leaves, rng);
  const mix& m = mixes[0];
  std::vector<genes> truth(t.size());
  truth[0] = start.genes();
  struct change {
    int gene;
    std::size_t node;  // the branch above it
    bool loss;
  };
  std::vector<change> changes;
  int next_gene = static_cast<int>(names.size());
  for (std::size_t v = 1; v < t.size(); ++v) {
    genes& g = truth[v];
    g = truth[static_cast<std::size_t>(t.parent[v])];
    std::poisson_distribution<int> events(rate * t.length[v]), content(0.3 * rate * t.length[v]);
    int e = events(rng), c = content(rng);
    // the content changes at random places among the rearrangements
    while (e + c > 0) {
      if (std::uniform_int_distribution<int>(1, e + c)(rng) <= e) {
        random_operation(g, m, rng);
        --e;
        continue;
      }
      --c;
      if (rng() % 10 != 0 && g.size() > 12) {
        std::vector<double> odds;
        for (int x : g) odds.push_back(std::abs(x) == 1 ? 0.0 : names[static_cast<std::size_t>(std::abs(x))].rfind("trn", 0) == 0 ? 4.0 : 1.0);
        const std::size_t at = std::discrete_distribution<std::size_t>(odds.begin(), odds.end())(rng);
        changes.push_back({std::abs(g[at]), v, true});
        g.erase(g.begin() + static_cast<long>(at));
      } else {
        names.push_back("new" + std::to_string(next_gene));
        const int x = next_gene++;
        const std::size_t at = 1 + rng() % g.size();
        g.insert(g.begin() + static_cast<long>(at), rng() % 2 == 0 ? x : -x);
        changes.push_back({x, v, false});
      }
    }
  }
  std::vector<gene_order> orders(t.size());
  std::vector<const gene_order*> leaf(t.size(), nullptr);
  for (std::size_t v = 0; v < t.size(); ++v) {
    orders[v] = gene_order(truth[v], 1, &names, 1);
    if (t.is_leaf(static_cast<int>(v))) leaf[v] = &orders[v];
  }
  const operation_weights w;
  ancestor_settings s;
  s.weights = &w;
  s.threads = threads;
  const auto t0 = std::chrono::steady_clock::now();
  const ancestor_labelling r = infer_ancestors(t, leaf, s);
  o.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  auto content_of = [](const genes& g) {
    std::set<int> c;
    for (int x : g) c.insert(std::abs(x));
    return c;
  };
  std::vector<std::set<int>> found(t.size()), real(t.size());
  for (std::size_t v = 0; v < t.size(); ++v) {
    found[v] = content_of(r.orders[r.chosen[v]].genes());
    real[v] = content_of(truth[v]);
    if (t.is_leaf(static_cast<int>(v))) continue;
    ++o.inner;
    o.content_exact += found[v] == real[v];
    o.exact += r.orders[r.chosen[v]].genes() == orders[v].genes();
  }
  // which leaves below each node hold a gene
  auto held_below = [&](std::size_t v, int gene) {
    std::vector<std::size_t> stack{v};
    while (!stack.empty()) {
      const std::size_t u = stack.back();
      stack.pop_back();
      if (t.is_leaf(static_cast<int>(u))) {
        if (real[u].count(gene) != 0) return true;
        continue;
      }
      for (int c : t.children[u]) stack.push_back(static_cast<std::size_t>(c));
    }
    return false;
  };
  for (const change& ch : changes) {
    const std::size_t p = static_cast<std::size_t>(t.parent[ch.node]);
    if (ch.loss) {
      bool sister_holds = false;
      for (int c : t.children[p])
        if (static_cast<std::size_t>(c) != ch.node) sister_holds = sister_holds || held_below(static_cast<std::size_t>(c), ch.gene);
      if (!sister_holds) continue;
      ++o.losses;
      o.losses_placed += found[p].count(ch.gene) != 0 && found[ch.node].count(ch.gene) == 0;
    } else {
      if (!held_below(ch.node, ch.gene)) continue;
      ++o.gains;
      o.gains_placed += found[p].count(ch.gene) == 0 && found[ch.node].count(ch.gene) != 0;
    }
  }
  if (weights) {
    weighted_workspace ws;
    double true_weight = 0;
    for (std::size_t v = 1; v < t.size(); ++v)
      true_weight += branch_weight(orders[static_cast<std::size_t>(t.parent[v])], orders[v], w, ws);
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
  if (mode == "content") {
    const int seeds = argc > 2 ? std::atoi(argv[2]) : 5;
    const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 2;
    std::vector<double> rates;
    const std::string list = argc > 4 ? argv[4] : "0.5,1,2";
    for (std::size_t at = 0; at < list.size();) {
      std::size_t end = list.find(',', at);
      if (end == std::string::npos) end = list.size();
      rates.push_back(std::atof(list.substr(at, end - at).c_str()));
      at = end + 1;
    }
    std::vector<int> sizes{48, 200};
    if (argc > 5) sizes = {std::atoi(argv[5])};
    for (double rate : rates)
      for (int leaves : sizes) {
        content_outcome o;
        for (int k = 0; k < seeds; ++k) {
          std::vector<std::string> names = nmap;
          simulate_content(leaves, rate, static_cast<unsigned>(7000 * leaves + 100 * k + static_cast<int>(10 * rate)),
                           human, names, threads, o, leaves <= 1000);
        }
        std::printf("content rate %.1f %5d leaves: content exact %.3f  exact %.3f  losses placed %.3f (%ld)  gains "
                    "placed %.3f (%ld)  found>true %d/%d  found<true %d  %.2f s\n",
                    rate, leaves, static_cast<double>(o.content_exact) / static_cast<double>(o.inner),
                    static_cast<double>(o.exact) / static_cast<double>(o.inner),
                    static_cast<double>(o.losses_placed) / static_cast<double>(std::max(1L, o.losses)), o.losses,
                    static_cast<double>(o.gains_placed) / static_cast<double>(std::max(1L, o.gains)), o.gains, o.heavier,
                    o.runs, o.lighter, o.seconds);
        std::fflush(stdout);
      }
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
