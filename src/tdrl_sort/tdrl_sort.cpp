#include "tdrl_sort/tdrl_sort.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "support/failure.h"

namespace {

int max_abs(const gene_order& g) {
  int m = 0;
  for (unsigned i = 0; i < g.size(); ++i) m = std::max(m, std::abs(g[i]));
  return m;
}

// Storage that the functions below reuse from call to call on one thread, so that a pair's
// many sorts and searches allocate only while it grows. Every user fills its members before it
// reads them and holds them only while it runs. The one nesting: tdrl_sort and
// tdrl_sort_keeps hold runs (and places or kept) while radix_steps works in order and next;
// reverse_blocks is done with maximal_start before it sorts.
struct sort_scratch {
  std::vector<unsigned> runs;                      // tdrl_sort, tdrl_sort_keeps: run index of every gene
  std::vector<unsigned> places;                    // tdrl_sort_keeps: position (from 1) in origin of every gene
  std::vector<int> order, next;                    // radix_steps: the order before and after a step
  std::vector<unsigned char> kept;                 // tdrl_sort: the keep vectors as bytes
  std::vector<unsigned char> negative;             // get_blocks: the target's signs
  std::vector<std::pair<int, int>> maximal_start;  // reverse_blocks: the maximal blocks of the start
};
thread_local sort_scratch scratch;

// Sign of every gene of tgt (1: negative), by absolute value, for the genes of tgt and g;
// genes that tgt lacks count as positive.
void target_signs(const gene_order& g, const gene_order& tgt, std::vector<unsigned char>& negative) {
  const int maxgene = std::max(max_abs(tgt), max_abs(g));
  negative.assign(static_cast<size_t>(maxgene) + 1, 0);
  for (unsigned i = 0; i < tgt.size(); ++i) negative[std::abs(tgt[i])] = tgt[i] < 0 ? 1 : 0;
}

// Appends the maximal runs of positions of `genes` whose signs differ from `negative`.
void append_sign_blocks(const std::vector<int>& genes, const std::vector<unsigned char>& negative,
                        std::vector<std::pair<int, int>>& blocks) {
  const size_t n = genes.size();
  auto mis = [&](size_t i) { return (genes[i] < 0) != (negative[static_cast<size_t>(std::abs(genes[i]))] != 0); };
  bool prev = n > 0 && mis(0);
  int start = 0;
  for (size_t j = 1; j < n; ++j) {
    const bool cur = mis(j);
    if (prev && !cur) blocks.emplace_back(start, static_cast<int>(j) - 1);
    if (!prev && cur) start = static_cast<int>(j);
    prev = cur;
  }
  if (prev) blocks.emplace_back(start, static_cast<int>(n) - 1);
}

}  // namespace

namespace {

// Radix sort of the identity of n genes by run index isi (least significant bit first), each
// step a stable partition: the p = ceil_log2(d + 1) keep vectors (1: keeps the first copy),
// n bytes each, go to keeps from `out` on, which must hold them.
void radix_steps(unsigned n, unsigned p, const std::vector<unsigned>& isi, unsigned char* out) {
  std::vector<int>& id = scratch.order;
  std::vector<int>& next = scratch.next;
  id.resize(n);
  next.resize(n);
  for (unsigned k = 0; k < n; ++k) id[k] = static_cast<int>(k) + 1;
  for (unsigned bit = 0; bit < p; ++bit) {
    unsigned char* kept = out + static_cast<size_t>(bit) * n;
    size_t w = 0;
    for (unsigned k = 0; k < n; ++k) {
      const int x = id[k];
      kept[k] = ((isi[static_cast<size_t>(x)] >> bit) & 1u) == 0 ? 1 : 0;
      if (kept[k] != 0) next[w++] = x;
    }
    for (unsigned k = 0; k < n; ++k)
      if (kept[k] == 0) next[w++] = id[k];
    id.swap(next);
  }
}

}  // namespace

void tdrl_sort(const gene_order& g, tdrl_scenario& tdls) {
  tdls.clear();
  const unsigned n = g.size();
  // index of the increasing run (by absolute value) holding each gene
  std::vector<unsigned>& isi = scratch.runs;
  isi.assign(static_cast<size_t>(n) + 1, 0);
  unsigned d = 0;
  for (unsigned i = 0; i < n; ++i) {
    if (i > 0 && std::abs(g[i]) < std::abs(g[i - 1])) ++d;
    isi[std::abs(g[i])] = d;
  }
  const unsigned p = ceil_log2(d + 1);
  std::vector<unsigned char>& kept = scratch.kept;
  kept.resize(static_cast<size_t>(p) * n);
  radix_steps(n, p, isi, kept.data());
  for (unsigned bit = 0; bit < p; ++bit) {
    keep_vector keep(n);
    for (unsigned k = 0; k < n; ++k) keep[k] = kept[static_cast<size_t>(bit) * n + k] != 0;
    tdls.push_back(std::move(keep));
  }
}

unsigned tdrl_sort_keeps(const gene_order& origin, const gene_order& goal, std::vector<unsigned char>& keeps) {
  // position (from 1) in origin of every gene, and the run index of every gene of goal in those
  // positions: origin.relabel(goal) without building it
  const unsigned n = goal.size();
  std::vector<unsigned>& at = scratch.places;
  at.assign(static_cast<size_t>(max_abs(origin)) + 1, 0);
  for (unsigned i = 0; i < origin.size() && i < n; ++i) at[static_cast<size_t>(std::abs(origin[i]))] = i + 1;
  std::vector<unsigned>& isi = scratch.runs;
  isi.assign(static_cast<size_t>(n) + 1, 0);
  unsigned d = 0;
  unsigned prev = 0;
  for (unsigned i = 0; i < n; ++i) {
    const unsigned x = at[static_cast<size_t>(std::abs(goal[i]))];
    if (i > 0 && x < prev) ++d;
    isi[x] = d;
    prev = x;
  }
  const unsigned p = ceil_log2(d + 1);
  const size_t base = keeps.size();
  keeps.resize(base + static_cast<size_t>(p) * n);
  radix_steps(n, p, isi, keeps.data() + base);
  return p;
}

void tdrl_sort(const gene_order& origin, const gene_order& goal, tdrl_scenario& tdls) {
  tdls.clear();
  tdrl_sort(origin.relabel(goal), tdls);
}

void get_blocks(const gene_order& quot, const gene_order& tgt, std::vector<std::pair<int, int>>& blocks) {
  target_signs(quot, tgt, scratch.negative);
  blocks.clear();
  append_sign_blocks(quot.genes(), scratch.negative, blocks);
}

sign_block_search::sign_block_search(const gene_order& g, const gene_order& tgt, search_memory* mem)
    : used(g, mem), _start(g), _tgt(tgt), _results(mem), _work(mem) {
  target_signs(g, tgt, _tneg);
}

void sign_block_search::reverse_blocks(const inversions& blocks, unsigned max_scenarios, bool with_tdrls) {
  _g = _start;
  _max_scenarios = max_scenarios;
  if (_levels.empty()) _levels.resize(1);
  // are the given blocks the maximal ones of the start?
  inversions& maximal = scratch.maximal_start;
  maximal.clear();
  maximal_blocks(maximal);
  _maximal_start = maximal == blocks;
  _levels[0] = blocks;
  _currz.clear();
  search(0);
  // the TDRL scenarios of the results stored by this search, from the orders they reach
  for (size_t r = _sorted; with_tdrls && r < inversion_paths.size(); ++r) {
    _g = _start;
    for (const auto& inv : inversion_paths[r]) reverse(_g, inv);
    tdrl_sort(_g, _tgt, tdrl_scenarios[r]);
  }
  _sorted = inversion_paths.size();
}

void sign_block_search::blocks_at(size_t depth) {
  if (_levels.size() <= depth) {
    _work.charge(2 * sizeof(inversions));
    _levels.resize(depth + 1);
  }
  inversions& blocks = _levels[depth];
  blocks.clear();
  const size_t cap = blocks.capacity();
  if (depth >= 2 || (depth == 1 && _maximal_start)) {
    // The blocks of the order before are maximal and the last inversion ran from the start of
    // its block i to the end of its block j: inside, the agreeing stretches between those
    // blocks become the disagreeing ones, mirrored, and both ends of the inversion agree.
    const inversions& before = _levels[depth - 1];
    const auto [i, j] = _last;
    const int ab = before[i].first + before[j].second;
    for (size_t t = 0; t < i; ++t) blocks.push_back(before[t]);
    for (size_t t = j; t > i; --t) blocks.emplace_back(ab - (before[t].first - 1), ab - (before[t - 1].second + 1));
    for (size_t t = j + 1; t < before.size(); ++t) blocks.push_back(before[t]);
    charge_growth(blocks, cap);
    return;
  }
  maximal_blocks(blocks);
  charge_growth(blocks, cap);
}

void sign_block_search::maximal_blocks(inversions& blocks) const { append_sign_blocks(_g.genes(), _tneg, blocks); }

void sign_block_search::charge_growth(const inversions& blocks, size_t cap) {
  if (blocks.capacity() != cap) {
    _work.charge(heap_bytes(blocks.capacity() * sizeof(std::pair<int, int>)));
    _work.release(cap == 0 ? 0 : heap_bytes(cap * sizeof(std::pair<int, int>)));
  }
}

void sign_block_search::search(size_t depth) {
  if (_max_scenarios != 0 && tdrl_scenarios.size() >= _max_scenarios) return;

  // the blocks of this depth are read by index: deeper levels may move the level vectors
  const size_t nb = _levels[depth].size();
  for (size_t i = 0; i < nb; ++i) {
    for (size_t j = i; j < nb; ++j) {
      const std::pair<int, int> inv(_levels[depth][i].first, _levels[depth][j].second);
      reverse(_g, inv);
      if (!used.push(_g.genes(), inv)) {
        reverse(_g, inv);
        continue;
      }
      _currz.push_back(inv);
      // An inversion from the start of block i to the end of block j flips whether each of its
      // positions agrees with the target: when the blocks are the maximal ones (all but the
      // caller's), the signs agree everywhere afterwards exactly when it covers the only
      // block. With the results full a deeper search returns at once, so there the blocks of
      // the new order are not needed.
      const bool full = depth > 0 && _max_scenarios != 0 && tdrl_scenarios.size() >= _max_scenarios;
      bool leaf = nb == 1;
      if (!full) {
        _last = {i, j};
        blocks_at(depth + 1);
        leaf = _levels[depth + 1].empty();
      }
      if (!leaf) {
        if (!full) search(depth + 1);
      } else {
        // signs agree with the target: the rest is done by TDRLs
        const unsigned du = tdrl_distance(_g, _tgt);
        const int d = static_cast<int>(du);
        // unreachable counts as larger than every distance
        if (du != TDRL_UNREACHABLE && d <= bestd) {
          if (d < bestd) {
            bestd = d;
            clear_results();
          }
          if (_max_scenarios == 0 || tdrl_scenarios.size() < _max_scenarios) store_result(du);
        }
      }
      reverse(_g, inv);
      _currz.pop_back();
      used.pop();
    }
  }
}

void sign_block_search::store_result(unsigned d) {
  // d keep vectors over the positions of the order and a copy of the path
  const size_t n = _g.size();
  _results.charge(4 * sizeof(std::vector<int>) + heap_bytes(d * sizeof(keep_vector)) +
                  d * heap_bytes((n + 63) / 64 * 8) + heap_bytes(_currz.size() * sizeof(std::pair<int, int>)));
  // the TDRL scenario is sorted out when the search ends: most results give way to better ones
  tdrl_scenarios.emplace_back();
  inversion_paths.push_back(_currz);
}

void sign_block_search::clear_results() {
  tdrl_scenarios.clear();
  inversion_paths.clear();
  _sorted = 0;
  _results.release_all();
}
