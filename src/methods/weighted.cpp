#include "methods/weighted.h"

#include <cfloat>
#include <cstdlib>
#include <iostream>

#include "foursort/four_type_sort.h"
#include "operations/basic.h"
#include "operations/tdrl.h"
#include "support/failure.h"

namespace {

// Weight of a candidate that does not apply; its scenario is empty.
constexpr float NA = FLT_MAX;

using node_result = weighted_scenario::node_result;
using choice = weighted_scenario::choice;

int natural(const flat_interval_node& n) { return n.sign == 1 ? 1 : 0; }

// The step's weight is the least candidate weight; its scenario is the first candidate of
// that weight that applies (one that does not apply is empty and is dropped by `insert`).
// -1 when no applicable candidate has the least weight.
float first_minimum(const std::array<float, 4>& w, const std::array<bool, 4>& applies, int& candidate) {
  float m = w[0];
  for (float x : w)
    if (x < m) m = x;
  candidate = -1;
  for (int i = 0; i < 4; ++i) {
    if (applies[i] && w[i] == m) {
      candidate = i;
      break;
    }
  }
  return m;
}

// The chosen candidate wrapped in an alternative and simplified.
operation_ptr wrap_simplified(operation_ptr cand) {
  alternative wrap;
  if (cand) wrap.insert(std::move(cand));
  return wrap.simplify();
}

// Adds an operation to a set unless an equivalent one is there. The end is tried first: the
// operations of a node mostly order after those of its descendants.
void add_member(operation_set& to, operation_ptr op) { to.insert(to.end(), std::move(op)); }

// Adds the members of `from` to `to`; an operation equivalent to one of `to` is dropped.
void merge_into(operation_set& to, operation_set& from) {
  if (to.size() < from.size()) to.swap(from);
  while (!from.empty()) to.insert(to.end(), from.extract(from.begin()));
}

// What the simplification of a sorted quotient scenario contributes to a set that takes
// its members: the sequence itself, its single operation, or nothing when it is empty.
void add_simplified_sequence(operation_ptr q, operation_set& to) {
  auto* seq = static_cast<ordered*>(q.get());
  auto res = std::make_unique<ordered>();
  for (operation_ptr& m : seq->take_members()) {
    const int t = m->type();
    // these simplify to a copy of themselves
    if (t == INVERSION || t == TRANSPOSITION || t == INVERSE_TRANSPOSITION) {
      res->push_back(std::move(m));
    } else if (t == TDRL) {
      // the object itself where simplify() would copy it
      res->push_back(tdrl::simplified(std::unique_ptr<tdrl>(static_cast<tdrl*>(m.release()))));
    } else {
      operation_ptr s = m->simplify();
      auto* inner = s->type() == ORDERED ? static_cast<ordered*>(s.get()) : nullptr;
      if (inner != nullptr) {
        for (operation_ptr& x : inner->take_members()) res->push_back(std::move(x));
      } else {
        res->push_back(std::move(s));
      }
    }
  }
  const size_t n = res->members().size();
  if (n == 0) return;
  operation_ptr r = n == 1 ? std::move(res->take_members().front()) : std::move(res);
  if (!r->is_empty()) add_member(to, std::move(r));
}

}  // namespace


// The walk over the strong interval tree of one pair. Nodes are numbered in pre-order, so
// that every node's number is above its parent's: the bottom-up passes run from the last
// number to the first, the top-down ones the other way, and no pass recurses, whatever the
// depth of the tree.
class weighted_scenario::walk {
 public:
  walk(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type, weighted_workspace& st)
      : g1_(g1),
        w_(*weights_by_type),
        st_(st),
        tree_(st_.tree),
        g_(st_.tree.relabelled),
        res_(st_.res),
        req_(st_.req),
        quotient_genes_(st_.quotient_genes) {
    flat_tree(g1, g2, tree_);
    g_.set_gene_names(g1.gene_names());
    // results kept from an earlier pair are reset; their storage is reused
    res_.resize(tree_.size());
    for (node_result& r : res_) {
      r.dps = {0, 0};
      r.how = {};
    }
    for (size_t v = tree_.size(); v-- > 0;) {
      const flat_interval_node& n = tree_[v];
      if (n.kid_count == 0) {
        leaf(v);
      } else if (n.type == 0) {
        linear(v);
      } else {
        prime(v);
      }
    }
  }
  walk(const walk&) = delete;
  walk& operator=(const walk&) = delete;

  weights root_weights() const { return res_[0].dps; }

  // The simplified scenario of orientation index o: every node contributes the members its
  // scenario would have after simplification, and the sets of the children are merged into
  // their parent's set instead of being copied and simplified again at every level.
  operation_ptr simplified(int o) {
    request(o);
    // one set per node, kept between pairs; every set is left empty when the walk ends
    std::vector<operation_set>& sets = st_.sets;
    sets.resize(tree_.size());
    for (operation_set& s : sets) s.clear();
    operation_list& ops = st_.ops;
    for (size_t v = tree_.size(); v-- > 0;) {
      const int ov = req_[v];
      if (ov < 0) continue;
      const flat_interval_node& n = tree_[v];
      operation_set& s = sets[v];
      if (n.kid_count == 0) {
        if (ov != natural(n)) add_member(s, std::make_unique<inversion>(n.i.first, n.i.second, g1_));
        continue;
      }
      const size_t c = n.kid_count;
      if (n.type == 0 && res_[v].how[ov].candidate < 0) continue;
      for (size_t k = 0; k < c; ++k) merge_into(s, sets[tree_.kid(v, k)]);
      if (n.type == 0) {
        ops.clear();
        linear_case(v, ov, &ops, nullptr);
        for (operation_ptr& op : ops) add_member(s, std::move(op));
      } else {
        add_simplified_sequence(renamed_quotient(v, ov), s);
      }
    }
    operation_set& root = sets[0];
    if (root.empty()) return std::make_unique<empty_scenario>();
    if (root.size() == 1) return std::move(root.extract(root.begin()).value());
    return std::make_unique<unordered>(std::move(root));
  }

  // The scenario of orientation index o as the node-by-node combination builds it: a node's
  // operations and its children's scenarios in one set, wrapped and simplified per step.
  operation_ptr nested(int o) {
    request(o);
    std::vector<operation_ptr> scen(tree_.size());
    operation_list ops;
    for (size_t v = tree_.size(); v-- > 0;) {
      const int ov = req_[v];
      if (ov < 0) continue;
      const flat_interval_node& n = tree_[v];
      const size_t c = n.kid_count;
      if (c == 0) {
        if (ov == natural(n)) {
          scen[v] = std::make_unique<empty_scenario>();
        } else {
          scen[v] = std::make_unique<inversion>(n.i.first, n.i.second, g1_);
        }
        continue;
      }
      if (n.type != 0) {
        auto set = std::make_unique<unordered>();
        for (size_t k = 0; k < c; ++k) set->insert(std::move(scen[tree_.kid(v, k)]));
        set->insert(renamed_quotient(v, ov));
        scen[v] = std::move(set);
        continue;
      }
      const choice how = res_[v].how[ov];
      operation_ptr s;
      if (how.candidate < 0) {
        s = wrap_simplified(nullptr);
      } else {
        ops.clear();
        linear_case(v, ov, &ops, nullptr);
        auto u = std::make_unique<unordered>();
        for (auto& op : ops) u->insert(std::move(op));
        for (size_t k = 0; k < c; ++k) u->insert(std::move(scen[tree_.kid(v, k)]));
        // steps 1 to 3 simplify their candidate; step 0 keeps the plain set
        s = how.step == 0 ? std::move(u) : wrap_simplified(std::move(u));
      }
      auto alt = std::make_unique<alternative>();
      alt->insert(std::move(s));
      scen[v] = std::move(alt);
    }
    return std::move(scen[0]);
  }

 private:
  const node_result& child(size_t v, size_t k) const { return res_[tree_.kid(v, k)]; }

  // Orientation index every node is built in, -1 for nodes whose scenario is not used.
  void request(int o) {
    req_.assign(tree_.size(), -1);
    req_[0] = o;
    std::vector<int>& orient = orient_;
    for (size_t v = 0; v < tree_.size(); ++v) {
      const flat_interval_node& n = tree_[v];
      const int ov = req_[v];
      if (ov < 0 || n.kid_count == 0) continue;
      const size_t c = n.kid_count;
      if (n.type != 0) {
        for (size_t k = 0; k < c; ++k) req_[tree_.kid(v, k)] = res_[v].orient[k];
        continue;
      }
      if (res_[v].how[ov].candidate < 0) continue;  // the node's scenario is empty
      orient.assign(c, natural(n));
      linear_case(v, ov, nullptr, &orient);
      for (size_t k = 0; k < c; ++k) req_[tree_.kid(v, k)] = orient[k];
    }
  }

  void leaf(size_t v) {
    const int s = natural(tree_[v]);
    res_[v].dps[s] = 0;
    res_[v].dps[1 - s] = w_.inversion;
  }

  // Child weights of a linear node: a(j) in the node's natural orientation, b(j) mirrored.
  float a(size_t v, size_t j) const { return child(v, j).dps[natural(tree_[v])]; }
  float b(size_t v, size_t j) const { return child(v, j).dps[1 - natural(tree_[v])]; }

  void linear(size_t v) {
    node_result& res = res_[v];
    const int sigma = natural(tree_[v]);
    const int nu = 1 - sigma;
    weights sk01{0, 0}, sk23{0, 0};
    std::array<choice, 2> c01{choice{0, 0}, choice{1, 0}};
    std::array<choice, 2> c23{choice{2, 0}, choice{3, 0}};
    sk01[sigma] = lin_k0(v);
    c01[sigma] = {0, 0};
    sk01[nu] = lin_k1(v, c01[nu].candidate);
    c01[nu].step = 1;
    sk23[sigma] = lin_k2(v, c23[sigma].candidate);
    c23[sigma].step = 2;
    sk23[nu] = lin_k3(v, c23[nu].candidate);
    c23[nu].step = 3;
    // on equal weights the way with fewer node-level operations wins
    for (int o = 0; o < 2; ++o) {
      res.dps[o] = sk23[o] < sk01[o] ? sk23[o] : sk01[o];
      res.how[o] = res.dps[o] == sk01[o] ? c01[o] : c23[o];
    }
  }

  float lin_k0(size_t v) const {
    float w = 0;
    const size_t c = tree_[v].kid_count;
    for (size_t j = 0; j < c; ++j) w = w + a(v, j);
    return w;
  }

  float lin_k1(size_t v, int& candidate) const {
    const size_t c = tree_[v].kid_count;
    std::array<float, 4> cw{NA, NA, NA, NA};
    const std::array<bool, 4> applies{true, c == 2, true, true};
    float x = w_.inversion;
    for (size_t j = 0; j < c; ++j) x = x + a(v, j);
    cw[0] = x;
    if (c == 2) cw[1] = (w_.transposition + b(v, 0)) + b(v, 1);
    x = w_.inverse_transposition + b(v, 0);
    for (size_t j = 1; j < c; ++j) x = x + a(v, j);
    cw[2] = x;
    x = w_.inverse_transposition + b(v, c - 1);
    for (size_t j = 0; j + 1 < c; ++j) x = x + a(v, j);
    cw[3] = x;
    return first_minimum(cw, applies, candidate);
  }

  float lin_k2(size_t v, int& candidate) const {
    const size_t c = tree_[v].kid_count;
    const float wI = w_.inversion, wT = w_.transposition, wiT = w_.inverse_transposition;
    std::array<float, 4> cw{NA, NA, NA, NA};
    const std::array<bool, 4> applies{c == 2 && wT <= wI, c == 2 && wiT + wT <= wI, c == 2 && wiT + wT <= wI,
                                      wiT <= wI};
    if (applies[0]) cw[0] = (b(v, 0) + b(v, 1)) + (wT + wI);
    if (applies[1]) {
      cw[1] = (a(v, 0) + b(v, 1)) + (wiT + wT);
      cw[2] = (b(v, 0) + a(v, 1)) + (wiT + wT);
    }
    if (applies[3]) {
      float x = (b(v, 0) + b(v, c - 1)) + (wiT + wiT);
      for (size_t j = 1; j + 1 < c; ++j) x = x + a(v, j);
      cw[3] = x;
    }
    return first_minimum(cw, applies, candidate);
  }

  float lin_k3(size_t v, int& candidate) const {
    const float wI = w_.inversion, wT = w_.transposition, wiT = w_.inverse_transposition;
    float x = NA;
    if (tree_[v].kid_count == 2 && (wiT + wiT) + wT <= wI) {
      x = (a(v, 0) + a(v, 1)) + ((wT + wiT) + wiT);
    }
    // the candidate is kept only when its weight is not NA
    candidate = x == NA ? -1 : 0;
    return x;
  }

  void prime(size_t v) {
    node_result& res = res_[v];
    const size_t c = tree_[v].kid_count;

    // the quotient: one element per child, ranked by the children's order in the target
    gene_order& qperm = st_.quotient;
    qperm.genes().resize(c);
    for (size_t k = 0; k < c; ++k) qperm[k] = g_[static_cast<unsigned>(tree_.child(v, k).i.first)];
    quotient_permutation(qperm, g_.size(), tree_.work);

    // every child takes its cheaper orientation; ties go by the child's own sign
    res.orient.assign(c, 0);
    for (size_t k = 0; k < c; ++k) {
      const weights& cw = child(v, k).dps;
      if (cw[1] < cw[0] || (cw[1] == cw[0] && tree_.child(v, k).sign == 1)) {
        qperm[k] = -qperm[k];
        res.orient[k] = 1;
      }
    }
    // both orientations are priced from the types of their operations alone, by type
    for (int idx = 0; idx < 2; ++idx) {
      four_type_record& rec = res.quotient_steps[idx];
      four_type_sort_record(qperm, target(c, idx), rec);
      // the scenario takes the steps last found first
      float w = res.dps[idx];
      for (size_t k = rec.steps.size(); k > 0; --k) add_step_weight(rec.steps[k - 1].type, w);
      for (size_t k = 0; k < c; ++k) w = w + child(v, k).dps[res.orient[k]];
      res.dps[idx] = w;
    }
  }

  // The identity of c elements (orientation index 0) or its mirror (1), in the walk's storage.
  const gene_order& target(size_t c, int idx) {
    std::vector<int>& t = st_.target.genes();
    t.resize(c);
    const int n = static_cast<int>(c);
    for (int k = 0; k < n; ++k) t[static_cast<size_t>(k)] = idx == 1 ? k - n : k + 1;
    return st_.target;
  }

  // Adds the weight of one step of a sorted quotient, in the scenario's order; a step that
  // does nothing (EMPTY) has no basic operation and weighs nothing, and a step of a type
  // without a weight is fatal.
  void add_step_weight(int t, float& w) const {
    if (t == EMPTY) return;
    const float* x = w_.of_type(t);
    // fixed output text (its words are an earlier version's)
    if (x == nullptr) raise_failure("Internal error: unknown type of rrrmt: " + std::to_string(t) + " ---> exiting!");
    w = w + *x;
  }

  // The sorted quotient of prime node v for orientation index o, on the genes of g1: its
  // operations name positions of the quotient, that is children, and element k + 1 becomes
  // the genes of child k (the element of the quotient that stands for them, then its genes).
  operation_ptr renamed_quotient(size_t v, int o) {
    const size_t c = tree_[v].kid_count;
    rename_map& genes_of = quotient_genes_;
    genes_of.resize(c + 1);
    genes_of[0].clear();
    for (size_t k = 0; k < c; ++k) {
      auto& genes = genes_of[k + 1];
      genes.clear();
      const interval_t span = tree_.child(v, k).i;
      for (int p = span.first; p <= span.second; ++p) genes.push_back(std::abs(g1_[static_cast<unsigned>(p)]));
    }
    // the children's genes are disjoint, so the steps can be built on the genes directly
    return four_type_renamed_scenario(res_[v].quotient_steps[o], genes_of, g1_.gene_names(), g1_.size());
  }

  // Node-level operations (when ops is set) and child orientations (when orient is set, it
  // holds the node's natural orientation on entry) of linear node v for orientation index o.
  void linear_case(size_t v, int o, operation_list* ops, std::vector<int>* orient) const {
    const flat_interval_node& n = tree_[v];
    const size_t c = n.kid_count;
    // the children's intervals
    const auto ch = [this, v](size_t k) { return tree_.child(v, k).i; };
    const int sigma = natural(n);
    const int nu = 1 - sigma;
    const choice how = res_[v].how[o];
    const gene_order& g1 = g1_;
    auto add = [ops](operation_ptr op) {
      if (ops != nullptr) ops->push_back(std::move(op));
    };
    auto set = [orient](size_t j, int x) {
      if (orient != nullptr) (*orient)[j] = x;
    };
    auto INV = [&] { return ops ? std::make_unique<inversion>(n.i.first, n.i.second, g1) : nullptr; };
    auto TR = [&] {
      return ops ? std::make_unique<transposition>(ch(0).first, ch(0).second + 1, ch(1).second + 1, g1)
                 : nullptr;
    };
    auto RT0 = [&] {
      return ops ? std::make_unique<inverse_transposition>(ch(0).first, ch(0).second, ch(1).first,
                                                           ch(1).second, g1)
                 : nullptr;
    };
    auto RT1 = [&] {
      return ops ? std::make_unique<inverse_transposition>(ch(1).first, ch(1).second, ch(0).first,
                                                           ch(0).second, g1)
                 : nullptr;
    };
    auto RTF = [&] {
      return ops ? std::make_unique<inverse_transposition>(ch(1).first, ch(c - 1).second, ch(0).first,
                                                           ch(0).second, g1)
                 : nullptr;
    };
    auto RTL = [&] {
      return ops ? std::make_unique<inverse_transposition>(ch(0).first, ch(c - 2).second, ch(c - 1).first,
                                                           ch(c - 1).second, g1)
                 : nullptr;
    };
    // node-level operations first, then one child scenario per child
    switch (how.candidate < 0 ? -1 : how.step * 4 + how.candidate) {
      case -1:  // no candidate applies: the step's scenario is empty
      case 0:   // step 0: the children alone
        break;
      case 4: add(INV()); break;
      case 5:
        add(TR());
        set(0, nu);
        set(1, nu);
        break;
      case 6:
        add(RTF());
        set(0, nu);
        break;
      case 7:
        add(RTL());
        set(c - 1, nu);
        break;
      case 8:
        add(INV());
        add(TR());
        set(0, nu);
        set(1, nu);
        break;
      case 9:
        add(TR());
        add(RT1());
        set(0, sigma);
        set(1, nu);
        break;
      case 10:
        add(TR());
        add(RT0());
        set(0, nu);
        set(1, sigma);
        break;
      case 11:
        add(RTL());
        add(RTF());
        set(0, nu);
        set(c - 1, nu);
        break;
      default:  // step 3
        add(TR());
        add(RT0());
        add(RT1());
        break;
    }
  }

  const gene_order& g1_;
  const operation_weights& w_;
  weighted_workspace& st_;
  flat_interval_tree& tree_;
  gene_order& g_;  // g2 relabelled so that g1 is the identity
  std::vector<node_result>& res_;
  std::vector<int>& req_;
  rename_map& quotient_genes_;
  std::vector<int> orient_;  // child orientations of one linear node, while requests are made
};

weighted_scenario::weighted_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type) {
  weighted_workspace work;
  build(g1, g2, weights_by_type, work);
}

weighted_scenario::weighted_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type,
                                     weighted_workspace& work) {
  build(g1, g2, weights_by_type, work);
}

void weighted_scenario::build(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type,
                              weighted_workspace& work) {
  // a plain insertion: an empty scenario becomes the member too
  if (g1.size() == 0) {
    _sce.insert(std::make_unique<empty_scenario>());
    return;
  }
  walk w(g1, g2, weights_by_type, work);
  _sce.insert(w.simplified(0));
}

operation_ptr weighted_scenario::unsimplified(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type,
                                              int o, weights& w) {
  weighted_workspace work;
  return unsimplified(g1, g2, weights_by_type, o, w, work);
}

operation_ptr weighted_scenario::unsimplified(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type,
                                              int o, weights& w, weighted_workspace& work) {
  if (g1.size() == 0) {
    w = {0, 0};
    return std::make_unique<empty_scenario>();
  }
  walk wk(g1, g2, weights_by_type, work);
  w = wk.root_weights();
  return wk.nested(o);
}
