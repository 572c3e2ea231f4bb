#include "exact/bound_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "exact/lower_bound.h"

namespace exact {

namespace {

constexpr int max_c = op_max_children;
// subsets kept for pruning, those that bound the source most tightly
constexpr std::size_t family_size = 1024;

// The inversions, exchanges and inverse exchanges on c positions (TDRLs are made as needed).
const std::vector<quotient_op>& search_ops(int c) {
  static std::array<std::once_flag, max_c + 1> once;
  static std::array<std::vector<quotient_op>, max_c + 1> lists;
  std::call_once(once[c], [c] {
    auto& ops = lists[c];
    for (int i = 0; i < c; ++i)
      for (int j = i; j < c; ++j) ops.push_back(inversion_op(c, i, j));
    for (int i = 0; i < c; ++i)
      for (int j = i + 1; j < c; ++j)
        for (int k = j + 1; k <= c; ++k)
          for (int inv = 0; inv < 3; ++inv) ops.push_back(exchange_op(c, i, j, k, inv));
  });
  return lists[c];
}

// Set bits of every byte (the target may lack a popcount instruction).
constexpr std::array<std::uint8_t, 256> byte_bits = [] {
  std::array<std::uint8_t, 256> t{};
  for (int b = 1; b < 256; ++b) t[b] = static_cast<std::uint8_t>(t[b >> 1] + (b & 1));
  return t;
}();

// A TDRL of a run that no shorter TDRL or exchange does as well: its first position loses
// its first copy, its last one keeps it, and the kept positions are not one closing block.
bool canonical_tdrl(unsigned keep, int len) {
  if ((keep & 1u) || !((keep >> (len - 1)) & 1u)) return false;
  const int kept = std::popcount(keep);
  return keep != (((1u << len) - 1) ^ ((1u << (len - kept)) - 1));
}

struct arrangement {
  std::array<std::uint8_t, max_c> p{};  // the child (source index) at each position
  unsigned m = 0;                       // bit q: the child at position q is mirrored
};

struct subset {
  unsigned members = 0;                      // bit x: child x belongs
  std::array<std::uint8_t, max_children> by_target{};  // its children in end order
};

class searcher {
 public:
  searcher(const std::vector<int>& g, int o, const std::vector<child_cost>& child, const operation_weights& w,
           float quantum, const arrangement_distances& table, int s, long long budget)
      : g_(g), o_(o), child_(child), w_(w), q_(quantum), table_(table), s_(s), c_(static_cast<int>(g.size())),
        left_(budget) {
    const operation_weights rw = restricted_weights(w);
    inversion_ = weight_units(rw.inversion, quantum);
    for (int x = 0; x < c_; ++x) {
      cu_[x][0] = weight_units(child[x][0], quantum);
      cu_[x][1] = weight_units(child[x][1], quantum);
      valid_ = valid_ && cu_[x][0] >= 0 && cu_[x][1] >= 0;
      base_ += std::min(cu_[x][0], cu_[x][1]);
    }
    const auto& ops = search_ops(c_);
    op_units_.reserve(ops.size());
    for (const quotient_op& op : ops) {
      const long long u = weight_units(op_weight(w, op), quantum);
      valid_ = valid_ && u >= 0;
      op_units_.push_back(static_cast<int>(u));
    }
    tdrl_units_ = weight_units(w.tdrl, quantum);
    valid_ = valid_ && tdrl_units_ >= 0 && !op_units_.empty();
    least_ = tdrl_units_;
    for (int u : op_units_) least_ = std::min<long long>(least_, u);
    valid_ = valid_ && least_ > 0;
  }

  bool valid() const { return valid_; }

  bound_outcome run(float target) {
    bound_outcome out;
    const long long t = weight_units(target, q_);
    if (t < 0) return out;
    target_ = t;
    arrangement a;
    for (int q = 0; q < c_; ++q) a.p[q] = static_cast<std::uint8_t>(q);
    choose_family(a);
    const bool found = dfs(a, 0);
    if (found) {
      out.found = true;
      arrangement at = a;
      for (const quotient_op& op : path_) {
        out.ops.push_back(op);
        out.weight = out.weight + op_weight(w_, op);
        at = apply(at, op);
      }
      out.orient.assign(c_, 0);
      for (int p = 0; p < c_; ++p) out.orient[g_[p]] = static_cast<std::uint8_t>(o_ ^ ((at.m >> p) & 1u));
      for (int x = 0; x < c_; ++x) out.weight = out.weight + child_[x][out.orient[x]];
    } else {
      out.exhausted = left_ >= 0;
    }
    return out;
  }

 private:
  arrangement apply(const arrangement& a, const quotient_op& op) const {
    arrangement r;
    for (int q = 0; q < c_; ++q) {
      r.p[q] = a.p[op.src[q]];
      r.m |= ((a.m >> op.src[q]) & 1u) << q;
    }
    r.m ^= op.flip;
    return r;
  }

  // Units still needed from arrangement a to the end, by the children of one subset.
  long long value(const arrangement& a, const subset& sub) const {
    std::array<std::uint8_t, max_c> idx{};
    std::array<std::uint8_t, max_c> mirrored{};
    for (int q = 0, i = 0; q < c_; ++q) {
      const int x = a.p[q];
      if ((sub.members >> x) & 1u) {
        idx[x] = static_cast<std::uint8_t>(i++);
        mirrored[x] = static_cast<std::uint8_t>((a.m >> q) & 1u);
      }
    }
    std::array<std::uint8_t, max_children> perm{};
    unsigned fixed = 0, free_bits = 0;
    std::array<long long, max_children> extra{};
    for (int t = 0; t < s_; ++t) {
      const int x = sub.by_target[t];
      perm[t] = idx[x];
      const int ox = o_ ^ mirrored[x];
      const long long c0 = cu_[x][ox], c1 = cu_[x][1 - ox];
      const unsigned better = c1 < c0 ? 1u : 0u;
      const long long delta = c1 > c0 ? c1 - c0 : c0 - c1;
      fixed |= better << t;
      if (delta < inversion_) {
        free_bits |= 1u << t;
        extra[t] = delta;
      }
    }
    const std::uint32_t r = rank_of(perm.data());
    if (free_bits == 0) return units(table_.at(r, fixed));
    long long best = -1;
    for (unsigned sub_bits = free_bits;; sub_bits = (sub_bits - 1) & free_bits) {
      const unsigned mm = (fixed & ~free_bits) | sub_bits;
      long long v = units(table_.at(r, mm));
      for (unsigned b = free_bits; b != 0; b &= b - 1) {
        const int t = std::countr_zero(b);
        if (((mm ^ fixed) >> t) & 1u) v += extra[t];
      }
      if (best < 0 || v < best) best = v;
      if (sub_bits == 0) break;
    }
    return best;
  }

  // Lexicographic rank of a permutation of 0..s-1 (as arrangement_rank).
  std::uint32_t rank_of(const std::uint8_t* perm) const {
    std::uint32_t rank = 0;
    unsigned used = 0;
    for (int q = 0; q < s_; ++q) {
      const unsigned x = perm[q];
      rank = rank * static_cast<std::uint32_t>(s_ - q) + x - byte_bits[used & ((1u << x) - 1)];
      used |= 1u << x;
    }
    return rank;
  }

  // The TDRL of run i..k-1 keeping the first copy of position i+q when bit q of keep is set.
  arrangement apply_tdrl(const arrangement& a, int i, int k, unsigned keep) const {
    arrangement r = a;
    const unsigned run = ((1u << (k - i)) - 1) << i;
    r.m &= ~run;
    int p = i;
    for (int pass = 0; pass < 2; ++pass)
      for (int q = i; q < k; ++q)
        if (((keep >> (q - i)) & 1u) != static_cast<unsigned>(pass)) {
          r.p[p] = a.p[q];
          r.m |= ((a.m >> q) & 1u) << p;
          ++p;
        }
    return r;
  }

  long long units(float v) const { return std::isfinite(v) ? static_cast<long long>(std::nearbyint(v / q_)) : 1 << 20; }

  // The subsets of s children that bound the source most tightly.
  void choose_family(const arrangement& a) {
    std::vector<std::pair<long long, unsigned>> all;
    for (unsigned mem = (1u << s_) - 1; mem < (1u << c_);) {
      subset sub = make_subset(mem);
      all.push_back({-value(a, sub), mem});
      const unsigned low = mem & -mem, ripple = mem + low;
      mem = ripple | (((mem ^ ripple) >> 2) / low);
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t k = 0; k < all.size() && k < family_size; ++k) family_.push_back(make_subset(all[k].second));
  }

  subset make_subset(unsigned mem) const {
    subset sub;
    sub.members = mem;
    for (int p = 0, t = 0; p < c_; ++p)
      if ((mem >> g_[p]) & 1u) sub.by_target[t++] = static_cast<std::uint8_t>(g_[p]);
    return sub;
  }

  long long terminal(const arrangement& a) const {
    long long x = 0;
    for (int p = 0; p < c_; ++p) x += cu_[g_[p]][o_ ^ ((a.m >> p) & 1u)];
    return x;
  }

  bool at_end(const arrangement& a) const {
    for (int p = 0; p < c_; ++p)
      if (a.p[p] != g_[p]) return false;
    return true;
  }

  // The largest subset value if it stays within `allowance`, else -1 (stopping at the first
  // subset above it, which moves forward for the next test).
  long long bounded(const arrangement& a, long long allowance) {
    long long most = 0;
    for (std::size_t k = 0; k < family_.size(); ++k) {
      --left_;
      const long long v = value(a, family_[k]);
      if (v > allowance) {
        if (k > 0) std::swap(family_[k], family_[k / 2]);
        return -1;
      }
      most = std::max(most, v);
    }
    return most;
  }

  static std::uint64_t pack(const arrangement& a) {
    std::uint64_t x = 0;
    for (int q = 0; q < max_c; ++q) x |= static_cast<std::uint64_t>(a.p[q]) << (4 * q);
    return x;
  }

  struct key {
    std::uint64_t p;
    unsigned m;
    bool operator==(const key&) const = default;
  };
  struct key_hash {
    std::size_t operator()(const key& k) const { return std::hash<std::uint64_t>()(k.p * 31 + k.m); }
  };

  // Keeps op, with its result's bound, when the result passes the bound test.
  void consider(const arrangement& a, const quotient_op& op, long long allowance,
                std::vector<std::pair<long long, quotient_op>>& next) {
    const long long h = bounded(apply(a, op), allowance);
    if (h >= 0) next.push_back({h, op});
  }

  // The same for the TDRL of run i..k-1 with first copies kept as in `keep`.
  void consider_tdrl(const arrangement& a, int i, int k, unsigned keep, long long allowance,
                     std::vector<std::pair<long long, quotient_op>>& next) {
    const long long h = bounded(apply_tdrl(a, i, k, keep), allowance);
    if (h >= 0) next.push_back({h, tdrl_op(c_, i, k, keep)});
  }

  // The TDRLs that pass the bound test. When subset `tight` is above the allowance, a TDRL
  // has to lower it, and what it does to the subset depends only on which of the subset's
  // children inside the run keep their first copy: those patterns are sorted out first, for
  // each stretch of the subset's children a run can hold, and only their extensions to the
  // other positions of a run are tried.
  void tdrls(const arrangement& a, long long allowance, const subset* tight,
             std::vector<std::pair<long long, quotient_op>>& next) {
    const int c = c_;
    if (tight == nullptr) {
      for (int i = 0; i < c; ++i)
        for (int k = i + 3; k <= c; ++k)
          for (unsigned keep = 0; keep < (1u << (k - i)); ++keep)
            if (canonical_tdrl(keep, k - i)) {
              if (left_ < 0) return;
              consider_tdrl(a, i, k, keep, allowance, next);
            }
      return;
    }
    // positions of the subset's children, in order
    std::array<int, max_children> at{};
    int n = 0;
    for (int q = 0; q < c; ++q)
      if ((tight->members >> a.p[q]) & 1u) at[n++] = q;
    // lowering[x][y]: the patterns over the subset's children x..y that lower it enough
    std::array<std::array<std::vector<unsigned>, max_children>, max_children> lowering;
    for (int x = 0; x < n; ++x)
      for (int y = x; y < n; ++y) {
        const int len = at[y] + 1 - at[x];
        for (unsigned pat = 0; pat < (1u << (y - x + 1)); ++pat) {
          unsigned keep = 0;
          for (int z = x; z <= y; ++z)
            if ((pat >> (z - x)) & 1u) keep |= 1u << (at[z] - at[x]);
          --left_;
          const arrangement b = apply_tdrl(a, at[x], at[x] + len, keep);
          if (value(b, *tight) <= allowance) lowering[x][y].push_back(keep);
        }
      }
    for (int i = 0; i < c; ++i)
      for (int k = i + 3; k <= c; ++k) {
        int x = 0;
        while (x < n && at[x] < i) ++x;
        int y = x - 1;
        while (y + 1 < n && at[y + 1] < k) ++y;
        if (y < x) continue;  // the run holds none of the subset's children
        const int len = k - i;
        unsigned others = 0;  // run positions (bits from i) outside the subset
        for (int q = i; q < k; ++q) others |= 1u << (q - i);
        for (int z = x; z <= y; ++z) others &= ~(1u << (at[z] - i));
        for (unsigned pat : lowering[x][y]) {
          const unsigned fixed = pat << (at[x] - i);
          for (unsigned rest = others;; rest = (rest - 1) & others) {
            const unsigned keep = fixed | rest;
            if (canonical_tdrl(keep, len)) {
              if (left_ < 0) return;
              consider_tdrl(a, i, k, keep, allowance, next);
            }
            if (rest == 0) break;
          }
        }
      }
  }

  // Whether one operation takes arrangement a to the end within the target; it is put on
  // the path. Only the operations that move each child to its end position are tried.
  bool finish(const arrangement& a, long long spent) {
    const int c = c_;
    std::array<int, max_c> pos{};
    for (int q = 0; q < c; ++q) pos[a.p[q]] = q;
    std::array<std::uint8_t, max_c> src{};
    int first = c, last = -1;
    for (int q = 0; q < c; ++q) {
      src[q] = static_cast<std::uint8_t>(pos[g_[q]]);
      if (src[q] != q) {
        first = std::min(first, q);
        last = q;
      }
    }
    auto fits = [&](const quotient_op& op) {
      if (spent + op_weight_units(op) > target_) return false;
      for (int q = 0; q < c; ++q)
        if (op.src[q] != src[q]) return false;
      if (spent + op_weight_units(op) + terminal(apply(a, op)) > target_) return false;
      path_.push_back(op);
      return true;
    };
    if (last < 0) {
      for (int q = 0; q < c; ++q)
        if (fits(inversion_op(c, q, q))) return true;
      return false;
    }
    if (fits(inversion_op(c, first, last))) return true;
    for (int j = first + 1; j <= last; ++j)
      for (int inv = 0; inv < 3; ++inv)
        if (fits(exchange_op(c, first, j, last + 1, inv))) return true;
    int d = first;
    while (d < last && src[d + 1] > src[d]) ++d;
    unsigned keep = 0;
    for (int q = first; q <= d; ++q) keep |= 1u << (src[q] - first);
    return fits(tdrl_op(c, first, last + 1, keep));
  }

  bool dfs(const arrangement& a, long long spent) {
    if (at_end(a) && spent + terminal(a) <= target_) return true;
    if (finish(a, spent)) return true;
    auto [it, fresh] = seen_.try_emplace(key{pack(a), a.m}, spent);
    if (!fresh) {
      if (it->second <= spent) return false;
      it->second = spent;
    }
    const auto& ops = search_ops(c_);
    std::vector<std::pair<long long, quotient_op>> next;
    for (std::size_t k = 0; k < ops.size(); ++k) {
      const long long allowance = target_ - spent - op_units_[k] - base_;
      if (allowance < least_) continue;  // only an operation to the end fits: finish() tried those
      if (left_ < 0) return false;
      consider(a, ops[k], allowance, next);
    }
    const long long allowance = target_ - spent - tdrl_units_ - base_;
    if (allowance >= least_) {
      const subset* tight = nullptr;
      long long most = -1;
      for (const subset& sub : family_) {
        --left_;
        const long long v = value(a, sub);
        if (v > allowance && v > most) {
          most = v;
          tight = &sub;
        }
      }
      const subset chosen = tight != nullptr ? *tight : subset{};
      tdrls(a, allowance, tight != nullptr ? &chosen : nullptr, next);
    }
    if (left_ < 0) return false;
    std::stable_sort(next.begin(), next.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [h, op] : next) {
      path_.push_back(op);
      if (dfs(apply(a, op), spent + op_weight_units(op))) return true;
      path_.pop_back();
      if (left_ < 0) return false;
    }
    return false;
  }

  long long op_weight_units(const quotient_op& op) const {
    return op.kind == quotient_op_kind::tdrl ? tdrl_units_
                                             : static_cast<long long>(std::nearbyint(op_weight(w_, op) / q_));
  }

  const std::vector<int>& g_;
  int o_;
  const std::vector<child_cost>& child_;
  operation_weights w_;
  float q_;
  const arrangement_distances& table_;
  int s_, c_;
  long long left_;
  bool valid_ = true;
  long long inversion_ = 0, base_ = 0, target_ = 0;
  std::array<std::array<long long, 2>, max_c> cu_{};
  std::vector<int> op_units_;
  std::vector<subset> family_;
  std::vector<quotient_op> path_;
  long long tdrl_units_ = 0;
  long long least_ = 1;  // the cheapest operation
  std::unordered_map<key, long long, key_hash> seen_;
};

bound_outcome search(const std::vector<int>& g, int o, const std::vector<child_cost>& child, const operation_weights& w,
                     float target, long long budget) {
  const int c = static_cast<int>(g.size());
  float quantum = 0;
  if (c <= unit_table_children || c > max_c || budget <= 0 || !weight_quantum(w, quantum)) return {};
  const operation_weights rw = restricted_weights(w);
  int s = unit_table_children;
  while (s > 1 && distances_of(s, rw) == nullptr) --s;
  if (s < 2) return {};
  searcher run(g, o, child, w, quantum, *distances_of(s, rw), s, budget);
  if (!run.valid()) return {};
  return run.run(target);
}

}  // namespace

bound_outcome search_to_bound(const std::vector<int>& g, int o, const std::vector<child_cost>& child,
                              const operation_weights& w, float target, long long budget) {
  // the same nodes recur across the pairs of a run and in both walks of a pair
  thread_local std::map<std::vector<std::uint32_t>, bound_outcome> memo;
  std::vector<std::uint32_t> key = node_search_key(w, {target}, o, budget, g, child);
  auto it = memo.find(key);
  if (it != memo.end()) return it->second;
  if (memo.size() >= (1u << 14)) memo.clear();
  bound_outcome out = search(g, o, child, w, target, budget);
  memo.emplace(std::move(key), out);
  return out;
}

}  // namespace exact
