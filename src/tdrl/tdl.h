// Keep vectors, TDRL distances and shortest TDRL scenarios; the sign-block inversion search.
#pragma once

#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

#include "genome/genom.h"
#include "methods/search_memory.h"
#include "tdrl/path_memo.h"

using keep_vector = std::vector<bool>;
using tdl_scenario = std::vector<keep_vector>;

// Distance value of two gene orders that no TDRL scenario connects.
constexpr unsigned TDRL_UNREACHABLE = 0xFFFFFFFFu;

void tdl(genom& g, const keep_vector& keep);
void tdl_normalform(const keep_vector& keep, int& s, int& e);

// First position that loses its first copy and one past the last that keeps it (the range of
// the operation), for keep vectors of any representation.
template <class Keep>
void tdl_normal_range(const Keep& keep, int& s, int& e) {
  s = static_cast<int>(keep.size());
  for (size_t i = 0; i < keep.size(); ++i) {
    if (!keep[i]) {
      s = static_cast<int>(i);
      break;
    }
  }
  e = -1;
  for (size_t i = keep.size(); i > 0; --i) {
    if (keep[i - 1]) {
      e = static_cast<int>(i);
      break;
    }
  }
}
bool is_tdl(const keep_vector& keep, unsigned s, unsigned e);
unsigned tdrl_chaincnt(const genom& g, const genom& h);
unsigned tdrl_distance(const genom& g, const genom& h);
// Shortest keep-vector scenario from the identity to the (unsigned) permutation g.
void tdl_sort(const genom& g, tdl_scenario& tdls);
void tdl_sort(const genom& origin, const genom& goal, tdl_scenario& tdls);

// Sign-block search: maximal runs of positions whose sign differs from the target.
void get_blocks(const genom& quot, const genom& tgt, std::vector<std::pair<int, int>>& blocks);

// The inversion search that repairs orientations before TDRLs: depth first over inversions
// spanning sign blocks; keeps the inversion sequences after which the TDRL distance to the
// target is smallest, each with its TDRL scenario. The memo of produced orders and the stored
// results are charged to `mem` (when given); passing its bound throws search_memory_exceeded.
class sign_block_search {
 public:
  using inversions = std::vector<std::pair<int, int>>;

  // A search from g towards the signs of tgt (same genes).
  sign_block_search(const genom& g, const genom& tgt, search_memory* mem = nullptr);

  // Searches from g with the sign blocks `blocks` (those of get_blocks); at most maxszen
  // results are stored (0: no bound), the first found remain. A later call keeps the results
  // and the memo of an earlier one.
  void reverse_blocks(const inversions& blocks, unsigned maxszen);

  // Result k: apply the inversions revszen[k] in order, then the TDRLs tdlsce[k].
  std::vector<tdl_scenario> tdlsce;
  std::vector<inversions> revszen;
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

  genom _g;                     // the working order, changed in place along the path
  const genom _start;
  const genom _tgt;
  std::vector<bool> _tneg;      // sign of every gene of the target, by absolute value
  std::vector<inversions> _levels;  // sign blocks of the order at every depth of the path
  inversions _currz;            // inversions of the current path
  unsigned _maxszen = 0;
  search_memory::scope _results;  // the stored results
  search_memory::scope _work;     // the block lists of the path
};
