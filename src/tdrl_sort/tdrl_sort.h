// TDRL distances and shortest TDRL scenarios; the sign-block inversion search.
#pragma once

#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

#include "gene_order/gene_order.h"
#include "gene_order/keep_vector.h"
#include "support/search_memory.h"
#include "tdrl_sort/path_memo.h"

using tdrl_scenario = std::vector<keep_vector>;

// Shortest keep-vector scenario from the identity to the (unsigned) permutation g.
void tdrl_sort(const gene_order& g, tdrl_scenario& tdls);
void tdrl_sort(const gene_order& origin, const gene_order& goal, tdrl_scenario& tdls);

// Sign-block search: maximal runs of positions whose sign differs from the target.
void get_blocks(const gene_order& quot, const gene_order& tgt, std::vector<std::pair<int, int>>& blocks);

// The inversion search that repairs orientations before TDRLs: depth first over inversions
// spanning sign blocks; keeps the inversion sequences after which the TDRL distance to the
// target is smallest, each with its TDRL scenario. The memo of produced orders and the stored
// results are charged to `mem` (when given); passing its bound throws search_memory_exceeded.
class sign_block_search {
 public:
  using inversions = std::vector<std::pair<int, int>>;

  // A search from g towards the signs of tgt (same genes).
  sign_block_search(const gene_order& g, const gene_order& tgt, search_memory* mem = nullptr);

  // Searches from g with the sign blocks `blocks` (those of get_blocks); at most max_scenarios
  // results are stored (0: no bound), the first found remain. A later call keeps the results
  // and the memo of an earlier one.
  void reverse_blocks(const inversions& blocks, unsigned max_scenarios);

  // Result k: apply the inversions inversion_paths[k] in order, then the TDRLs tdrl_scenarios[k].
  std::vector<tdrl_scenario> tdrl_scenarios;
  std::vector<inversions> inversion_paths;
  // Every order the search has produced; an order met again is not explored again.
  path_memo used;
  // Smallest TDRL distance found so far.
  int bestd = INT_MAX;

 private:
  void search(std::size_t depth);
  // Sign blocks of the working order into _levels[depth].
  void blocks_at(std::size_t depth);
  void store_result(unsigned d);
  void clear_results();

  gene_order _g;  // the working order, changed in place along the path
  const gene_order _start;
  const gene_order _tgt;
  std::vector<bool> _tneg;          // sign of every gene of the target, by absolute value
  std::vector<inversions> _levels;  // sign blocks of the order at every depth of the path
  inversions _currz;                // inversions of the current path
  unsigned _max_scenarios = 0;
  search_memory::scope _results;  // the stored results
  search_memory::scope _work;     // the block lists of the path
};
