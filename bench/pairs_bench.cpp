// Per-pair work of the weighted method as the pair loop does it in distance mode: construct
// the scenario, take its length and, for a non-empty scenario, apply it to a copy of the
// source and compare with the target. Also the deep chains of linear nodes.
//
//   orvane2-bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "costs/operation_weights.h"
#include "gene_order/gene_order.h"
#include "methods/weighted.h"
#include "reader/gene_order_reader.h"

namespace {

// One pair: the scenario's length; a scenario that misses the target ends the run.
unsigned one_pair(const gene_order& src, const gene_order& tgt, const operation_weights* cst) {
  const weighted_scenario scen(src, tgt, cst);
  const unsigned d = scen.length(1);
  if (d > 0) {
    gene_order reached = src;
    scen.apply(reached);
    if (reached != tgt) {
      std::cerr << "scenario misses its target" << std::endl;
      std::exit(1);
    }
  }
  return d;
}

struct data_set {
  std::vector<gene_order> genomes;
  std::vector<std::string> names;
  std::vector<std::string> nmap;
};

// Read once in main, before the benchmarks run; the gene orders point to its name table.
data_set distinct;

// Every ordered pair of distinct gene orders, row by row; one benchmark iteration is one pair.
void BM_distinct334_distance(benchmark::State& state) {
  const data_set& d = distinct;
  const operation_weights cst;  // every weight 1
  const size_t n = d.genomes.size();
  size_t i = 0, j = 1;
  unsigned long sum = 0;
  for (auto _ : state) {
    sum += one_pair(d.genomes[i], d.genomes[j], &cst);
    if (++j == i) ++j;
    if (j >= n) {
      i = (i + 1) % n;
      j = i == 0 ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["pairs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_distinct334_distance)->Unit(benchmark::kMicrosecond);

// The gene order 1 2 ... n against the order built from 1 by putting each next gene k at the
// right end when k is odd and at the left end when k is even (... 4 2 1 3 5 ...); as linear
// gene orders their strong interval tree is a chain of n - 1 linear nodes.
std::vector<gene_order> chain_pair(int n) {
  std::vector<int> id(static_cast<size_t>(n)), chain;
  for (int k = 1; k <= n; ++k) id[static_cast<size_t>(k - 1)] = k;
  std::vector<int> left, right;
  for (int k = 2; k <= n; ++k) (k % 2 == 0 ? left : right).push_back(k);
  chain.assign(left.rbegin(), left.rend());
  chain.push_back(1);
  chain.insert(chain.end(), right.begin(), right.end());
  return {gene_order(id, 0, nullptr, 1), gene_order(chain, 0, nullptr, 1)};
}

// Both ordered pairs of a chain, as the pair loop runs them.
void BM_chain_pair(benchmark::State& state) {
  const std::vector<gene_order> g = chain_pair(static_cast<int>(state.range(0)));
  const operation_weights cst;  // every weight 1
  for (auto _ : state) {
    benchmark::DoNotOptimize(one_pair(g[0], g[1], &cst));
    benchmark::DoNotOptimize(one_pair(g[1], g[0], &cst));
  }
}
BENCHMARK(BM_chain_pair)->Arg(800)->Arg(1600)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  read_gene_orders(ORVANE2_BENCH_DATA "/distinct334.txt", distinct.genomes, distinct.names, 1, distinct.nmap, true,
                   false, 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
