// Exact mode along the strong interval tree.
//
// Operations of different nodes do not interact: an operation of a node moves whole
// children, and an operation inside a child acts on the child's genes wherever the child
// stands. Mirroring a child changes neither which operations inside it are allowed nor
// their weights, so all a node needs of a child is the least weight to sort it into each
// of its two orientations, and a child that the node flips an odd number of times has to
// end in the other orientation. Each node is therefore minimised on its own, given its
// children's two weights, and the minima combine bottom-up into the minimum of the pair.
//
// Linear node: every run of consecutive children is a common interval, so after every
// operation the children stand in target order or in reversed order. The only operations
// that keep this are the inversion of one child, the inversion of the whole node, the
// inverse transposition that moves one end child past the inverted rest, and for two
// children their exchange. Each toggles the direction and a fixed set of child
// orientations, so a scenario's effect depends only on which of them it uses an odd number
// of times; with non-negative weights the minimum uses each at most once, and the
// inversion of one child is the child's own whole inversion. The node tries the 16 sets.
//
// Prime node: only the whole node and single children are common intervals, so any signed
// arrangement of the children is allowed; the least weight is searched over them
// (exact::solve_node).
#include "exact/exact.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "exact/bound_search.h"
#include "exact/lower_bound.h"
#include "exact/sat_search.h"
#include "foursort/four_type_sort.h"
#include "intervals/strong_intervals.h"
#include "methods/weighted.h"
#include "operations/basic.h"
#include "operations/tdrl.h"

namespace {

using exact::child_cost;
using exact::exchange_as_tdrl;
using exact::exchange_weight;
using exact::quotient_op;
using exact::quotient_op_kind;

// An alternative that holds exactly the given member, the empty scenario included.
class single_member : public alternative {
 public:
  explicit single_member(operation_ptr member) { _sce.insert(std::move(member)); }
};

enum class node_kind { leaf, linear, prime };

// Linear node operations, one bit each: the whole inversion, the inverse transposition
// that keeps the first child, the one that keeps the last child, the exchange of two children.
constexpr unsigned LIN_INV = 1, LIN_KEEP_FIRST = 2, LIN_KEEP_LAST = 4, LIN_EXCHANGE = 8;

struct node_plan {
  node_kind kind = node_kind::leaf;
  std::array<float, 2> w{0, 0};
  std::array<float, 2> lb{0, 0};                            // lower bounds of w
  std::array<unsigned, 2> ops_set{0, 0};                    // linear
  std::array<std::vector<quotient_op>, 2> ops;              // prime: searched operations
  std::array<std::vector<std::uint8_t>, 2> orient;          // prime: each child's orientation
  std::array<bool, 2> by_rule{false, false};                // prime: the weighted rule's operations
  std::array<operation_list, 2> rule_ops;
  std::vector<node_plan> children;
};

int natural(const flat_interval_node& n) { return n.sign == 1 ? 1 : 0; }

// Parity of the flips a set of linear operations gives child k of c.
int linear_flip(unsigned set, size_t k, size_t c) {
  unsigned flipping = LIN_INV | LIN_KEEP_FIRST | LIN_KEEP_LAST;
  if (k == 0) flipping &= ~LIN_KEEP_FIRST;
  if (k + 1 == c) flipping &= ~LIN_KEEP_LAST;
  return std::popcount(set & flipping) & 1;
}

class walker {
 public:
  walker(const gene_order& g1, const flat_interval_tree& t, const operation_weights& w, unsigned limit, size_t budget,
         long long conflicts, long long evaluations)
      : g1_(g1), t_(t), g_(t.relabelled), w_(w), limit_(limit), budget_(budget), conflicts_(conflicts),
        evaluations_(evaluations) {}

  // Some prime node is left unproven with more children than any search takes.
  bool unprovable() const { return unprovable_; }

  // Node v of the tree; `root`: only the first orientation of the node is asked for.
  void solve(size_t v, node_plan& res, bool root = false) {
    const flat_interval_node& n = t_[v];
    if (n.kid_count == 0) {
      res.kind = node_kind::leaf;
      const int s = natural(n);
      res.w[s] = 0;
      res.w[1 - s] = w_.inversion;
      res.lb = res.w;
      return;
    }
    const size_t c = n.kid_count;
    res.children.resize(c);
    for (size_t k = 0; k < c; ++k) solve(t_.kid(v, k), res.children[k]);
    if (n.type == 0) {
      solve_linear(v, res);
    } else {
      solve_prime(v, res, root);
    }
  }

  // Appends the operations of node n for orientation o: the children's first, then its own.
  void emit(size_t v, node_plan& res, int o, ordered& out) {
    const flat_interval_node& n = t_[v];
    const size_t c = n.kid_count;
    switch (res.kind) {
      case node_kind::leaf:
        if (o != natural(n)) out.push_back(std::make_unique<inversion>(n.i.first, n.i.second, g1_));
        return;
      case node_kind::linear: {
        const unsigned set = res.ops_set[o];
        for (size_t k = 0; k < c; ++k) emit(t_.kid(v, k), res.children[k], o ^ linear_flip(set, k, c), out);
        emit_linear_ops(v, set, out);
        return;
      }
      case node_kind::prime:
        for (size_t k = 0; k < c; ++k) emit(t_.kid(v, k), res.children[k], res.orient[o][k], out);
        if (res.by_rule[o]) {
          for (auto& op : res.rule_ops[o]) out.push_back(std::move(op));
        } else {
          emit_quotient_ops(v, res.ops[o], out);
        }
        return;
    }
  }

 private:
  // The linear node's minimum is exact given its children's weights and grows with them, so
  // the same sets on the children's lower bounds give its lower bound.
  void solve_linear(size_t v, node_plan& res) {
    res.kind = node_kind::linear;
    const size_t c = t_[v].kid_count;
    const int sigma = natural(t_[v]);
    const std::array<float, 4> opw{w_.inversion, w_.inverse_transposition, w_.inverse_transposition,
                                   exchange_weight(w_)};
    res.w = {INFINITY, INFINITY};
    res.lb = {INFINITY, INFINITY};
    for (unsigned set = 0; set < 16; ++set) {
      if ((set & LIN_EXCHANGE) != 0 && c != 2) continue;
      const int o = sigma ^ (std::popcount(set) & 1);
      float x = 0;
      for (unsigned b = 0; b < 4; ++b)
        if (set & (1u << b)) x = x + opw[b];
      float lo = x;
      for (size_t k = 0; k < c; ++k) {
        x = x + res.children[k].w[o ^ linear_flip(set, k, c)];
        lo = lo + res.children[k].lb[o ^ linear_flip(set, k, c)];
      }
      if (x < res.w[o]) {
        res.w[o] = x;
        res.ops_set[o] = set;
      }
      res.lb[o] = std::min(res.lb[o], lo);
    }
  }

  void emit_linear_ops(size_t v, unsigned set, ordered& out) const {
    const interval_t& i = t_[v].i;
    const size_t c = t_[v].kid_count;
    const auto ch = [this, v](size_t k) -> const interval_t& { return t_.child(v, k).i; };
    if (set & LIN_INV) out.push_back(std::make_unique<inversion>(i.first, i.second, g1_));
    if (set & LIN_KEEP_FIRST)
      out.push_back(
          std::make_unique<inverse_transposition>(ch(1).first, ch(c - 1).second, ch(0).first, ch(0).second, g1_));
    if (set & LIN_KEEP_LAST)
      out.push_back(std::make_unique<inverse_transposition>(ch(0).first, ch(c - 2).second, ch(c - 1).first,
                                                            ch(c - 1).second, g1_));
    if (set & LIN_EXCHANGE) {
      if (exchange_as_tdrl(w_)) {
        std::vector<bool> keep(g1_.size(), false);
        for (int p = 0; p < ch(0).first; ++p) keep[p] = true;
        for (int p = ch(1).first; p <= ch(1).second; ++p) keep[p] = true;
        out.push_back(std::make_unique<tdrl>(keep, g1_));
      } else {
        out.push_back(std::make_unique<transposition>(ch(0).first, ch(0).second + 1, ch(1).second + 1, g1_));
      }
    }
  }

  // Rank of every child (source order) in the target: 0-based.
  std::vector<int> target_ranks(size_t v) const {
    const size_t c = t_[v].kid_count;
    std::vector<int> order(c);
    for (size_t k = 0; k < c; ++k) order[k] = static_cast<int>(k);
    const auto first = [this, v](int k) { return t_.child(v, static_cast<size_t>(k)).i.first; };
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return std::abs(g_[first(a)]) < std::abs(g_[first(b)]); });
    std::vector<int> rank(c);
    for (size_t r = 0; r < c; ++r) rank[order[r]] = static_cast<int>(r);
    return rank;
  }

  void solve_prime(size_t v, node_plan& res, bool root) {
    const size_t c = t_[v].kid_count;
    const std::vector<int> rank = target_ranks(v);
    std::vector<int> goal(c);
    for (size_t k = 0; k < c; ++k) goal[rank[k]] = static_cast<int>(k);
    bool children_exact = true;
    std::vector<child_cost> lbs(c);
    for (size_t k = 0; k < c; ++k) {
      lbs[k] = res.children[k].lb;
      children_exact = children_exact && lbs[k] == res.children[k].w;
    }
    if (c <= limit_ && c <= static_cast<size_t>(exact::max_children)) {
      std::vector<child_cost> cc(c);
      for (size_t k = 0; k < c; ++k) cc[k] = res.children[k].w;
      exact::prime_solution sol;
      if (exact::solve_node(goal, cc, w_, budget_, sol)) {
        res.kind = node_kind::prime;
        res.w = sol.weight;
        const auto& ops = exact::quotient_ops(static_cast<int>(c));
        for (int o = 0; o < 2; ++o)
          for (std::uint16_t idx : sol.ops[o]) res.ops[o].push_back(ops[idx]);
        res.orient = std::move(sol.orient);
        if (children_exact) {
          res.lb = res.w;
        } else {
          node_bound(goal, lbs, res);
        }
        return;
      }
    }
    solve_prime_by_rule(v, res, rank);
    node_bound(goal, lbs, res);
    if (res.lb[0] >= res.w[0] && res.lb[1] >= res.w[1]) return;
    if (c > limit_ || c > static_cast<size_t>(exact::sat_max_children)) {
      unprovable_ = true;
      return;
    }
    if (children_exact && evaluations_ > 0) search_bounds(goal, res, root);
    if (conflicts_ > 0) descend(goal, children_exact, res, root);
  }

  // Depth-first searches for a scenario at the node's lower bound, raising the bound by a
  // weight quantum each time a search runs through without one, for the orientations asked
  // for. The children's weights are their minima, so every bound found holds for the node.
  void search_bounds(const std::vector<int>& goal, node_plan& res, bool root) {
    const size_t c = goal.size();
    float quantum = 0;
    if (!exact::weight_quantum(w_, quantum)) return;
    std::vector<child_cost> cc(c);
    for (size_t k = 0; k < c; ++k) cc[k] = res.children[k].w;
    for (int o = 0; o < (root ? 1 : 2); ++o) {
      std::vector<int> g = goal;
      if (o == 1) std::reverse(g.begin(), g.end());
      while (res.lb[o] < res.w[o]) {
        const exact::bound_outcome r = exact::search_to_bound(g, o, cc, w_, res.lb[o], evaluations_);
        if (r.found) {
          if (r.weight < res.w[o]) {
            res.w[o] = r.weight;
            res.ops[o] = r.ops;
            res.orient[o] = r.orient;
            res.by_rule[o] = false;
          }
          res.lb[o] = res.w[o];
        } else if (r.exhausted) {
          res.lb[o] = std::min(res.lb[o] + quantum, res.w[o]);
        } else {
          break;
        }
      }
    }
  }

  // The SAT search from the best scenario known, for the orientations asked for. Its refutation
  // bounds the node only when the children's weights are their minima.
  void descend(const std::vector<int>& goal, bool children_exact, node_plan& res, bool root) {
    const size_t c = goal.size();
    std::vector<child_cost> cc(c);
    for (size_t k = 0; k < c; ++k) cc[k] = res.children[k].w;
    for (int o = 0; o < (root ? 1 : 2); ++o) {
      if (res.lb[o] >= res.w[o]) continue;
      std::vector<int> g = goal;
      if (o == 1) std::reverse(g.begin(), g.end());
      exact::sat_outcome r = exact::sat_descend(g, o, cc, w_, res.w[o], res.lb[o], conflicts_);
      if (r.lighter && r.weight < res.w[o]) {
        res.w[o] = r.weight;
        res.ops[o] = std::move(r.ops);
        res.orient[o] = std::move(r.orient);
        res.by_rule[o] = false;
      }
      if (r.minimal && children_exact) res.lb[o] = res.w[o];
      res.lb[o] = std::min(res.lb[o], res.w[o]);
    }
  }

  // The node's lower bound from its children's: exact from the distance tables for small nodes.
  void node_bound(const std::vector<int>& goal, const std::vector<child_cost>& lbs, node_plan& res) const {
    exact::prime_solution sol;
    if (goal.size() <= static_cast<size_t>(exact::unit_table_children) && exact::solve_node(goal, lbs, w_, 0, sol)) {
      res.lb = sol.weight;
    } else {
      res.lb = restriction_bound(goal, lbs);
    }
    for (int o = 0; o < 2; ++o) res.lb[o] = std::min(res.lb[o], res.w[o]);
  }

  // node_lower_bound, remembered per thread: the same nodes recur across the pairs of a run
  // and in the second walk of a pair
  std::array<float, 2> restriction_bound(const std::vector<int>& goal, const std::vector<child_cost>& lbs) const {
    thread_local std::map<std::vector<float>, std::array<float, 2>> memo;
    std::vector<float> key{w_.inversion, w_.transposition, w_.inverse_transposition, w_.tdrl};
    for (int x : goal) key.push_back(static_cast<float>(x));
    for (const auto& cc : lbs) {
      key.push_back(cc[0]);
      key.push_back(cc[1]);
    }
    auto it = memo.find(key);
    if (it != memo.end()) return it->second;
    if (memo.size() >= (1u << 16)) memo.clear();
    const std::array<float, 2> lb = exact::node_lower_bound(goal, lbs, w_);
    memo.emplace(std::move(key), lb);
    return lb;
  }

  // The weighted method's rule: every child takes its cheaper orientation (ties by the
  // child's sign), and the quotient is sorted by the four-type sorting.
  void solve_prime_by_rule(size_t v, node_plan& res, const std::vector<int>& rank) {
    res.kind = node_kind::prime;
    res.by_rule = {true, true};
    const size_t c = t_[v].kid_count;
    const auto ch = [this, v](size_t k) -> const flat_interval_node& { return t_.child(v, k); };
    gene_order qperm(static_cast<int>(c), 0, false);
    std::vector<std::uint8_t> orient(c, 0);
    for (size_t k = 0; k < c; ++k) {
      qperm[k] = rank[k] + 1;
      const child_cost& cw = res.children[k].w;
      if (cw[1] < cw[0] || (cw[1] == cw[0] && ch(k).sign == 1)) {
        qperm[k] = -qperm[k];
        orient[k] = 1;
      }
    }
    rename_map quotgmap(c + 1);
    for (size_t k = 0; k < c; ++k) {
      auto& genes = quotgmap[rank[k] + 1];
      for (int p = ch(k).i.first; p <= ch(k).i.second; ++p) genes.push_back(std::abs(g1_[p]));
    }
    const gene_order id(static_cast<int>(c), 0, false);
    const gene_order inv_id(static_cast<int>(c), 0, true);
    for (int o = 0; o < 2; ++o) {
      operation_ptr sorted;
      four_type_sort(qperm, o == 0 ? id : inv_id, sorted);
      res.rule_ops[o].clear();
      float x = 0;
      if (sorted) {
        sorted->rename(quotgmap, g1_.gene_names(), g1_.size());
        sorted->basic_operations(res.rule_ops[o], 1);
        for (const auto& op : res.rule_ops[o]) x = x + w_.price(*op);
      }
      for (size_t k = 0; k < c; ++k) x = x + res.children[k].w[orient[k]];
      res.w[o] = x;
      res.orient[o] = orient;
    }
  }

  // The searched operations, built on the node's quotient as it changes and carried over
  // to the children's genes.
  void emit_quotient_ops(size_t v, const std::vector<quotient_op>& seq, ordered& out) const {
    const int c = static_cast<int>(t_[v].kid_count);
    rename_map map(c + 1);
    for (int k = 0; k < c; ++k) {
      const interval_t& i = t_.child(v, static_cast<size_t>(k)).i;
      for (int p = i.first; p <= i.second; ++p) map[k + 1].push_back(std::abs(g1_[p]));
    }
    gene_order q(c, 0, false);
    for (const quotient_op& op : seq) {
      operation_ptr r;
      auto keep_of = [&](int first, int last, auto in_front) {
        std::vector<bool> keep(c, false);
        for (int p = 0; p < c; ++p) keep[p] = p < first || (p <= last && in_front(p));
        return keep;
      };
      switch (op.kind) {
        case quotient_op_kind::inversion:
          r = std::make_unique<inversion>(op.i, op.j, q);
          break;
        case quotient_op_kind::exchange:
          if (exchange_as_tdrl(w_)) {
            r = std::make_unique<tdrl>(keep_of(op.i, op.k - 1, [&](int p) { return p >= op.j; }), q);
          } else {
            r = std::make_unique<transposition>(op.i, op.j, op.k, q);
          }
          break;
        case quotient_op_kind::inverse_exchange:
          if (op.left_inverted) {
            r = std::make_unique<inverse_transposition>(op.i, op.j - 1, op.j, op.k - 1, q);
          } else {
            r = std::make_unique<inverse_transposition>(op.j, op.k - 1, op.i, op.j - 1, q);
          }
          break;
        case quotient_op_kind::tdrl:
          r = std::make_unique<tdrl>(keep_of(op.i, op.k - 1, [&](int p) { return ((op.keep >> (p - op.i)) & 1u) != 0; }),
                                     q);
          break;
      }
      r->apply(q);
      r->rename(map, g1_.gene_names(), g1_.size());
      out.push_back(std::move(r));
    }
  }

  const gene_order& g1_;
  const flat_interval_tree& t_;
  const gene_order& g_;  // the target relabelled so that g1 is the identity
  const operation_weights& w_;
  unsigned limit_;
  size_t budget_;
  long long conflicts_;
  long long evaluations_;
  bool unprovable_ = false;
};

bool searchable(const operation_weights& w) {
  for (float x : {w.inversion, w.transposition, w.inverse_transposition, w.tdrl})
    if (!std::isfinite(x) || x < 0) return false;
  return true;
}

// The weighted method's scenario and weight for the pair, in the exact mode's result form.
exact_result weighted_result(const gene_order& g1, const gene_order& g2, const operation_weights* weights,
                             weighted_workspace& work) {
  weighted_scenario::weights w{0, 0};
  operation_ptr scen = weighted_scenario::unsimplified(g1, g2, weights, 0, w, work);
  exact_result res;
  res.scenario = std::make_unique<single_member>(scen->simplify());
  res.weight = w[0];
  res.lower_bound = NAN;
  res.proven = false;
  return res;
}

}  // namespace

long long sat_conflicts(double seconds) {
  return static_cast<long long>(std::llround(seconds * exact_conflicts_per_second));
}

long long bound_evaluations(double seconds) {
  return static_cast<long long>(std::llround(seconds * exact_evaluations_per_second));
}

exact_result exact_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights, unsigned limit,
                            size_t budget, double seconds) {
  exact_workspace work;
  return exact_scenario(g1, g2, weights, limit, budget, seconds, work);
}

exact_result exact_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights, unsigned limit,
                            size_t budget, double seconds, exact_workspace& work) {
  const unsigned n = g1.size();
  if (n == 0) {
    exact_result res;
    res.scenario = std::make_unique<single_member>(std::make_unique<empty_scenario>());
    return res;
  }
  const operation_weights& w = *weights;
  if (!searchable(w)) return weighted_result(g1, g2, weights, work.weighted);

  flat_interval_tree& tree = work.tree;
  flat_tree(g1, g2, tree);
  // first with the bound search alone; the SAT search then runs only on pairs it may prove
  // (no unproven node above the limit), where its budget counts
  const long long evaluations = bound_evaluations(seconds);
  walker walk(g1, tree, w, limit, budget, 0, evaluations);
  node_plan plan;
  walk.solve(0, plan, true);
  const long long conflicts = sat_conflicts(seconds);
  if (plan.lb[0] < plan.w[0] && !walk.unprovable() && conflicts > 0) {
    walker sat_walk(g1, tree, w, limit, budget, conflicts, evaluations);
    node_plan sat_plan;
    sat_walk.solve(0, sat_plan, true);
    plan = std::move(sat_plan);
  }

  exact_result res;
  res.weight = plan.w[0];
  res.lower_bound = plan.lb[0];
  res.proven = res.lower_bound >= res.weight;
  if (!res.proven) {
    // a node decided by the weighted rule can, through its children's orientations, end
    // heavier than the weighted method itself; the lighter of the two is kept
    exact_result wt = weighted_result(g1, g2, weights, work.weighted);
    if (wt.weight < res.weight) {
      wt.lower_bound = std::min(res.lower_bound, wt.weight);
      wt.proven = wt.lower_bound >= wt.weight;
      return wt;
    }
  }
  auto seq = std::make_unique<ordered>();
  walk.emit(0, plan, 0, *seq);
  // the weight as the operations' weights add up in the order they are listed, as the
  // per-pair table sums them; a proven scenario's bound is that same number
  float listed = 0;
  for (const auto& op : seq->members()) listed = listed + w.price(*op);
  res.weight = listed;
  res.lower_bound = res.proven ? listed : std::min(res.lower_bound, listed);
  if (seq->members().empty()) {
    res.scenario = std::make_unique<single_member>(std::make_unique<empty_scenario>());
  } else {
    res.scenario = std::make_unique<single_member>(std::move(seq));
  }
  return res;
}

operation_ptr exact_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights, unsigned limit,
                             bool& proven) {
  exact_result r = exact_scenario(g1, g2, weights, limit);
  proven = r.proven;
  return std::move(r.scenario);
}
