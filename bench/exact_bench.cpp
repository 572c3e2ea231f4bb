// Exact mode over every ordered pair of a gene-order file: pairs per second, share of pairs
// proven minimum, how much heavier the weighted method's scenarios are, and by the size of
// the pair's largest prime node: pairs, proven share, mean and largest gap between the
// weight and its lower bound.
//
//   orvane2-exact-bench <file> [wI wT wiT wTDRL] [limit] [-l] [-p] [-s S]
//
// -s S: the budget of the bound and SAT searches per node (as --exact-seconds; default the
// program's).
// Every exact scenario is applied to its source and must reach the target, its weight must
// not exceed the weighted method's, and its lower bound must not exceed its weight; a
// violation ends the run with status 1. With -p, one line per pair: source and target
// index, largest prime node (0: none), weight, lower bound, proven.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "costs/operation_weights.h"
#include "exact/exact.h"
#include "intervals/strong_intervals.h"
#include "methods/weighted.h"
#include "reader/gene_order_reader.h"

int main(int argc, char* argv[]) {
  std::vector<std::string> args;
  int circular = 1;
  bool per_pair = false;
  double seconds = exact_default_seconds;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-p") == 0) {
      per_pair = true;
    } else if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
      seconds = std::strtod(argv[++i], nullptr);
    } else if (std::strcmp(argv[i], "-l") == 0) {
      circular = 0;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.empty()) {
    std::cerr << "usage: orvane2-exact-bench <file> [wI wT wiT wTDRL] [limit] [-l] [-p] [-s S]" << std::endl;
    return 1;
  }
  float wts[4] = {1, 1, 1, 1};
  for (int k = 0; k < 4 && k + 1 < static_cast<int>(args.size()); ++k) wts[k] = std::strtof(args[k + 1].c_str(), nullptr);
  const unsigned limit = args.size() > 5 ? static_cast<unsigned>(std::atoi(args[5].c_str())) : exact_default_limit;
  const operation_weights cst{wts[0], wts[1], wts[2], wts[3]};

  std::vector<gene_order> genomes;
  std::vector<std::string> names, nmap;
  read_gene_orders(args[0], genomes, names, circular, nmap, true, false, 1);
  const size_t n = genomes.size();

  double exact_secs = 0;
  long pairs = 0, proven = 0, heavier_pairs = 0;
  double ratio_sum = 0, ratio_max = 1;
  struct bucket {
    long pairs = 0, proven = 0;
    double gap_sum = 0, gap_max = 0;
  };
  std::map<int, bucket> by_size;  // by the lowest size of the group of the largest prime node
  auto group_of = [](int c) {
    const int bounds[] = {0, 4, 8, 9, 11, 13, 17, 21, 25, 29, 33};
    int g = 0;
    for (int b : bounds)
      if (c >= b) g = b;
    return g;
  };
  flat_interval_tree tree;  // the pair's tree, for the size of its largest prime node
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      if (i == j) continue;
      const std::clock_t t0 = std::clock();
      exact_result r = exact_scenario(genomes[i], genomes[j], &cst, limit, exact::default_budget, seconds);
      gene_order reached = genomes[i];
      if (r.scenario->length(1) > 0) r.scenario->apply(reached);
      exact_secs += static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
      if (reached != genomes[j]) {
        std::cerr << "scenario misses the target: " << names[i] << " -> " << names[j] << std::endl;
        return 1;
      }
      weighted_scenario::weights ww{0, 0};
      weighted_scenario::unsimplified(genomes[i], genomes[j], &cst, 0, ww);
      if (r.weight > ww[0]) {
        std::cerr << "exact weight " << r.weight << " above the weighted method's " << ww[0] << ": " << names[i]
                  << " -> " << names[j] << std::endl;
        return 1;
      }
      if (!(r.lower_bound <= r.weight)) {
        std::cerr << "lower bound " << r.lower_bound << " above the weight " << r.weight << ": " << names[i] << " -> "
                  << names[j] << std::endl;
        return 1;
      }
      ++pairs;
      proven += r.proven;
      int largest = 0;
      flat_tree(genomes[i], genomes[j], tree);
      for (std::size_t v = 0; v < tree.size(); ++v)
        if (tree[v].type == 1) largest = std::max(largest, static_cast<int>(tree[v].kid_count));
      bucket& bk = by_size[group_of(largest)];
      ++bk.pairs;
      bk.proven += r.proven;
      const double gap = r.weight - r.lower_bound;
      bk.gap_sum += gap;
      if (gap > bk.gap_max) bk.gap_max = gap;
      if (per_pair)
        std::cout << i << '\t' << j << '\t' << largest << '\t' << r.weight << '\t' << r.lower_bound << '\t' << r.proven
                  << '\n';
      const double ratio = r.weight > 0 ? ww[0] / r.weight : 1.0;
      ratio_sum += ratio;
      if (ratio > ratio_max) ratio_max = ratio;
      heavier_pairs += ww[0] > r.weight;
    }
  }
  std::cout << args[0] << " weights " << wts[0] << "," << wts[1] << "," << wts[2] << "," << wts[3] << " limit "
            << limit << " seconds " << seconds << ": " << pairs << " pairs, " << (pairs / exact_secs) << " pairs per CPU second (exact mode, one thread), "
            << (100.0 * proven / pairs) << "% proven, weighted/exact weight mean " << (ratio_sum / pairs) << " max "
            << ratio_max << ", weighted heavier on " << (100.0 * heavier_pairs / pairs) << "% of pairs" << std::endl;
  std::cout << "largest prime node from\tpairs\tproven%\tmean gap\tlargest gap" << std::endl;
  for (const auto& [from, bk] : by_size)
    std::cout << from << '\t' << bk.pairs << '\t' << (100.0 * bk.proven / bk.pairs) << '\t' << (bk.gap_sum / bk.pairs)
              << '\t' << bk.gap_max << std::endl;
  return 0;
}
