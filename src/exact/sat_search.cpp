/*
 * Decides with the CaDiCaL SAT solver whether a node's children can be sorted for less than a
 * known weight, counting prices in whole weight quanta. The entry function consults a shared memo
 * and, on a miss, runs a descent that builds one formula and solves it repeatedly under a
 * shrinking price limit. The formula carries the arrangement through a fixed number of steps, each
 * a position map with flips governed by one mode, and a counter over price literals enforces the
 * limit. Each model is replayed as real operations before its weight is accepted and the limit
 * drops below it.
 */
#include "exact/sat_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <map>
#include <mutex>

#include <cadical.hpp>

namespace exact {

namespace {

// Counts the clauses the solver learns, one per conflict, so that a budget of conflicts can
// span several calls.
class conflict_counter : public CaDiCaL::Learner {
 public:
  long long learned = 0;
  // Returning false declines the clause, so the solver does not pass its literals on and learn has
  // nothing to do.
  bool learning(int) override {
    ++learned;
    return false;
  }
  void learn(int) override {}
};

// mode_noop comes first and mode_count last, so loops from mode_inversion up to mode_count visit
// exactly the modes that have a price.
enum step_mode { mode_noop, mode_inversion, mode_exchange, mode_inverse_exchange, mode_tdrl, mode_count };

// The formula for one node and one end orientation. Construct it, check valid, call build once,
// check valid again, connect the counter, then call solve as often as needed; decode reads the
// solver's model and so may only follow a solve that returned 10.
class encoding {
 public:
  encoding(const std::vector<int>& g, int o, const std::vector<child_cost>& child, const operation_weights& w,
           float quantum)
      : g_(g), o_(o), child_(child), w_(w), c_(static_cast<int>(g.size())) {
    units_[mode_noop] = 0;
    // A weight that is no small whole multiple of the quantum yields -1 here, which clears valid_
    // below.
    units_[mode_inversion] = weight_units(w.inversion, quantum);
    units_[mode_exchange] = weight_units(exchange_weight(w), quantum);
    units_[mode_inverse_exchange] = weight_units(w.inverse_transposition, quantum);
    units_[mode_tdrl] = weight_units(w.tdrl, quantum);
    // exchanges that cost less than a TDRL need their own mode; otherwise the TDRL mode
    // covers them at the same price
    has_exchange_ = units_[mode_exchange] < units_[mode_tdrl];
    valid_ = std::all_of(units_.begin(), units_.end(), [](long long u) { return u >= 0; });
    extra_.assign(c_, 0);
    dear_.assign(c_, -1);
    // Each child's cheaper orientation is paid in base_ and only the surplus is left to the
    // formula: costs of 2 and 5 quanta add 2 to base_ and give extra_ 3 and dear_ 1.
    for (int x = 0; x < c_ && valid_; ++x) {
      const long long u0 = weight_units(child[x][0], quantum), u1 = weight_units(child[x][1], quantum);
      valid_ = u0 >= 0 && u1 >= 0;
      base_ += std::min(u0, u1);
      extra_[x] = u0 > u1 ? u0 - u1 : u1 - u0;
      dear_[x] = u0 > u1 ? 0 : (u1 > u0 ? 1 : -1);
    }
  }

  bool valid() const { return valid_; }
  long long base() const { return base_; }

  // Clauses for scenarios of operations and dearer orientations costing at most `budget` quanta.
  void build(long long budget) {
    long long umin = LLONG_MAX;
    for (int m = mode_inversion; m < mode_count; ++m) umin = std::min(umin, units_[m]);
    // Each step that is not a no-op costs at least umin quanta, so a budget of 7 with umin 2 has
    // room for 3 steps; 4 * c limits the size of the formula.
    steps_ = umin == 0 ? 0 : static_cast<int>(std::min<long long>(budget / umin, 4 * c_));
    if (umin == 0) valid_ = false;
    const int c = c_;
    x_.resize(static_cast<std::size_t>(steps_ + 1) * c * c);
    p_.resize(static_cast<std::size_t>(steps_ + 1) * c);
    for (int& v : x_) v = fresh();
    for (int& v : p_) v = fresh();
    // Time 0 is fixed to the source order with nothing flipped, and time steps_ to the order g_.
    // The final flips stay open, because the counter charges for them. With no steps both ends are
    // the same variables, so any g_ but the source order is contradictory.
    for (int p = 0; p < c; ++p) {
      for (int x = 0; x < c; ++x) {
        unit(x == p ? X(0, p, x) : -X(0, p, x));
        unit(x == g_[p] ? X(steps_, p, x) : -X(steps_, p, x));
      }
      unit(-P(0, p));
    }
    // every intermediate arrangement is a permutation (implied, but stated for propagation)
    for (int t = 1; t < steps_; ++t) {
      for (int a = 0; a < c; ++a) {
        std::vector<int> at_pos(c), of_child(c);
        for (int b = 0; b < c; ++b) {
          at_pos[b] = X(t, a, b);
          of_child[b] = X(t, b, a);
        }
        clause(at_pos);
        clause(of_child);
        at_most_one(at_pos);
        at_most_one(of_child);
      }
    }
    std::vector<int> prev_noop;
    for (int t = 0; t < steps_; ++t) build_step(t, prev_noop);
    build_counter(budget);
  }

  // Searches for a scenario of at most `bound` quanta (above the children's least costs).
  int solve(long long bound, long long& conflicts_left) {
    // An assumption holds for the next solve call only, so a later call can set a tighter bound on
    // the same clauses and keep what the solver has learned. The bound must not exceed the budget
    // given to build, as out_ ends at budget + 1.
    if (bound + 1 < static_cast<long long>(out_.size())) solver_.assume(-out_[bound + 1]);
    // The conflict limit also lasts for one call and is an int, hence the clamp; the learner's
    // count then shows how much of the budget this call used.
    solver_.limit("conflicts", static_cast<int>(std::min<long long>(conflicts_left, INT_MAX)));
    const long long before = counter_.learned;
    const int r = solver_.solve();
    conflicts_left -= counter_.learned - before;
    return r;
  }

  // The model's scenario; false when it does not reach the end arrangement (never expected).
  bool decode(std::vector<quotient_op>& ops, std::vector<std::uint8_t>& orient, long long& total, float& weight) {
    // The operations are replayed on at (the child at each position) and mask (its flips), so the
    // end arrangement is checked independently of the X variables.
    const int c = c_;
    ops.clear();
    total = 0;
    weight = 0;
    std::array<int, op_max_children> at{};
    for (int p = 0; p < c; ++p) at[p] = p;
    unsigned mask = 0;
    for (int t = 0; t < steps_; ++t) {
      const step& st = steps_vars_[t];
      int mode = -1;
      for (int m = 0; m < mode_count; ++m)
        if (st.mode[m] != 0 && solver_.val(st.mode[m]) > 0) mode = m;
      if (mode < 0 || mode == mode_noop) continue;
      quotient_op op;
      if (mode == mode_tdrl) {
        std::array<int, op_max_children> src{};
        for (int p = 0; p < c; ++p)
          for (int q = 0; q < c; ++q)
            if (solver_.val(st.m[p * c + q]) > 0) src[p] = q;
        // Trims the positions the map leaves in place at both ends, since the operation is
        // described on the smallest run that moves. A TDRL step that moves nothing is dropped at
        // no charge.
        int first = 0, last = c - 1;
        while (first < c && src[first] == first) ++first;
        if (first == c) continue;
        while (src[last] == last) --last;
        // A TDRL result is two ascending sequences, the kept positions and then the lost ones, so
        // the single descent marks where the kept ones end. For src 0 2 4 1 3 5, first is 1, last
        // is 4 and d is 2, which gives keep 1010 in binary.
        int d = first;
        while (d < last && src[d + 1] > src[d]) ++d;
        unsigned keep = 0;
        for (int p = first; p <= d; ++p) keep |= 1u << (src[p] - first);
        const int len = last + 1 - first, kept = std::popcount(keep);
        // When the kept positions are exactly the end of the run, the TDRL merely swaps two blocks
        // and is reported as an exchange. With len 5 and kept 2 the test value is 11000 in binary,
        // and the blocks have lengths 3 and 2.
        if (keep == (((1u << len) - 1) ^ ((1u << (len - kept)) - 1))) {
          op = exchange_op(c, first, first + len - kept, last + 1, 0);
        } else {
          op = tdrl_op(c, first, last + 1, keep);
        }
        for (int p = 0; p < c; ++p)
          if (op.src[p] != src[p]) return false;
      } else {
        bool found = false;
        // The first true selector is enough, because a true selector forces the step's mode, its
        // whole map and its flips.
        for (const auto& [var, sel_op] : st.sel) {
          if (solver_.val(var) > 0) {
            op = sel_op;
            found = true;
            break;
          }
        }
        if (!found) return false;
      }
      std::array<int, op_max_children> next{};
      unsigned next_mask = 0;
      // Flips travel with their elements first; op.flip refers to positions of the result and is
      // applied afterwards.
      for (int p = 0; p < c; ++p) {
        next[p] = at[op.src[p]];
        next_mask |= ((mask >> op.src[p]) & 1u) << p;
      }
      at = next;
      mask = next_mask ^ op.flip;
      // The price follows the decoded kind, not the mode: a TDRL step recognised as an exchange is
      // charged as an exchange, which never costs more than a TDRL.
      total += op_units(op);
      weight = weight + op_weight(w_, op);
      ops.push_back(op);
    }
    orient.assign(c, 0);
    for (int p = 0; p < c; ++p) {
      if (at[p] != g_[p]) return false;
      orient[g_[p]] = static_cast<std::uint8_t>(o_ ^ static_cast<int>((mask >> p) & 1u));
    }
    // weight takes the child's full cost, while total takes only the surplus of a dearer
    // orientation, so total is comparable with bound and leaves out base_.
    for (int x = 0; x < c; ++x) {
      weight = weight + child_[x][orient[x]];
      if (orient[x] == dear_[x]) total += extra_[x];
    }
    return true;
  }

 private:
  // The variables of one step, kept so that decode can read them back. sel pairs a selector
  // variable with its operation; TDRL steps have no selector and are recovered from m.
  struct step {
    std::array<int, mode_count> mode{};  // 0: the mode does not exist
    std::vector<int> m;                  // p * c + q: position p takes the element of position q
    std::vector<int> f;                  // position p is mirrored
    std::vector<std::pair<int, quotient_op>> sel;
  };

  // Numbering starts at 1, because 0 ends a clause in the solver's interface.
  int fresh() { return ++vars_; }
  void clause(std::initializer_list<int> lits) {
    for (int l : lits) solver_.add(l);
    solver_.add(0);
  }
  void clause(const std::vector<int>& lits) {
    for (int l : lits) solver_.add(l);
    solver_.add(0);
  }
  void unit(int l) { clause({l}); }
  // True when child x stands at position p before step t; t = steps_ is the final arrangement.
  int X(int t, int p, int x) const { return x_[(static_cast<std::size_t>(t) * c_ + p) * c_ + x]; }
  int P(int t, int p) const { return p_[static_cast<std::size_t>(t) * c_ + p]; }

  long long op_units(const quotient_op& op) const {
    switch (op.kind) {
      case quotient_op_kind::inversion:
        return units_[mode_inversion];
      case quotient_op_kind::exchange:
        return units_[mode_exchange];
      case quotient_op_kind::inverse_exchange:
        return units_[mode_inverse_exchange];
      case quotient_op_kind::tdrl:
        return units_[mode_tdrl];
    }
    return 0;
  }

  void at_most_one(const std::vector<int>& lits, int guard = 0) {
    for (std::size_t a = 0; a < lits.size(); ++a)
      for (std::size_t b = a + 1; b < lits.size(); ++b) {
        if (guard != 0) {
          clause({-guard, -lits[a], -lits[b]});
        } else {
          clause({-lits[a], -lits[b]});
        }
      }
  }

  // Must be called for t in ascending order, since prev_noop and prev_upto_ tie each step to the
  // one before it.
  void build_step(int t, std::vector<int>& prev_noop) {
    const int c = c_;
    step st;
    st.m.resize(static_cast<std::size_t>(c) * c);
    st.f.resize(c);
    for (int& v : st.m) v = fresh();
    for (int& v : st.f) v = fresh();
    // the position map is a permutation
    for (int p = 0; p < c; ++p) {
      // Each row has exactly one true entry and each column at most one; with c rows and c columns
      // that already fills every column.
      std::vector<int> row(c), col(c);
      for (int q = 0; q < c; ++q) {
        row[q] = st.m[p * c + q];
        col[q] = st.m[q * c + p];
      }
      clause(row);
      at_most_one(row);
      at_most_one(col);
    }
    // the arrangement and the orientations carried through the map
    for (int p = 0; p < c; ++p) {
      for (int q = 0; q < c; ++q) {
        const int m = st.m[p * c + q];
        for (int x = 0; x < c; ++x) {
          clause({-m, -X(t, q, x), X(t + 1, p, x)});
          clause({-m, X(t, q, x), -X(t + 1, p, x)});
        }
        // When p takes the element of q, its new flip b is a XOR f; the four clauses list the four
        // cases.
        const int a = P(t, q), f = st.f[p], b = P(t + 1, p);
        clause({-m, -a, -f, -b});
        clause({-m, -a, f, b});
        clause({-m, a, -f, b});
        clause({-m, a, f, -b});
      }
    }
    std::vector<int> modes;
    for (int m = 0; m < mode_count; ++m) {
      if (m == mode_exchange && !has_exchange_) continue;
      st.mode[m] = fresh();
      modes.push_back(st.mode[m]);
    }
    clause(modes);
    at_most_one(modes);
    // nothing: the identity; steps of nothing come last
    const int noop = st.mode[mode_noop];
    for (int p = 0; p < c; ++p) {
      clause({-noop, st.m[p * c + p]});
      clause({-noop, -st.f[p]});
    }
    // Shorter scenarios are padded at the end only, so the same operations do not reappear with
    // gaps in different places.
    if (!prev_noop.empty()) clause({-prev_noop[0], noop});
    prev_noop = {noop};
    // TDRL: nothing mirrored; each position q keeps its first copy or not, and goes to the
    // number of kept positions before it, or after all kept ones to the number of lost
    // positions before it. before[q][k]: k of the positions before q are kept.
    const int tdrl = st.mode[mode_tdrl];
    for (int p = 0; p < c; ++p) clause({-tdrl, -st.f[p]});
    std::vector<int> kept(c);
    for (int& v : kept) v = fresh();
    // Outside a TDRL the kept bits are pinned to false, so they give the solver nothing to branch
    // on.
    for (int q = 0; q < c; ++q) clause({tdrl, -kept[q]});
    std::vector<std::vector<int>> before(c + 1, std::vector<int>(c + 1, 0));
    for (int q = 0; q <= c; ++q)
      for (int k = 0; k <= q; ++k) before[q][k] = fresh();
    unit(before[0][0]);
    for (int q = 0; q < c; ++q) {
      std::vector<int> row;
      for (int k = 0; k <= q; ++k) {
        clause({-before[q][k], kept[q], before[q + 1][k]});
        clause({-before[q][k], -kept[q], before[q + 1][k + 1]});
        row.push_back(before[q][k]);
      }
      at_most_one(row);
    }
    // With c = 4 and positions 1 and 3 kept, 1 goes to 0 and 3 to 1; the lost 0 goes to 2 + 0 = 2
    // and the lost 2 to 2 + 1 = 3, so the result reads 1 3 0 2.
    for (int q = 0; q < c; ++q) {
      for (int k = 0; k <= q; ++k) {
        clause({-tdrl, -kept[q], -before[q][k], st.m[k * c + q]});
        // The destination of a lost position depends on the total number kept, so there is one
        // clause for each possible total; the inner test drops the total that would point past the
        // last position.
        for (int all = k; all <= c - (q - k); ++all)
          if (all + q - k < c) clause({-tdrl, kept[q], -before[q][k], -before[c][all], st.m[(all + q - k) * c + q]});
      }
    }
    // inversions and exchanges, one selector each
    auto select = [&](int mode, const quotient_op& op) {
      // A selector fixes the mode, the source of each position and each flip, so one true selector
      // determines the step completely.
      const int s = fresh();
      clause({-s, st.mode[mode]});
      for (int p = 0; p < c; ++p) {
        clause({-s, st.m[p * c + op.src[p]]});
        clause({-s, ((op.flip >> p) & 1u) != 0 ? st.f[p] : -st.f[p]});
      }
      st.sel.emplace_back(s, op);
    };
    for (int m : {mode_inversion, mode_exchange, mode_inverse_exchange}) {
      if (st.mode[m] == 0) continue;
      const std::size_t first = st.sel.size();
      if (m == mode_inversion) {
        for (int i = 0; i < c; ++i)
          for (int j = i; j < c; ++j) select(m, inversion_op(c, i, j));
      } else {
        for (int i = 0; i < c; ++i)
          for (int j = i + 1; j < c; ++j)
            for (int k = j + 1; k <= c; ++k) {
              if (m == mode_exchange) {
                select(m, exchange_op(c, i, j, k, 0));
              } else {
                select(m, exchange_op(c, i, j, k, 1));
                select(m, exchange_op(c, i, j, k, 2));
              }
            }
      }
      // The reverse direction: a chosen mode needs at least one of its selectors, otherwise the
      // step could pay for the mode and take an arbitrary map.
      std::vector<int> any{-st.mode[m]};
      for (std::size_t k = first; k < st.sel.size(); ++k) any.push_back(st.sel[k].first);
      clause(any);
    }
    // steps that move disjoint ranges of positions commute: the later one never lies wholly
    // left of the earlier one. active[p]: position p changes; after[p] / upto[p]: some
    // position from p on / up to p does.
    std::vector<int> active(c), after(c + 1), upto(c);
    for (int& v : active) v = fresh();
    for (int& v : after) v = fresh();
    for (int& v : upto) v = fresh();
    unit(-after[c]);
    // active[p] is equivalent to "p takes another position's element or is flipped"; after and
    // upto are its running ORs from the right and from the left.
    for (int p = 0; p < c; ++p) {
      clause({active[p], st.m[p * c + p]});
      clause({active[p], -st.f[p]});
      clause({-active[p], -st.m[p * c + p], st.f[p]});
      clause({-active[p], after[p]});
      clause({-after[p + 1], after[p]});
      clause({-after[p], active[p], after[p + 1]});
      clause({-active[p], upto[p]});
      if (p > 0) {
        clause({-upto[p - 1], upto[p]});
        clause({-upto[p], active[p], upto[p - 1]});
      } else {
        clause({-upto[p], active[p]});
      }
    }
    // For each cut after p, a step confined to 0..p may not follow one confined to p+1..c-1.
    // Inverting 0..1 and then 3..4 is allowed, the opposite order is excluded at p = 1. No-ops are
    // exempt, as they change no position.
    if (!prev_upto_.empty())
      for (int p = 0; p + 1 < c; ++p) clause({noop, after[p + 1], prev_upto_[p]});
    prev_upto_ = upto;
    // the step's price in quanta, as literals "costs at least j"
    long long most = 0;
    for (int m = mode_inversion; m < mode_count; ++m)
      if (st.mode[m] != 0) most = std::max(most, units_[m]);
    // A mode of 3 quanta forces the first three literals and one of 1 quantum only the first, so
    // the number forced equals the step's price.
    for (long long j = 1; j <= most; ++j) {
      const int at_least = fresh();
      for (int m = mode_inversion; m < mode_count; ++m)
        if (st.mode[m] != 0 && units_[m] >= j) clause({-st.mode[m], at_least});
      items_.push_back(at_least);
    }
    steps_vars_.push_back(std::move(st));
  }

  // A counter whose output j is true when at least j of the priced literals are.
  void build_counter(long long budget) {
    for (int x = 0; x < c_; ++x) {
      if (dear_[x] < 0) continue;  // orientation-free: left free
      int pos = 0;
      while (g_[pos] != x) ++pos;
      // The final orientation is o_ XOR the flip, so the dearer one is reached exactly when the
      // flip equals o_ XOR dear_[x].
      const int lit = ((o_ ^ dear_[x]) != 0) ? P(steps_, pos) : -P(steps_, pos);
      // A surplus above the whole budget can never be paid, so the orientation is forbidden
      // outright instead of being counted.
      if (extra_[x] > budget) {
        unit(-lit);
        continue;
      }
      for (long long k = 0; k < extra_[x]; ++k) items_.push_back(lit);
    }
    // Bounds never exceed the budget, so counting up to budget + 1 is enough to detect any excess.
    const long long k_max = budget + 1;
    if (items_.empty()) return;
    std::vector<int> prev;
    // After item i, cur[j] is forced when j of the items 0..i are true: either j were true before,
    // or j - 1 were and item i is too. Only this direction is encoded, which suffices because the
    // outputs are only ever assumed false.
    for (std::size_t i = 0; i < items_.size(); ++i) {
      std::vector<int> cur(static_cast<std::size_t>(k_max) + 1, 0);
      for (long long j = 1; j <= k_max; ++j) {
        if (static_cast<std::size_t>(j) > i + 1) break;
        cur[j] = fresh();
        if (j == 1) clause({-items_[i], cur[j]});
        if (!prev.empty() && prev[j] != 0) clause({-prev[j], cur[j]});
        if (j > 1 && prev[j - 1] != 0) clause({-items_[i], -prev[j - 1], cur[j]});
      }
      prev = std::move(cur);
    }
    out_ = prev;
    // Entries still 0, index 0 and counts beyond the number of items, get variables fixed to
    // false, so every index names a real literal.
    for (int& v : out_)
      if (v == 0) {
        v = fresh();
        unit(-v);
      }
  }

  // g_ and child_ are references, so the caller's vectors must outlive the encoding; the weights
  // are copied.
  const std::vector<int>& g_;
  int o_;
  const std::vector<child_cost>& child_;
  operation_weights w_;
  int c_;
  std::array<long long, mode_count> units_{};
  bool has_exchange_ = false;
  bool valid_ = true;
  long long base_ = 0;
  std::vector<long long> extra_;
  std::vector<int> dear_;  // the dearer orientation index of each child, -1 when both cost the same
  int steps_ = 0;
  int vars_ = 0;
  std::vector<int> x_, p_, items_, out_, prev_upto_;
  std::vector<step> steps_vars_;
  CaDiCaL::Solver solver_;
  conflict_counter counter_;

 public:
  void connect() { solver_.connect_learner(&counter_); }
  // Members are destroyed in reverse order, counter_ before solver_, so the solver must let go of
  // the learner first.
  ~encoding() { solver_.disconnect_learner(); }
  encoding(const encoding&) = delete;
  encoding& operator=(const encoding&) = delete;
};

// Looks for scenarios strictly lighter than best. lighter reports that one was found, minimal that
// the search ended with nothing lighter left to find; both stay at their defaults when the input
// does not suit the encoding.
sat_outcome descend(const std::vector<int>& g, int o, const std::vector<child_cost>& child, const operation_weights& w,
                    float best, float lower, long long conflicts) {
  sat_outcome out;
  const int c = static_cast<int>(g.size());
  float quantum = 0;
  if (c < 2 || c > sat_max_children || conflicts <= 0 || !weight_quantum(w, quantum)) return out;
  encoding enc(g, o, child, w, quantum);
  const long long best_units = weight_units(best, quantum);
  if (!enc.valid() || best_units < 0) return out;
  // The limit is one quantum below best, without the base: best 9 and base 2 give 6. A negative
  // limit means the children's least costs alone already reach best.
  long long bound = best_units - enc.base() - 1;
  if (bound < 0) {
    out.minimal = true;
    return out;
  }
  enc.build(bound);
  if (!enc.valid()) return out;
  enc.connect();
  long long left = conflicts;
  std::vector<quotient_op> ops;
  std::vector<std::uint8_t> orient;
  while (left > 0) {
    const int r = enc.solve(bound, left);
    // 20 is the solver's code for unsatisfiable and 10 for satisfiable. Any other result, such as
    // running out of conflicts, ends the loop without setting minimal but keeps a lighter scenario
    // found earlier.
    if (r == 20) {
      out.minimal = true;
      break;
    }
    long long total = 0;
    float weight = 0;
    if (r != 10 || !enc.decode(ops, orient, total, weight) || total > bound) break;
    out.lighter = true;
    out.weight = weight;
    out.ops = ops;
    out.orient = orient;
    // Each round must beat the last by at least one quantum, so the bound falls strictly and the
    // loop ends.
    bound = total - 1;
    if (weight <= lower || bound < 0) {
      out.minimal = true;
      break;
    }
  }
  return out;
}

using memo_key = std::vector<std::uint32_t>;
std::mutex memo_mutex;
std::map<memo_key, sat_outcome> memo;
constexpr std::size_t memo_capacity = 1 << 14;

}  // namespace

sat_outcome sat_descend(const std::vector<int>& g, int o, const std::vector<child_cost>& child,
                        const operation_weights& w, float best, float lower, long long conflicts) {
  // the same node recurs across the pairs of a run; the outcome is a function of the
  // arguments, so it is kept for all threads
  memo_key key = node_search_key(w, {best, lower}, o, conflicts, g, child);
  {
    std::lock_guard<std::mutex> lock(memo_mutex);
    auto it = memo.find(key);
    if (it != memo.end()) return it->second;
  }
  sat_outcome out = descend(g, o, child, w, best, lower, conflicts);
  // The mutex is not held during the search, so two threads may work on the same key; emplace then
  // keeps the entry stored first.
  std::lock_guard<std::mutex> lock(memo_mutex);
  // A full memo is emptied as a whole, which costs only repeated searches, since results are
  // returned by value and no caller holds a reference into the map.
  if (memo.size() >= memo_capacity) memo.clear();
  memo.emplace(std::move(key), out);
  return out;
}

}  // namespace exact
