#include "exact/lower_bound.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace exact {

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

// Longest subsequence of x that is increasing or decreasing.
int longest_monotone(const std::vector<int>& x) {
  const std::size_t c = x.size();
  std::vector<int> up(c, 1), down(c, 1);
  int best = c == 0 ? 0 : 1;
  for (std::size_t i = 0; i < c; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (x[j] < x[i]) up[i] = std::max(up[i], up[j] + 1);
      if (x[j] > x[i]) down[i] = std::max(down[i], down[j] + 1);
    }
    best = std::max({best, up[i], down[i]});
  }
  return best;
}

// The restriction bound of one final orientation, for subsets of `size` children.
class restriction {
 public:
  restriction(const std::vector<int>& goal, const std::vector<child_cost>& child, const operation_weights& rw,
              const arrangement_distances& table, int size, int o)
      : child_(child), table_(table), size_(size), o_(o), inversion_(rw.inversion) {
    target_ = goal;
    if (o == 1) std::reverse(target_.begin(), target_.end());
    rank_.assign(goal.size(), 0);
    for (std::size_t p = 0; p < target_.size(); ++p) rank_[target_[p]] = static_cast<int>(p);
  }

  // Least weight of sorting the children of `subset` (source indices, ascending), beyond the
  // lesser cost of every child.
  float value(const std::vector<int>& subset) const {
    const int s = size_;
    // positions of the subset's children in the target, in target order
    std::array<std::pair<int, int>, max_children> by_rank{};
    for (int a = 0; a < s; ++a) by_rank[a] = {rank_[subset[a]], a};
    std::sort(by_rank.begin(), by_rank.begin() + s);
    std::array<std::uint8_t, max_children> p{};
    unsigned fixed = 0, free_bits = 0;
    std::array<float, max_children> extra{};
    for (int q = 0; q < s; ++q) {
      const int a = by_rank[q].second;
      p[q] = static_cast<std::uint8_t>(a);
      const child_cost& cc = child_[subset[a]];
      // flip bit b leaves the child in orientation o ^ b
      const float c0 = cc[o_], c1 = cc[1 - o_];
      const unsigned better = c1 < c0 ? 1u : 0u;
      const float delta = std::fabs(c1 - c0);
      if (delta >= inversion_) {
        // mirroring the child by its own inversion is never dearer than keeping it wrong
        fixed |= better << q;
      } else {
        free_bits |= 1u << q;
        extra[q] = better ? c0 - c1 : c1 - c0;  // paid when the bit differs from `better`
        fixed |= better << q;
      }
    }
    const std::uint32_t r = arrangement_rank(p.data(), s);
    if (free_bits == 0) return table_.at(r, fixed);
    float best = INF;
    // every assignment of the free bits, as a sub-mask
    for (unsigned sub = free_bits;; sub = (sub - 1) & free_bits) {
      const unsigned m = (fixed & ~free_bits) | sub;
      float v = table_.at(r, m);
      for (unsigned b = free_bits; b != 0; b &= b - 1) {
        const int q = std::countr_zero(b);
        if (((m ^ fixed) >> q) & 1u) v = v + extra[q];
      }
      best = std::min(best, v);
      if (sub == 0) break;
    }
    return best;
  }

 private:
  const std::vector<child_cost>& child_;
  const arrangement_distances& table_;
  int size_, o_;
  float inversion_;
  std::vector<int> target_, rank_;
};

long long binomial(int n, int k, long long cap) {
  long long r = 1;
  for (int i = 1; i <= k; ++i) {
    r = r * (n - k + i) / i;
    if (r > cap) return r;
  }
  return r;
}

// The best subset value: every subset when there are few, else a steepest-ascent search
// over single exchanges from the best windows of consecutive children.
float best_subset(const restriction& rs, int c, int s, long long all_up_to) {
  float best = 0;
  std::vector<int> subset(s);
  if (binomial(c, s, all_up_to) <= all_up_to) {
    for (int a = 0; a < s; ++a) subset[a] = a;
    while (true) {
      best = std::max(best, rs.value(subset));
      int a = s - 1;
      while (a >= 0 && subset[a] == c - s + a) --a;
      if (a < 0) break;
      ++subset[a];
      for (int b = a + 1; b < s; ++b) subset[b] = subset[b - 1] + 1;
    }
    return best;
  }
  // seeds: windows of consecutive children, the two best kept
  std::vector<std::pair<float, int>> windows;
  for (int start = 0; start + s <= c; ++start) {
    for (int a = 0; a < s; ++a) subset[a] = start + a;
    windows.push_back({-rs.value(subset), start});
  }
  std::sort(windows.begin(), windows.end());
  const int seeds = std::min<int>(2, static_cast<int>(windows.size()));
  for (int k = 0; k < seeds; ++k) {
    for (int a = 0; a < s; ++a) subset[a] = windows[k].second + a;
    float cur = -windows[k].first;
    std::vector<char> in(c, 0);
    for (int x : subset) in[x] = 1;
    for (int round = 0; round < 8; ++round) {
      float best_move = cur;
      int out_a = -1, in_x = -1;
      for (int a = 0; a < s; ++a) {
        for (int x = 0; x < c; ++x) {
          if (in[x]) continue;
          std::vector<int> trial = subset;
          trial[a] = x;
          std::sort(trial.begin(), trial.end());
          const float v = rs.value(trial);
          if (v > best_move) {
            best_move = v;
            out_a = a;
            in_x = x;
          }
        }
      }
      if (out_a < 0) break;
      in[subset[out_a]] = 0;
      in[in_x] = 1;
      subset[out_a] = in_x;
      std::sort(subset.begin(), subset.end());
      cur = best_move;
    }
    best = std::max(best, cur);
  }
  return best;
}

}  // namespace

operation_weights restricted_weights(const operation_weights& w) {
  operation_weights r = w;
  r.inversion = std::min(w.inversion, w.inverse_transposition);
  return r;
}

std::array<float, 2> node_lower_bound(const std::vector<int>& goal, const std::vector<child_cost>& child,
                                      const operation_weights& w, const subset_choice& choice) {
  const int c = static_cast<int>(goal.size());
  const operation_weights rw = restricted_weights(w);
  float base = 0;
  for (const child_cost& cc : child) base = base + std::min(cc[0], cc[1]);

  // monotone blocks
  std::vector<int> x(c);
  for (int p = 0; p < c; ++p) x[goal[p]] = p;
  const int longest = longest_monotone(x);
  int needed = 0;
  for (int blocks = (c + longest - 1) / std::max(longest, 1); (1 << needed) < blocks;) ++needed;
  const float cheapest = std::min({rw.inversion, exchange_weight(rw), rw.inverse_transposition, rw.tdrl});
  std::array<float, 2> out{};
  out[0] = out[1] = base + static_cast<float>(needed) * cheapest;

  int s = std::min(c, choice.size > 0 ? choice.size : unit_table_children);
  // all children: no operation is restricted, the node's own weights apply
  const operation_weights& tw = s == c ? w : rw;
  while (s > 0 && distances_of(s, tw) == nullptr) --s;
  if (s < 2) return out;
  const arrangement_distances& table = *distances_of(s, tw);
  for (int o = 0; o < 2; ++o) {
    const restriction rs(goal, child, tw, table, s, o);
    out[o] = std::max(out[o], base + best_subset(rs, c, s, choice.all_up_to));
  }
  return out;
}

rest_bound::rest_bound(const std::vector<int>& goal, const std::vector<child_cost>& child, const operation_weights& w)
    : goal_(goal), child_(child), rw_(restricted_weights(w)) {
  if (goal.size() != static_cast<std::size_t>(unit_table_children) + 1) return;
  table_ = distances_of(unit_table_children, rw_);
  for (const child_cost& cc : child) base_ = base_ + std::min(cc[0], cc[1]);
}

float rest_bound::operator()(const std::uint8_t* p, unsigned m) const {
  const int c = static_cast<int>(goal_.size());
  // the arrangement as the new source: children renamed by their positions
  std::vector<int> goal(c);
  std::vector<child_cost> child(c);
  std::array<int, max_children> pos{};
  for (int q = 0; q < c; ++q) {
    pos[p[q]] = q;
    child[q] = child_[p[q]];
    if ((m >> q) & 1u) std::swap(child[q][0], child[q][1]);
  }
  for (int t = 0; t < c; ++t) goal[t] = pos[goal_[t]];
  std::vector<int> subset(c - 1);
  float least = INF;
  for (int o = 0; o < 2; ++o) {
    const restriction rs(goal, child, rw_, *table_, c - 1, o);
    float best = 0;
    for (int left_out = 0; left_out < c; ++left_out) {
      for (int q = 0, a = 0; q < c; ++q)
        if (q != left_out) subset[a++] = q;
      best = std::max(best, rs.value(subset));
    }
    least = std::min(least, base_ + best);
  }
  return least;
}

}  // namespace exact
