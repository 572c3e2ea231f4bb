// Reference for exact mode: the least weight of a tree-aligned scenario, found by a
// search over whole gene orders that checks the rules on every operation directly.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

#include "costs/operation_weights.h"
#include "gene_order/gene_order.h"

namespace reference {

// One or two random inversions or block moves applied to the signed order p.
inline void near_moves(std::vector<int>& p, std::mt19937& rng) {
  const int n = static_cast<int>(p.size());
  const int steps = 1 + static_cast<int>(rng() % 2);
  for (int s = 0; s < steps; ++s) {
    int i = static_cast<int>(rng() % n), j = static_cast<int>(rng() % n);
    if (i > j) std::swap(i, j);
    if (rng() % 2) {
      std::reverse(p.begin() + i, p.begin() + j + 1);
      for (int q = i; q <= j; ++q) p[q] = -p[q];
    } else {
      const int e = j + static_cast<int>(rng() % (n - j + 1));
      std::rotate(p.begin() + i, p.begin() + j, p.begin() + e);
    }
  }
}

// Gene orders for a generated file: random signed permutations of 1..n, then one more random
// one and near orders one or two random inversions or block moves away from it.
inline std::vector<gene_order> generated_orders(int n, int random_count, int near_count, bool circular,
                                                std::mt19937& rng) {
  auto random_perm = [&] {
    std::vector<int> p(n);
    for (int k = 0; k < n; ++k) p[k] = k + 1;
    std::shuffle(p.begin(), p.end(), rng);
    for (int& x : p)
      if (rng() % 2) x = -x;
    return p;
  };
  auto make = [&](const std::vector<int>& p) { return gene_order(p, circular ? 1 : 0, nullptr, 1); };
  std::vector<gene_order> out;
  for (int k = 0; k < random_count; ++k) out.push_back(make(random_perm()));
  const std::vector<int> base = random_perm();
  out.push_back(make(base));
  for (int k = 0; k < near_count; ++k) {
    std::vector<int> p = base;
    near_moves(p, rng);
    out.push_back(make(p));
  }
  return out;
}

using mask = std::uint64_t;

// The common intervals and strong interval tree of a pair, found by brute force on gene sets.
struct pair_model {
  int n = 0;
  std::vector<mask> common;                  // every common interval with at least two genes
  std::vector<std::vector<mask>> children;   // per strong interval with children: its children

  pair_model(const gene_order& g1, const gene_order& g2) : n(static_cast<int>(g1.size())) {
    auto runs = [&](const gene_order& g) {
      std::vector<mask> r;
      for (int i = 0; i < n; ++i) {
        mask m = 0;
        for (int j = i; j < n; ++j) {
          m |= mask{1} << (std::abs(g[j]) - 1);
          r.push_back(m);
        }
      }
      return r;
    };
    const std::vector<mask> r1 = runs(g1), r2 = runs(g2);
    std::vector<mask> all;
    for (mask m : r1)
      if (std::find(r2.begin(), r2.end(), m) != r2.end()) all.push_back(m);
    for (mask m : all)
      if (std::popcount(m) >= 2) common.push_back(m);
    std::vector<mask> strong;
    for (mask a : all) {
      bool overlaps = false;
      for (mask b : all)
        if ((a & b) != 0 && (a & ~b) != 0 && (b & ~a) != 0) overlaps = true;
      if (!overlaps) strong.push_back(a);
    }
    for (mask v : strong) {
      if (std::popcount(v) < 2) continue;
      std::vector<mask> ch;
      for (mask u : strong) {
        if (u == v || (u & ~v) != 0) continue;
        bool maximal = true;
        for (mask x : strong)
          if (x != v && x != u && (u & ~x) == 0 && (x & ~v) == 0) maximal = false;
        if (maximal) ch.push_back(u);
      }
      children.push_back(ch);
    }
  }

  // Every block is a union of children of one node.
  bool aligned(const std::vector<mask>& blocks) const {
    for (const auto& ch : children) {
      bool all = true;
      for (mask b : blocks) {
        mask covered = 0;
        for (mask u : ch)
          if ((u & b) == u) covered |= u;
        if (covered != b) all = false;
      }
      if (all) return true;
    }
    return false;
  }

  bool intervals_kept(const std::vector<int>& order) const {
    for (mask m : common) {
      int first = -1, last = -1;
      for (int p = 0; p < n; ++p) {
        if (m & (mask{1} << (std::abs(order[p]) - 1))) {
          if (first < 0) first = p;
          last = p;
        }
      }
      if (last - first + 1 != std::popcount(m)) return false;
    }
    return true;
  }
};

inline mask genes(const std::vector<int>& order, int from, int to) {
  mask m = 0;
  for (int p = from; p < to; ++p) m |= mask{1} << (std::abs(order[p]) - 1);
  return m;
}

// Least weight of a scenario from g1 to g2 whose every operation moves blocks that are
// unions of children of one node and keeps every common interval contiguous: Dijkstra over
// gene orders (at most 12 genes), trying every inversion, exchange of adjacent blocks (with
// or without one of them inverted) and TDRL. NaN when more than `cap` gene orders were
// settled before the target (0: no cap).
inline float brute_force_minimum(const gene_order& g1, const gene_order& g2, const operation_weights& w,
                                 std::size_t cap = 0) {
  const pair_model model(g1, g2);
  const int n = model.n;
  using order = std::vector<int>;
  auto key = [n](const order& o) {
    std::uint64_t k = 0;
    for (int p = 0; p < n; ++p) k |= static_cast<std::uint64_t>(o[p] < 0 ? 16 - o[p] : o[p]) << (5 * p);
    return k;
  };
  std::unordered_map<std::uint64_t, float> dist;
  using item = std::pair<float, order>;
  std::priority_queue<item, std::vector<item>, std::greater<>> heap;
  const order start = g1.genes(), goal = g2.genes();
  dist[key(start)] = 0;
  heap.push({0.0f, start});
  std::size_t settled = 0;
  while (!heap.empty()) {
    const auto [d, cur] = heap.top();
    heap.pop();
    if (d > dist[key(cur)]) continue;
    if (cur == goal) return d;
    if (cap != 0 && ++settled > cap) return NAN;
    auto relax = [&](const order& next, const std::vector<mask>& blocks, float wt) {
      if (next == cur || !model.aligned(blocks) || !model.intervals_kept(next)) return;
      const float nd = d + wt;
      const std::uint64_t k = key(next);
      auto it = dist.find(k);
      if (it == dist.end() || nd < it->second) {
        dist[k] = nd;
        heap.push({nd, next});
      }
    };
    for (int i = 0; i < n; ++i) {
      for (int j = i + 1; j <= n; ++j) {
        order r = cur;
        std::reverse(r.begin() + i, r.begin() + j);
        for (int p = i; p < j; ++p) r[p] = -r[p];
        relax(r, {genes(cur, i, j)}, w.inversion);
        for (int k = j + 1; k <= n; ++k) {
          const std::vector<mask> blocks{genes(cur, i, j), genes(cur, j, k)};
          order t(cur.begin(), cur.begin() + i);
          t.insert(t.end(), cur.begin() + j, cur.begin() + k);
          t.insert(t.end(), cur.begin() + i, cur.begin() + j);
          t.insert(t.end(), cur.begin() + k, cur.end());
          relax(t, blocks, w.transposition);
          order left = t, right = t;  // B -A and -B A
          std::reverse(left.begin() + i + (k - j), left.begin() + k);
          for (int p = i + (k - j); p < k; ++p) left[p] = -left[p];
          std::reverse(right.begin() + i, right.begin() + i + (k - j));
          for (int p = i; p < i + (k - j); ++p) right[p] = -right[p];
          relax(left, blocks, w.inverse_transposition);
          relax(right, blocks, w.inverse_transposition);
        }
        // TDRLs of the run i..j-1: the genes that keep their first copy come first
        const int len = j - i;
        for (unsigned keep = 0; keep < (1u << len); ++keep) {
          order t(cur.begin(), cur.begin() + i);
          for (int q = 0; q < len; ++q)
            if (keep >> q & 1u) t.push_back(cur[i + q]);
          for (int q = 0; q < len; ++q)
            if (!(keep >> q & 1u)) t.push_back(cur[i + q]);
          t.insert(t.end(), cur.begin() + j, cur.end());
          std::vector<mask> blocks;
          for (int q = 0; q < len;) {
            int e = q;
            while (e < len && ((keep >> e) & 1u) == ((keep >> q) & 1u)) ++e;
            blocks.push_back(genes(cur, i + q, i + e));
            q = e;
          }
          relax(t, blocks, w.tdrl);
        }
      }
    }
  }
  return INFINITY;
}

}  // namespace reference
