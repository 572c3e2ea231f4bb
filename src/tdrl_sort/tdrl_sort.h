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
// The keep vectors of tdrl_sort(origin, goal) as bytes (1: keeps the first copy), appended to
// keeps one after the other, origin.size() bytes each; returns their number. origin and goal
// hold the same genes.
unsigned tdrl_sort_keeps(const gene_order& origin, const gene_order& goal, std::vector<unsigned char>& keeps);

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
  // and the memo of an earlier one. Without with_tdrls the TDRL scenarios are left empty.
  void reverse_blocks(const inversions& blocks, unsigned max_scenarios, bool with_tdrls = true);

  // Result k: apply the inversions inversion_paths[k] in order, then the TDRLs tdrl_scenarios[k].
  std::vector<tdrl_scenario> tdrl_scenarios;
  std::vector<inversions> inversion_paths;
  // Every order the search has produced; an order met again is not explored again.
  path_memo used;
  // Smallest TDRL distance found so far.
  int bestd = INT_MAX;

 private:
  void search(std::size_t depth);
  // Sign blocks of the working order into _levels[depth]; where the blocks of depth - 1 are
  // maximal they are derived from them and the blocks _last that the inversion between spans.
  void blocks_at(std::size_t depth);
  // Appends the maximal sign blocks of the working order to blocks.
  void maximal_blocks(inversions& blocks) const;
  // Charges the growth of a block list from capacity cap to its current one.
  void charge_growth(const inversions& blocks, std::size_t cap);
  void store_result(unsigned d);
  void clear_results();

  gene_order _g;  // the working order, changed in place along the path
  const gene_order _start;
  const gene_order _tgt;
  std::vector<unsigned char> _tneg;           // sign of every gene of the target, by absolute value
  std::vector<inversions> _levels;            // sign blocks of the order at every depth of the path
  inversions _currz;                          // inversions of the current path
  std::pair<std::size_t, std::size_t> _last;  // blocks spanned by the last inversion of the path
  bool _maximal_start = false;                // the blocks of depth 0 are the maximal ones
  unsigned _max_scenarios = 0;
  std::size_t _sorted = 0;        // results whose TDRL scenario is made
  search_memory::scope _results;  // the stored results
  search_memory::scope _work;     // the block lists of the path
};
