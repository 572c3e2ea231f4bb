// The pairwise run over the ordered pairs of gene orders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/settings.h"
#include "gene_order/gene_order.h"
#include "methods/content_change.h"
#include "tables/pair_result.h"

// The pairs (i, j), i != j, numbered row by row from 0.
struct pair_index {
  std::uint64_t n;  // gene orders
  std::uint64_t count() const { return n < 2 ? 0 : n * (n - 1); }
  void pair(std::uint64_t p, std::size_t& i, std::size_t& j) const {
    i = static_cast<std::size_t>(p / (n - 1));
    const std::size_t k = static_cast<std::size_t>(p % (n - 1));
    j = k < i ? k : k + 1;
  }
};

// The pair numbers [first, last) of slice `part` (from 1) of `parts` contiguous slices of as
// equal size as possible.
void part_slice(std::uint64_t pairs, std::uint64_t part, std::uint64_t parts, std::uint64_t& first,
                std::uint64_t& last);

// Writes the output of every ordered pair of the settings' slice, row by row, to standard output.
// Returns the exit status: 0, or 1 after a failed write (reported as it failed). A failure of a
// pair is written after every line before it: thrown as a run_failure with one worker, written
// at once with several, whose process then ends there (see end_with_workers_busy).
int run_pairs(const std::vector<gene_order>& genomes, const std::vector<std::string>& names,
              const std::vector<std::string>& nmap, const run_settings& settings);

// Writes the output of the pairs `pairs` (source, target) of `genomes` in their order, as run_pairs
// writes every pair (the same formats, tables, pictures, threads and failures), and leaves in
// `results[p]` the result of pair p without its text, its operations counted and listed. The
// weighted method only; every pair (no slice) and no matrix. The pairs are tree-mode branches
// (parent, child), whose gene content may differ; `scenarios` (per child, may be nullptr) holds
// scenarios computed and checked before, used instead of computing them again.
int run_pair_list(const std::vector<gene_order>& genomes, const std::vector<std::string>& names,
                  const std::vector<std::string>& nmap, const run_settings& settings,
                  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs, std::vector<pair_result>& results,
                  const std::vector<std::shared_ptr<const read_scenario>>* scenarios = nullptr);
