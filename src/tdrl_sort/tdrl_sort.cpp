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

}  // namespace

void tdrl_sort(const gene_order& g, tdrl_scenario& tdls) {
  tdls.clear();
  const unsigned n = g.size();
  // index of the increasing run (by absolute value) holding each gene
  std::vector<unsigned> isi(static_cast<size_t>(n) + 1, 0);
  unsigned d = 0;
  for (unsigned i = 0; i < n; ++i) {
    if (i > 0 && std::abs(g[i]) < std::abs(g[i - 1])) ++d;
    isi[std::abs(g[i])] = d;
  }
  const unsigned p = ceil_log2(d + 1);

  // radix sort by run index, least significant bit first; each step is a stable partition
  gene_order id(static_cast<int>(n), 0, false);
  for (unsigned bit = 0; bit < p; ++bit) {
    keep_vector keep(n);
    for (unsigned k = 0; k < n; ++k) keep[k] = ((isi[id[k]] >> bit) & 1u) == 0;
    apply_tdrl(id, keep);
    tdls.push_back(std::move(keep));
  }
}

void tdrl_sort(const gene_order& origin, const gene_order& goal, tdrl_scenario& tdls) {
  tdls.clear();
  tdrl_sort(origin.relabel(goal), tdls);
}

void get_blocks(const gene_order& quot, const gene_order& tgt, std::vector<std::pair<int, int>>& blocks) {
  int maxgene = 0;
  for (unsigned i = 0; i < tgt.size(); ++i) maxgene = std::max(maxgene, std::abs(tgt[i]));
  for (unsigned i = 0; i < quot.size(); ++i) maxgene = std::max(maxgene, std::abs(quot[i]));
  // sign of every gene of the target; absent genes count as positive
  std::vector<bool> tneg(static_cast<size_t>(maxgene) + 1, false);
  for (unsigned i = 0; i < tgt.size(); ++i) tneg[std::abs(tgt[i])] = tgt[i] < 0;

  const unsigned n = quot.size();
  std::vector<bool> mis(n);
  for (unsigned i = 0; i < n; ++i) mis[i] = (quot[i] < 0) != tneg[std::abs(quot[i])];

  blocks.clear();
  int start = 0;
  for (unsigned j = 1; j < n; ++j) {
    if (mis[j - 1] && !mis[j]) blocks.emplace_back(start, static_cast<int>(j) - 1);
    if (!mis[j - 1] && mis[j]) start = static_cast<int>(j);
  }
  if (n > 0 && mis[n - 1]) blocks.emplace_back(start, static_cast<int>(n) - 1);
}

sign_block_search::sign_block_search(const gene_order& g, const gene_order& tgt, search_memory* mem)
    : used(g, mem), _start(g), _tgt(tgt), _results(mem), _work(mem) {
  const int maxgene = std::max(max_abs(tgt), max_abs(g));
  _tneg.assign(static_cast<size_t>(maxgene) + 1, false);
  for (unsigned i = 0; i < tgt.size(); ++i) _tneg[std::abs(tgt[i])] = tgt[i] < 0;
}

void sign_block_search::reverse_blocks(const inversions& blocks, unsigned max_scenarios) {
  _g = _start;
  _max_scenarios = max_scenarios;
  if (_levels.empty()) _levels.resize(1);
  _levels[0] = blocks;
  _currz.clear();
  search(0);
}

void sign_block_search::blocks_at(size_t depth) {
  if (_levels.size() <= depth) {
    _work.charge(2 * sizeof(inversions));
    _levels.resize(depth + 1);
  }
  inversions& blocks = _levels[depth];
  blocks.clear();
  const size_t cap = blocks.capacity();
  const std::vector<int>& c = _g.genes();
  const size_t n = c.size();
  auto mis = [&](size_t i) { return (c[i] < 0) != _tneg[static_cast<size_t>(std::abs(c[i]))]; };
  bool prev = n > 0 && mis(0);
  int start = 0;
  for (size_t j = 1; j < n; ++j) {
    const bool cur = mis(j);
    if (prev && !cur) blocks.emplace_back(start, static_cast<int>(j) - 1);
    if (!prev && cur) start = static_cast<int>(j);
    prev = cur;
  }
  if (prev) blocks.emplace_back(start, static_cast<int>(n) - 1);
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
  tdrl_scenarios.emplace_back();
  tdrl_sort(_g, _tgt, tdrl_scenarios.back());
  inversion_paths.push_back(_currz);
}

void sign_block_search::clear_results() {
  tdrl_scenarios.clear();
  inversion_paths.clear();
  _results.release_all();
}
