// Generators, strong intervals and the strong interval tree of two gene orders.
#include "intervals/strong_intervals.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>

#include "support/failure.h"

namespace {

constexpr int empty_slot = INT_MAX;

[[noreturn]] void fail(const std::string& msg) { raise_failure(msg); }

void ensure_size(std::vector<int>& v, std::size_t n) {
  if (v.size() < n) v.resize(n, 0);
}

// For every position i, the nearest position j left of i (right of it, when !left) with
// p[j] > p[i] and the nearest with p[j] < p[i], both in one pass with two stacks: hi_out[p[i]]
// and lo_out[p[i]] are the positions next to them, towards i. p holds 1..n at 1..n; the ends
// 0 and n+1 stand above and below every value.
void run_bounds(const int* p, int n, bool left, int* hi_out, int* lo_out, int* hi_st, int* lo_st) {
  const int end = left ? 0 : n + 1;
  const int step = left ? 1 : -1;
  const int back = left ? 1 : -1;
  int* hi = hi_st;
  int* lo = lo_st;
  *hi = end;
  *lo = end;
  for (int i = left ? 1 : n; i >= 1 && i <= n; i += step) {
    const int v = p[i];
    // the sentinel stops both scans: it counts as above v for the maxima, below for the minima
    while (*hi != end && p[*hi] < v) --hi;
    while (*lo != end && p[*lo] > v) --lo;
    hi_out[v] = *hi + back;
    lo_out[v] = *lo + back;
    *++hi = i;
    *++lo = i;
  }
}

// The same bounds for n + 2 <= 64 positions, without a stack: the values are taken in
// ascending order (for the nearest smaller values) and in descending order (for the nearest
// larger ones), and the positions of the values taken so far, with the ends 0 and n+1, are
// the bits of one word; the nearest of them on each side of position i is the highest bit
// below i and the lowest bit above it. p_inv holds the position of every value.
void small_run_bounds(const int* p_inv, int n, int* lmax, int* rmax, int* lmin, int* rmin) {
  const std::uint64_t ends = (std::uint64_t{1} << 0) | (std::uint64_t{1} << (n + 1));
  std::uint64_t taken = ends;
  for (int v = 1; v <= n; ++v) {
    const int i = p_inv[v];
    const std::uint64_t bit = std::uint64_t{1} << i;
    lmax[v] = 64 - std::countl_zero(taken & (bit - 1));
    rmax[v] = std::countr_zero(taken & ~((bit << 1) - 1)) - 1;
    taken |= bit;
  }
  taken = ends;
  for (int v = n; v >= 1; --v) {
    const int i = p_inv[v];
    const std::uint64_t bit = std::uint64_t{1} << i;
    lmin[v] = 64 - std::countl_zero(taken & (bit - 1));
    rmin[v] = std::countr_zero(taken & ~((bit << 1) - 1)) - 1;
    taken |= bit;
  }
}

}  // namespace

void generator(const gene_order& g, std::vector<int>& sup, std::vector<int>& inf, interval_workspace& s) {
  const int n = static_cast<int>(g.size());
  const std::size_t n1 = static_cast<std::size_t>(n) + 1;
  if (s.p.size() != n1 + 1) {
    s.p.assign(n1 + 1, 0);
    s.p_inv.assign(n1 + 1, 0);
    for (auto* v : {&s.lmax, &s.rmax, &s.lmin, &s.rmin, &s.m, &s.M}) v->assign(n1, 0);
    s.stack.reserve(n1 + 1);
  }
  if (n == 0) return;
  ensure_size(sup, n1);
  ensure_size(inf, n1);
  std::vector<int>& p = s.p;
  std::vector<int>& p_inv = s.p_inv;

  for (int i = 1; i <= n; ++i) {
    const int v = std::abs(g[static_cast<unsigned>(i - 1)]);
    if (v < 1 || v > n) fail("internal error: strong intervals need two gene orders over the same genes");
    p[i] = v;
    p_inv[v] = i;
  }
  // p must be a permutation of 1..n; everything below relies on it.
  for (int v = 1; v <= n; ++v) {
    if (p[p_inv[v]] != v) fail("internal error: strong intervals need two gene orders over the same genes");
  }
  p_inv[n + 1] = n + 1;

  // Widest runs in which each value is the minimum (lmax..rmax), then the maximum (lmin..rmin).
  if (n + 2 <= 64) {
    small_run_bounds(p_inv.data(), n, s.lmax.data(), s.rmax.data(), s.lmin.data(), s.rmin.data());
  } else {
    std::vector<int>& st = s.stack;
    st.resize(2 * (n1 + 1));
    run_bounds(p.data(), n, true, s.lmin.data(), s.lmax.data(), st.data(), st.data() + n1 + 1);
    run_bounds(p.data(), n, false, s.rmin.data(), s.rmax.data(), st.data(), st.data() + n1 + 1);
  }

  inf[1] = 1;
  sup[n] = n;
  for (int i = 1; i <= n; ++i) {
    s.m[i] = i;
    s.M[i] = i;
  }
  // a position x lies in lo..hi (lo <= i <= hi) exactly when x - lo, taken unsigned, is at
  // most hi - lo: one test per step of the chains below
  const auto within = [](int x, int lo, int hi) {
    return static_cast<unsigned>(x - lo) <= static_cast<unsigned>(hi - lo);
  };
  for (int i = 2; i <= n; ++i) {
    int& mi = s.m[i];
    const int lo = s.lmin[i], hi = s.rmin[i];
    while (within(p_inv[mi - 1], lo, hi)) mi = s.m[mi - 1];
    inf[i] = mi;
  }
  for (int i = n - 1; i >= 1; --i) {
    int& Mi = s.M[i];
    const int lo = s.lmax[i], hi = s.rmax[i];
    while (within(p_inv[Mi + 1], lo, hi)) Mi = s.M[Mi + 1];
    sup[i] = Mi;
  }
}

void support(const std::vector<int>& r, const std::vector<int>& l, std::vector<int>& rsup, std::vector<int>& lsup,
             interval_workspace& ws) {
  if (r.empty()) return;
  const int n = static_cast<int>(r.size()) - 1;
  if (n + 2 <= 64) {
    // rsup[i] is the last j < i with r[j] >= i, lsup[i] the first j > i with l[j] <= i: the
    // positions that qualify are the bits of one word, which gains the next position and
    // loses those whose bound has just been passed (grouped by bound first)
    std::vector<std::uint64_t>& ending = ws.support_words;
    ending.assign(2 * (static_cast<std::size_t>(n) + 2), 0);
    std::uint64_t* by_r = ending.data();
    std::uint64_t* by_l = ending.data() + n + 2;
    for (int j = 1; j <= n; ++j) {
      by_r[r[j]] |= std::uint64_t{1} << j;
      by_l[l[j]] |= std::uint64_t{1} << j;
    }
    std::uint64_t open = 0;
    for (int i = 2; i <= n; ++i) {
      open = (open | (std::uint64_t{1} << (i - 1))) & ~by_r[i - 1];
      rsup[i] = 63 - std::countl_zero(open);
    }
    open = 0;
    for (int i = n - 1; i >= 1; --i) {
      open = (open | (std::uint64_t{1} << (i + 1))) & ~by_l[i + 1];
      lsup[i] = std::countr_zero(open);
    }
    return;
  }
  std::vector<int>& st = ws.stack;
  st.clear();
  st.push_back(1);
  for (int i = 2; i <= n; ++i) {
    while (r[st.back()] < i) st.pop_back();
    rsup[i] = st.back();
    st.push_back(i);
  }
  st.clear();
  st.push_back(n);
  for (int i = n - 1; i >= 1; --i) {
    while (l[st.back()] > i) st.pop_back();
    lsup[i] = st.back();
    st.push_back(i);
  }
  st.clear();
}

void canonical_generator(std::vector<int>& r, std::vector<int>& l, interval_workspace& s) {
  if (r.empty()) return;
  const int n = static_cast<int>(r.size()) - 1;
  if (s.rc.size() != r.size()) {
    for (auto* v : {&s.rsup, &s.lsup, &s.rc, &s.lc}) v->assign(r.size(), 0);
    s.stack.reserve(r.size() + 1);
  }
  if (n == 0) return;
  support(r, l, s.rsup, s.lsup, s);
  std::vector<int>& rc = s.rc;
  std::vector<int>& lc = s.lc;

  rc[1] = n;
  for (int k = 2; k <= n; ++k) rc[k] = k;
  for (int k = n; k >= 2; --k) {
    const int i = s.rsup[k];
    const int j = rc[k];
    if (l[j] <= i && i <= j && j <= r[i]) rc[i] = std::max(rc[i], j);
  }
  lc[n] = 1;
  for (int k = 1; k <= n - 1; ++k) lc[k] = k;
  for (int k = 1; k <= n - 1; ++k) {
    const int i = s.lsup[k];
    const int j = lc[k];
    if (l[i] <= j && j <= i && i <= r[j]) lc[i] = std::min(lc[i], j);
  }
  std::copy(rc.begin(), rc.end(), r.begin());
  std::copy(lc.begin(), lc.end(), l.begin());
}

void strong_intervals(const std::vector<int>& r, const std::vector<int>& l, std::vector<interval_t>& strong_int,
                      bool uniq, bool trivial, interval_workspace& s) {
  if (r.empty()) {
    strong_int.clear();
    return;
  }
  const std::size_t N = r.size();
  const int n = static_cast<int>(N) - 1;
  if (s.trb.size() != N) {
    s.a.assign(4 * (N - 1) + 1, 0);
    s.alb.assign(4 * (N - 1) + 1, 0);
    s.tlb.assign(N, 1);
    s.trb.assign(N, 1);
    s.stack.reserve(2 * N);
  }
  // Every call writes all 2n entries; keep the vector at that size.
  strong_int.resize(2 * static_cast<std::size_t>(n));

  std::vector<int>& a = s.a;
  std::vector<int>& alb = s.alb;
  std::vector<int>& tlb = s.tlb;
  std::vector<int>& trb = s.trb;
  for (std::size_t k = 1; k < l.size(); ++k) {
    tlb[l[k]] += 1;
    trb[r[k]] += 1;
  }
  // Bracket word: one opening bracket per interval starting at x (plus the singleton),
  // then one closing bracket per interval ending at x.
  int idx = 1;
  for (int x = 1; x <= n; ++x) {
    for (int c = 0; c < tlb[x]; ++c, ++idx) {
      a[idx] = x;
      alb[idx] = 1;
    }
    for (int c = 0; c < trb[x]; ++c, ++idx) a[idx] = x;
    tlb[x] = 1;
    trb[x] = 1;
  }
  // at most 2n brackets open: the stack lives in the workspace, indexed directly
  std::vector<int>& st = s.stack;
  st.clear();
  st.resize(2 * static_cast<std::size_t>(n) + 1);
  int* top = st.data();
  std::size_t si = 0;
  for (int x = 1; x <= 4 * n; ++x) {
    if (alb[x] == 1) {
      *++top = a[x];
    } else {
      strong_int[si++] = interval_t(*top - 1, a[x] - 1);
      --top;
    }
    a[x] = 0;
    alb[x] = 0;
  }
  st.clear();

  if (uniq) strong_int.erase(std::unique(strong_int.begin(), strong_int.end()), strong_int.end());
  if (!trivial) {
    strong_int.erase(std::remove_if(strong_int.begin(), strong_int.end(),
                                    [n](const interval_t& x) {
                                      return x.second == x.first || x.second - x.first == n - 1;
                                    }),
                     strong_int.end());
  }
}

void strong_intervals(const gene_order& g1, const gene_order& g2, std::vector<int>& r, std::vector<int>& l,
                      std::vector<interval_t>& strong_int, bool uniq, bool trivial, interval_workspace& ws) {
  const std::size_t n1 = static_cast<std::size_t>(g1.size()) + 1;
  if (r.size() != n1) r.assign(n1, 0);
  if (l.size() != n1) l.assign(n1, 0);
  const gene_order g = g1.relabel(g2);
  generator(g, r, l, ws);
  canonical_generator(r, l, ws);
  strong_intervals(r, l, strong_int, uniq, trivial, ws);
}

bool cmp_interval_first(const interval_t& a, const interval_t& b) { return a.first < b.first; }
bool cmp_interval_second(const interval_t& a, const interval_t& b) { return a.second < b.second; }

void sort_intervals(std::vector<interval_t>& intervals, interval_workspace& ws) {
  // Ascending first positions, and on equal first positions descending second ones: the
  // order of a stable sort by second positions, reversed, then a stable sort by first
  // positions. Entries equal in both are interchangeable. Positions are small non-negative
  // numbers, so two counting passes do it: by descending second, then stably by first.
  const std::size_t m = intervals.size();
  if (m < 2) return;
  int lo = INT_MAX, hi = INT_MIN;
  for (const interval_t& x : intervals) {
    lo = std::min({lo, x.first, x.second});
    hi = std::max({hi, x.first, x.second});
  }
  const std::size_t span = static_cast<std::size_t>(static_cast<long long>(hi) - lo) + 1;
  if (lo < 0 || span > 4 * m + 64) {
    std::sort(intervals.begin(), intervals.end(), [](const interval_t& a, const interval_t& b) {
      return cmp_interval_first(a, b) || (a.first == b.first && cmp_interval_second(b, a));
    });
    return;
  }
  std::vector<int>& count = ws.sort_count;
  std::vector<interval_t>& tmp = ws.sort_tmp;
  tmp.resize(m);
  count.assign(span + 1, 0);
  for (const interval_t& x : intervals) ++count[static_cast<std::size_t>(hi - x.second) + 1];
  for (std::size_t k = 1; k <= span; ++k) count[k] += count[k - 1];
  for (const interval_t& x : intervals) tmp[static_cast<std::size_t>(count[static_cast<std::size_t>(hi - x.second)]++)] = x;
  count.assign(span + 1, 0);
  for (const interval_t& x : tmp) ++count[static_cast<std::size_t>(x.first - lo) + 1];
  for (std::size_t k = 1; k <= span; ++k) count[k] += count[k - 1];
  for (const interval_t& x : tmp) intervals[static_cast<std::size_t>(count[static_cast<std::size_t>(x.first - lo)]++)] = x;
}

void flat_tree(const gene_order& g1, const gene_order& g2, flat_interval_tree& t) {
  const std::size_t n = g1.size();
  t.nodes.clear();
  t.kids.clear();
  g2.relabel_into(g1, t.relabelled);
  if (n == 0) return;
  if (t.r.size() != n + 1) {
    t.r.assign(n + 1, 0);
    t.l.assign(n + 1, 0);
  }
  // a tree of n leaves has fewer than 2n nodes: room for the largest one, once per gene count
  for (auto* v : {&t.kids, &t.done}) v->reserve(2 * n);
  t.nodes.reserve(2 * n);
  t.done_first.reserve(2 * n);
  // g1 relabelled by g2 is the signed inverse of g2 relabelled by g1 when both hold the same
  // genes once each; otherwise it is made as such, and the generator reports the fault
  {
    const std::vector<int>& fwd = t.relabelled.genes();
    std::vector<int>& inv = t.relabelled_inverse.genes();
    inv.assign(n, 0);
    bool whole = fwd.size() == n;
    for (std::size_t i = 0; whole && i < n; ++i) {
      const int v = fwd[i];
      const std::size_t a = static_cast<std::size_t>(v < 0 ? -v : v);
      whole = a >= 1 && a <= n && inv[a - 1] == 0;
      if (whole) inv[a - 1] = v < 0 ? -static_cast<int>(i + 1) : static_cast<int>(i + 1);
    }
    if (!whole) g1.relabel_into(g2, t.relabelled_inverse);
  }
  generator(t.relabelled_inverse, t.r, t.l, t.work);
  canonical_generator(t.r, t.l, t.work);
  const std::vector<int>& r = t.r;
  const std::vector<int>& l = t.l;

  // The strong intervals are the matched pairs of a bracket word: at every position x, one
  // opening bracket per interval starting there (plus the singleton), then one closing
  // bracket per interval ending there. An interval's brackets enclose exactly those of the
  // intervals inside it, so when one closes, the nodes completed since it opened (the top of
  // `done`, left to right) are its children; a node equal to its only child is that child.
  // Nodes are made children first; their numbers are turned around at the end.
  std::vector<int>& count = t.r_count;
  std::vector<int>& open = t.open;
  std::vector<unsigned>& done = t.done;
  std::vector<int>& done_first = t.done_first;
  count.assign(2 * (n + 1), 0);
  int* opens = count.data();
  int* closes = count.data() + n + 1;
  for (std::size_t k = 1; k <= n; ++k) {
    ++opens[l[k]];
    ++closes[r[k]];
  }
  open.resize(2 * n + 1);
  done.clear();
  done_first.clear();
  int* top = open.data();
  std::vector<flat_interval_node>& nodes = t.nodes;
  std::vector<unsigned>& kids = t.kids;
  for (int x = 1; x <= static_cast<int>(n); ++x) {
    for (int c = opens[x]; c >= 0; --c) *++top = x;
    for (int c = closes[x]; c >= 0; --c) {
      const interval_t iv(*top-- - 1, x - 1);
      std::size_t first = done.size();
      while (first > 0 && done_first[first - 1] >= iv.first) --first;
      if (done.size() - first == 1 && nodes[done[first]].i == iv) continue;
      const unsigned id = static_cast<unsigned>(nodes.size());
      flat_interval_node node{iv, -1, -1, -1, static_cast<unsigned>(kids.size()),
                              static_cast<unsigned>(done.size() - first)};
      for (std::size_t k = first; k < done.size(); ++k) {
        kids.push_back(done[k]);
        nodes[done[k]].parent = static_cast<int>(id);
      }
      nodes.push_back(node);
      done.resize(first);
      done.push_back(id);
      done_first.resize(first);
      done_first.push_back(iv.first);
    }
  }
  if (done.size() != 1) fail("internal error: the strong intervals of a pair do not form one tree");
  // numbers turned around: every node's number is then above its parent's
  const std::size_t m = nodes.size();
  const auto turned = [m](std::size_t v) { return static_cast<unsigned>(m - 1 - v); };
  std::reverse(nodes.begin(), nodes.end());
  for (flat_interval_node& p : nodes)
    if (p.parent >= 0) p.parent = static_cast<int>(turned(static_cast<std::size_t>(p.parent)));
  for (unsigned& k : kids) k = turned(k);

  assign_types_and_signs(t, r, l, t.relabelled);
}

void assign_types_and_signs(flat_interval_tree& t, const std::vector<int>& r, const std::vector<int>& l,
                            const gene_order& g) {
  std::vector<flat_interval_node>& nodes = t.nodes;
  for (std::size_t v = 0; v < nodes.size(); ++v) {
    flat_interval_node& p = nodes[v];
    p.type = 1;
    bool linear = true;
    if (p.kid_count > 2) {
      // linear exactly when the first two children together form a common interval
      const int a = t.child(v, 0).i.first + 1;
      const int b = t.child(v, 1).i.second + 1;
      if (l[static_cast<std::size_t>(b)] > a || a > b || r[static_cast<std::size_t>(a)] < b) linear = false;
    }
    if (linear) {
      p.type = 0;
      if (p.kid_count == 0) {
        p.sign = g[static_cast<unsigned>(p.i.first)] < 1 ? 1 : 0;
      } else {
        const int first = std::abs(g[static_cast<unsigned>(t.child(v, 0).i.first)]);
        const int second = std::abs(g[static_cast<unsigned>(t.child(v, 1).i.first)]);
        p.sign = second <= first ? 1 : 0;
      }
    } else if (p.parent < 0) {
      p.sign = 0;
    } else {
      // a prime node takes its parent's sign, or -1 below a prime node
      const flat_interval_node& up = nodes[static_cast<std::size_t>(p.parent)];
      p.sign = up.type == 1 ? -1 : up.sign;
    }
  }
}

void quotient_permutation(gene_order& quot, unsigned n, interval_workspace& ws) {
  std::vector<int>& bucket = ws.bucket;
  if (bucket.size() != static_cast<std::size_t>(n) + 1) bucket.assign(static_cast<std::size_t>(n) + 1, empty_slot);
  for (unsigned i = 0; i < quot.size(); ++i) bucket[static_cast<std::size_t>(std::abs(quot[i]))] = static_cast<int>(i) + 1;
  int k = 0;
  for (unsigned v = 1; v <= n; ++v) {
    if (bucket[v] != empty_slot) {
      quot[static_cast<unsigned>(bucket[v] - 1)] = ++k;
      bucket[v] = empty_slot;
    }
  }
}

std::vector<std::pair<const void*, std::size_t>> interval_workspace::buffers() const {
  std::vector<std::pair<const void*, std::size_t>> out;
  const auto add = [&out](const auto& v) { out.emplace_back(static_cast<const void*>(v.data()), v.capacity()); };
  for (const auto* v : {&p, &p_inv, &lmax, &rmax, &lmin, &rmin, &m, &M, &rsup, &lsup, &rc, &lc, &a, &alb, &tlb, &trb,
                        &stack, &sort_count, &bucket})
    add(*v);
  add(support_words);
  add(sort_tmp);
  return out;
}

std::vector<std::pair<const void*, std::size_t>> flat_interval_tree::buffers() const {
  std::vector<std::pair<const void*, std::size_t>> out = work.buffers();
  const auto add = [&out](const auto& v) { out.emplace_back(static_cast<const void*>(v.data()), v.capacity()); };
  add(nodes);
  add(kids);
  add(relabelled.genes());
  add(relabelled_inverse.genes());
  for (const auto* v : {&r, &l, &r_count, &open, &done_first}) add(*v);
  add(done);
  return out;
}
