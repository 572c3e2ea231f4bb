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

void tdl_normalform(const keep_vector& keep, int& s, int& e) {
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

void reverse_blocks(genom g, const genom& tgt, std::vector<std::pair<int, int>> blocks,
                    std::vector<tdl_scenario>& tdlsce, std::vector<std::vector<std::pair<int, int>>>& revszen,
                    std::map<genom, bool>& used, unsigned maxszen, std::vector<std::pair<int, int>>& currz,
                    int& bestd) {
  if (maxszen != 0 && tdlsce.size() >= maxszen) return;

  std::vector<std::pair<int, int>> nblocks;
  for (size_t i = 0; i < blocks.size(); ++i) {
    for (size_t j = i; j < blocks.size(); ++j) {
      const std::pair<int, int> inv(blocks[i].first, blocks[j].second);
      reverse(g, inv);
      if (!used.try_emplace(g, true).second) {
        reverse(g, inv);
        continue;
      }
      currz.push_back(inv);
      get_blocks(g, tgt, nblocks);
      if (!nblocks.empty()) {
        reverse_blocks(g, tgt, nblocks, tdlsce, revszen, used, maxszen, currz, bestd);
      } else {
        // signs agree with the target: the rest is done by TDRLs
        const unsigned du = tdrl_distance(g, tgt);
        const int d = static_cast<int>(du);
        // unreachable counts as larger than every distance
        if (du != TDRL_UNREACHABLE && d <= bestd) {
          if (d < bestd) {
            bestd = d;
            tdlsce.clear();
            revszen.clear();
          }
          if (maxszen == 0 || tdlsce.size() < maxszen) {
            tdlsce.emplace_back();
            tdl_sort(g, tgt, tdlsce.back());
            revszen.push_back(currz);
          }
        }
      }
      reverse(g, inv);
      currz.pop_back();
    }
  }
}
