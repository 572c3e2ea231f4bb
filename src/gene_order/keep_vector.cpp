#include "gene_order/keep_vector.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "support/failure.h"

namespace {

// Storage that apply_tdrl and tdrl_chaincnt reuse from call to call on one thread, so that a
// pair's many calls allocate only while it grows. Each member has one user, which fills it
// before it reads it and calls neither the other nor itself while it holds it.
struct keep_scratch {
  std::vector<int> gene_positions;  // tdrl_chaincnt: position of every gene of g
  std::vector<int> tdrl_result;     // apply_tdrl: the order after the TDRL, swapped into g
};
thread_local keep_scratch scratch;

}  // namespace

unsigned ceil_log2(unsigned x) { return static_cast<unsigned>(ceilf(log2f(static_cast<float>(x)))); }

void apply_tdrl(gene_order& g, const keep_vector& keep) {
  if (keep.size() < g.size()) {
    raise_failure("tdl: keep vector smaller than genome");
  }
  std::vector<int>& c = g.genes();
  // built in the thread's scratch, which keeps the gene order's former storage after the swap
  std::vector<int>& res = scratch.tdrl_result;
  res.clear();
  res.reserve(c.size());
  for (size_t i = 0; i < c.size(); ++i)
    if (keep[i]) res.push_back(c[i]);
  for (size_t i = 0; i < c.size(); ++i)
    if (!keep[i]) res.push_back(c[i]);
  c.swap(res);
}

void tdrl_normal_form(const keep_vector& keep, int& s, int& e) { tdrl_normal_range(keep, s, e); }

unsigned tdrl_chaincnt(const gene_order& g, const gene_order& h) {
  std::vector<int>& pos = scratch.gene_positions;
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

unsigned tdrl_distance(const gene_order& g, const gene_order& h) {
  const unsigned cc = tdrl_chaincnt(g, h);
  if (cc == TDRL_UNREACHABLE || cc == 0) return cc;
  return ceil_log2(cc);
}
