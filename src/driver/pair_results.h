// Computing the result of one ordered pair of gene orders, once per pair of identical-order
// classes, and keeping it for every pair of gene orders of those classes.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/settings.h"
#include "gene_order/gene_order.h"
#include "intervals/strong_intervals.h"
#include "exact/exact.h"
#include "methods/content_change.h"
#include "methods/first_generation.h"
#include "methods/weighted.h"
#include "support/failure.h"
#include "tables/pair_result.h"

// What computing a pair gave: a result, or a failure that ends the run.
struct pair_outcome {
  std::unique_ptr<pair_result> result;
  // A failure; when `after_output` the pair's own lines (from `result`) are written before it.
  std::optional<run_failure> failure;
  bool after_output = false;
  std::exception_ptr abnormal;  // an exception that ends the process abnormally, as when uncaught
};

// Identical gene orders: class of every gene order, and one representative per class.
struct order_classes {
  std::vector<std::uint32_t> of;            // class of gene order i
  std::vector<std::uint32_t> representative;  // first gene order of each class
  std::vector<std::uint32_t> size;            // gene orders of each class
};
order_classes identical_order_classes(const std::vector<gene_order>& genomes);

// Everything a worker needs to compute pairs; read-only and shared by all workers.
struct pair_context {
  const std::vector<gene_order>* genomes = nullptr;
  const std::vector<std::string>* shortnames = nullptr;
  const run_settings* settings = nullptr;
  bool count_operations = false;  // fill pair_result::counts
  bool list_operations = false;   // fill pair_result::operations (weighted method)
  order_classes classes;
  // weighted method: gene-content class of every identical-order class
  std::vector<int> content_class;
  // tree mode's branches: the pairs are parent -> child, which may differ in gene content; the
  // scenario is the branch's (methods/content_change.h), the lightest over the readings of
  // circular orders, shown as it reads them
  bool branches = false;
  // tree mode, weighted method: per child node the branch's scenario computed and checked
  // before (nullptr: none, computed here)
  const std::vector<std::shared_ptr<const read_scenario>>* scenarios = nullptr;
};

// The scratch of one worker: its own copy of the gene name table, which the first-generation
// method renames while it works, gene order copies that point to it, the buffer the scenario
// text is written to, and the storage of the first-generation method and of the exact mode's
// tree (kept by the worker, so that its storage is reused from pair to pair).
struct pair_workspace {
  explicit pair_workspace(const std::vector<std::string>& nmap) : names(nmap) {}
  std::vector<std::string> names;
  gene_order src, tgt;
  std::string text;
  weighted_workspace weighted;
  std::vector<unsigned char> content_held;  // tree mode's branch scenarios: which genes each order holds
  first_generation_workspace first_generation;
  exact_workspace exact;
};

// The failure of a run that ran out of memory while computing the pair a -> b.
run_failure out_of_memory(const std::string& a, const std::string& b, bool first_generation);

// Computes the pair (i, j) of gene orders. Never ends the process; a failure of the pair is
// returned in the outcome, and only the exceptions that end the process abnormally are kept there
// to be thrown again.
pair_outcome compute_pair(const pair_context& ctx, std::size_t i, std::size_t j, pair_workspace& ws);

// Results of class pairs, shared by all workers, within a byte budget; once the budget is used
// up new results are no longer kept (and are computed again where needed).
class pair_cache {
 public:
  explicit pair_cache(std::size_t classes, std::size_t byte_budget);
  const pair_result* find(std::uint32_t ci, std::uint32_t cj);
  // Keeps r unless the budget is used up or another worker kept the same pair first; returns the
  // kept result, or nullptr when r was not kept (it stays with the caller).
  const pair_result* keep(std::uint32_t ci, std::uint32_t cj, std::unique_ptr<pair_result>& r);

 private:
  static constexpr std::size_t shard_count = 64;
  struct shard {
    std::mutex lock;
    std::unordered_map<std::uint64_t, std::unique_ptr<pair_result>> results;
  };
  std::uint64_t key(std::uint32_t ci, std::uint32_t cj) const { return std::uint64_t{ci} * _classes + cj; }
  shard& shard_of(std::uint64_t k) { return _shards[(k * 0x9E3779B97F4A7C15ULL) >> 58]; }

  std::size_t _classes;
  std::size_t _budget;
  std::atomic<std::size_t> _used{0};
  std::unique_ptr<shard[]> _shards;
};
