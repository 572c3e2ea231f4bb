#include "tdrl/tdl.h"
#include "support/failure.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

// Positions of the genes of g, reused while the gene count stays the same.
thread_local std::vector<int> chain_positions;

int max_abs(const genom& g) {
  int m = 0;
  for (unsigned i = 0; i < g.size(); ++i) m = std::max(m, std::abs(g[i]));
  return m;
}

// ceil(log2(x)) in single precision, as the TDRL counts are defined.
unsigned ceil_log2(unsigned x) { return static_cast<unsigned>(ceilf(log2f(static_cast<float>(x)))); }

}  // namespace

void tdl(genom& g, const keep_vector& keep) {
  if (keep.size() < g.size()) {
    fatal_line("tdl: keep vector smaller than genome");
  }
  std::vector<int>& c = g.getChromosom();
  std::vector<int> res;
  res.reserve(c.size());
  for (size_t i = 0; i < c.size(); ++i)
    if (keep[i]) res.push_back(c[i]);
  for (size_t i = 0; i < c.size(); ++i)
    if (!keep[i]) res.push_back(c[i]);
  c.swap(res);
}

void tdl_normalform(const keep_vector& keep, int& s, int& e) { tdl_normal_range(keep, s, e); }

bool is_tdl(const keep_vector& keep, unsigned s, unsigned e) {
  unsigned changes = 0;
  for (size_t i = s; i + 1 < keep.size() && i <= e; ++i) {
    if (!keep[i] && keep[i + 1]) {
      if (++changes == 2) return true;
    }
  }
  return false;
}

unsigned tdrl_chaincnt(const genom& g, const genom& h) {
  std::vector<int>& pos = chain_positions;
  int maxgene = 0;
  for (unsigned i = 0; i < g.size(); ++i) maxgene = std::max(maxgene, std::abs(g[i]));
  if (pos.size() != static_cast<size_t>(maxgene) + 1) pos.resize(static_cast<size_t>(maxgene) + 1);
  std::fill(pos.begin(), pos.end(), INT_MAX);
  for (unsigned i = 0; i < g.size(); ++i) pos[std::abs(g[i])] = static_cast<int>(i);

  int prev = 0;
  unsigned cc = 1;
  for (unsigned i = 0; i < h.size(); ++i) {
    const size_t a = static_cast<size_t>(std::abs(h[i]));
    // a gene missing from g cannot be reached by TDRLs either
    if (a >= pos.size() || pos[a] == INT_MAX) return TDRL_UNREACHABLE;
    const int p = pos[a];
    if (g[static_cast<unsigned>(p)] != h[i]) return TDRL_UNREACHABLE;
    if (i > 0 && p < prev) ++cc;
    prev = p;
  }
  return cc;
}

unsigned tdrl_distance(const genom& g, const genom& h) {
  const unsigned cc = tdrl_chaincnt(g, h);
  if (cc == TDRL_UNREACHABLE || cc == 0) return cc;
  return ceil_log2(cc);
}

void tdl_sort(const genom& g, tdl_scenario& tdls) {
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
  genom id(static_cast<int>(n), 0, false);
  for (unsigned bit = 0; bit < p; ++bit) {
    keep_vector keep(n);
    for (unsigned k = 0; k < n; ++k) keep[k] = ((isi[id[k]] >> bit) & 1u) == 0;
    tdl(id, keep);
    tdls.push_back(std::move(keep));
  }
}

void tdl_sort(const genom& origin, const genom& goal, tdl_scenario& tdls) {
  tdls.clear();
  tdl_sort(origin.identify_g(goal), tdls);
}

void get_blocks(const genom& quot, const genom& tgt, std::vector<std::pair<int, int>>& blocks) {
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

sign_block_search::sign_block_search(const genom& g, const genom& tgt, search_memory* mem)
    : used(g, mem), _start(g), _tgt(tgt), _results(mem), _work(mem) {
  const int maxgene = std::max(max_abs(tgt), max_abs(g));
  _tneg.assign(static_cast<size_t>(maxgene) + 1, false);
  for (unsigned i = 0; i < tgt.size(); ++i) _tneg[std::abs(tgt[i])] = tgt[i] < 0;
}

void sign_block_search::reverse_blocks(const inversions& blocks, unsigned maxszen) {
  _g = _start;
  _maxszen = maxszen;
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
  const std::vector<int>& c = _g.getChromosom();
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
  if (_maxszen != 0 && tdlsce.size() >= _maxszen) return;

  // the blocks of this depth are read by index: deeper levels may move the level vectors
  const size_t nb = _levels[depth].size();
  for (size_t i = 0; i < nb; ++i) {
    for (size_t j = i; j < nb; ++j) {
      const std::pair<int, int> inv(_levels[depth][i].first, _levels[depth][j].second);
      reverse(_g, inv);
      if (!used.push(_g.getChromosom(), inv)) {
        reverse(_g, inv);
        continue;
      }
      _currz.push_back(inv);
      // An inversion from the start of block i to the end of block j flips whether each of its
      // positions agrees with the target: when the blocks are the maximal ones (all but the
      // caller's), the signs agree everywhere afterwards exactly when it covers the only
      // block. With the results full a deeper search returns at once, so there the blocks of
      // the new order are not needed.
      const bool full = depth > 0 && _maxszen != 0 && tdlsce.size() >= _maxszen;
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
          if (_maxszen == 0 || tdlsce.size() < _maxszen) store_result(du);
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
  tdlsce.emplace_back();
  tdl_sort(_g, _tgt, tdlsce.back());
  revszen.push_back(_currz);
}

void sign_block_search::clear_results() {
  tdlsce.clear();
  revszen.clear();
  _results.release_all();
}
