#include "methods/weighted.h"

#include <cfloat>
#include <cstdlib>
#include <iostream>

#include "foursort/sb4type.h"
#include "operations/basic.h"
#include "support/failure.h"

namespace {

// Weight of a candidate that does not apply; its scenario is empty.
constexpr float NA = FLT_MAX;

using node_result = orvane2::node_result;

int natural(const itnode* n) { return n->sign == 1 ? 1 : 0; }

// Child weights of a linear node: a(j) in the node's natural orientation, b(j) mirrored.
struct child_weights {
  child_weights(const itnode* n, const node_result& r) : res(r), sigma(natural(n)) {}
  float a(size_t j) const { return res.children[j].dps[sigma]; }
  float b(size_t j) const { return res.children[j].dps[1 - sigma]; }
  const node_result& res;
  int sigma;
};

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
rrrmt_ptr wrap_simplified(rrrmt_ptr cand) {
  alternative wrap;
  if (cand) wrap.insert(std::move(cand));
  return wrap.simplify();
}

// Adds the weights of the basic operations of a scenario in the order `getrrrmt(list, 1)`
// would list them; an operation of a type the weighted method cannot price is fatal.
void add_operation(const rrrmt& op, const costfoo* cst, float& w) {
  const int t = op.type();
  if (t == INDEL || t == UNORDERED || t == ORDERED || t == ALTERNATIVE) {
    fatal_line("Internal error: unknown type of rrrmt: " + std::to_string(t) + " ---> exiting!");
  }
  w = w + (*cst)[&op];
}

void price_operations(const rrrmt& scen, const costfoo* cst, float& w) {
  const auto* seq = dynamic_cast<const ordered*>(&scen);
  if (seq != nullptr) {
    // a sequence of basic operations is priced without copying them
    for (const auto& m : seq->members()) {
      if (is_basic_type(m->type())) {
        add_operation(*m, cst, w);
      } else {
        price_operations(*m, cst, w);
      }
    }
    return;
  }
  rrrmt_list ops;
  scen.getrrrmt(ops, 1);
  for (const auto& op : ops) add_operation(*op, cst, w);
}

}  // namespace

orvane2::orvane2(const genom& g1, const genom& g2, const costfoo* cst) {
  weights w{0, 0};
  // a plain insertion: an empty scenario becomes the member too
  _sce.insert(unsimplified(g1, g2, cst, 0, w)->simplify());
}

rrrmt_ptr orvane2::unsimplified(const genom& g1, const genom& g2, const costfoo* cst, int o, weights& w) {
  const unsigned n = g1.size();
  if (n == 0) {
    w = {0, 0};
    return std::make_unique<emptyscen>();
  }
  genom g = g2.identify_g(g1);
  g.set_nmap(g1.get_nmap());

  std::unique_ptr<itnode> root;
  interval_tree(g1, g2, n, root);

  node_result res;
  context ctx{cst, {}, false};
  _orvane2_main(root.get(), g1, g, res, ctx);
  w = res.dps;
  rrrmt_ptr scen = _orvane2_build(root.get(), g1, res, o);
  interval_tree_free(root);
  return scen;
}

void orvane2::_orvane2_main(const itnode* n, const genom& g1, const genom& g, node_result& res, context& ctx) {
  if (n->children.empty()) {
    _orvane2_leaf(n, g1, res, ctx.cst);
    return;
  }
  const size_t c = n->children.size();
  res.children.resize(c);
  for (size_t i = 0; i < c; ++i) _orvane2_main(n->children[i].get(), g1, g, res.children[i], ctx);
  if (n->type == 0) {
    _orvane2_lin(n, g1, res, ctx);
  } else {
    _orvane2_pri_approx(n, g1, g, res, ctx.cst);
  }
}

void orvane2::_orvane2_leaf(const itnode* n, const genom& g1, node_result& res, const costfoo* cst) {
  const int s = natural(n);
  res.dps[s] = 0;
  const rev inversion(n->i.first, n->i.second, g1);
  res.dps[1 - s] = (*cst)[&inversion];
}

void orvane2::_orvane2_lin(const itnode* n, const genom& g1, node_result& res, context& ctx) {
  if (!ctx.priced) {
    // the cost functions price by operation type: sample operations on the first positions
    const rev sample_rev(0, 1, g1);
    const transp sample_transp(0, 1, 2, g1);
    const revtransp sample_revtransp(0, 1, 2, g1);
    ctx.w.wI = (*ctx.cst)[&sample_rev];
    ctx.w.wT = (*ctx.cst)[&sample_transp];
    ctx.w.wiT = (*ctx.cst)[&sample_revtransp];
    ctx.priced = true;
  }
  const int sigma = natural(n);
  const int nu = 1 - sigma;
  weights sk01{0, 0}, sk23{0, 0};
  std::array<choice, 2> c01{choice{0, 0}, choice{1, 0}};
  std::array<choice, 2> c23{choice{2, 0}, choice{3, 0}};
  sk01[sigma] = _orvane2_lin_k0(n, res);
  c01[sigma] = {0, 0};
  sk01[nu] = _orvane2_lin_k1(n, res, ctx.w, c01[nu].candidate);
  c01[nu].step = 1;
  sk23[sigma] = _orvane2_lin_k2(n, res, ctx.w, c23[sigma].candidate);
  c23[sigma].step = 2;
  sk23[nu] = _orvane2_lin_k3(n, res, ctx.w, c23[nu].candidate);
  c23[nu].step = 3;
  // on equal weights the way with fewer node-level operations wins
  for (int o = 0; o < 2; ++o) {
    res.dps[o] = sk23[o] < sk01[o] ? sk23[o] : sk01[o];
    res.how[o] = res.dps[o] == sk01[o] ? c01[o] : c23[o];
  }
}

float orvane2::_orvane2_lin_k0(const itnode* n, const node_result& res) {
  const int sigma = natural(n);
  float w = 0;
  for (const auto& child : res.children) w = w + child.dps[sigma];
  return w;
}

float orvane2::_orvane2_lin_k1(const itnode* n, const node_result& res, const op_weights& w, int& candidate) {
  const size_t c = res.children.size();
  const child_weights cw_of(n, res);
  auto a = [&](size_t j) { return cw_of.a(j); };
  auto b = [&](size_t j) { return cw_of.b(j); };

  std::array<float, 4> cw{NA, NA, NA, NA};
  const std::array<bool, 4> applies{true, c == 2, true, true};
  float x = w.wI;
  for (size_t j = 0; j < c; ++j) x = x + a(j);
  cw[0] = x;
  if (c == 2) cw[1] = (w.wT + b(0)) + b(1);
  x = w.wiT + b(0);
  for (size_t j = 1; j < c; ++j) x = x + a(j);
  cw[2] = x;
  x = w.wiT + b(c - 1);
  for (size_t j = 0; j + 1 < c; ++j) x = x + a(j);
  cw[3] = x;
  return first_minimum(cw, applies, candidate);
}

float orvane2::_orvane2_lin_k2(const itnode* n, const node_result& res, const op_weights& w, int& candidate) {
  const size_t c = res.children.size();
  const child_weights cw_of(n, res);
  auto a = [&](size_t j) { return cw_of.a(j); };
  auto b = [&](size_t j) { return cw_of.b(j); };

  std::array<float, 4> cw{NA, NA, NA, NA};
  const std::array<bool, 4> applies{c == 2 && w.wT <= w.wI, c == 2 && w.wiT + w.wT <= w.wI,
                                    c == 2 && w.wiT + w.wT <= w.wI, w.wiT <= w.wI};
  if (applies[0]) cw[0] = (b(0) + b(1)) + (w.wT + w.wI);
  if (applies[1]) {
    cw[1] = (a(0) + b(1)) + (w.wiT + w.wT);
    cw[2] = (b(0) + a(1)) + (w.wiT + w.wT);
  }
  if (applies[3]) {
    float x = (b(0) + b(c - 1)) + (w.wiT + w.wiT);
    for (size_t j = 1; j + 1 < c; ++j) x = x + a(j);
    cw[3] = x;
  }
  return first_minimum(cw, applies, candidate);
}

float orvane2::_orvane2_lin_k3(const itnode* n, const node_result& res, const op_weights& w, int& candidate) {
  const int sigma = natural(n);
  float x = NA;
  if (res.children.size() == 2 && (w.wiT + w.wiT) + w.wT <= w.wI) {
    x = (res.children[0].dps[sigma] + res.children[1].dps[sigma]) + ((w.wT + w.wiT) + w.wiT);
  }
  // the candidate is kept only when its weight is not NA
  candidate = x == NA ? -1 : 0;
  return x;
}

void orvane2::_orvane2_pri_approx(const itnode* n, const genom& g1, const genom& g, node_result& res,
                                  const costfoo* cst) {
  const auto& ch = n->children;
  const size_t c = ch.size();

  // the quotient: one element per child, ranked by the children's order in the target
  genom qperm(static_cast<int>(c), 0, false);
  for (size_t k = 0; k < c; ++k) qperm[k] = g[ch[k]->i.first];
  quotient_permutation(qperm, g.size());

  // every child takes its cheaper orientation; ties go by the child's own sign
  res.orient.assign(c, 0);
  for (size_t k = 0; k < c; ++k) {
    const weights& cw = res.children[k].dps;
    if (cw[1] < cw[0] || (cw[1] == cw[0] && ch[k]->sign == 1)) {
      qperm[k] = -qperm[k];
      res.orient[k] = 1;
    }
  }
  const genom id(static_cast<int>(c), 0, false);
  const genom inv_id(static_cast<int>(c), 0, true);

  rename_map quotgmap(c + 1);
  for (size_t k = 0; k < c; ++k) {
    auto& genes = quotgmap[std::abs(qperm[k])];
    for (int p = ch[k]->i.first; p <= ch[k]->i.second; ++p) genes.push_back(std::abs(g1[p]));
  }

  sort_by_4type(qperm, id, res.quotient_scenario[0]);
  sort_by_4type(qperm, inv_id, res.quotient_scenario[1]);

  for (int idx = 0; idx < 2; ++idx) {
    rrrmt_ptr& sorted = res.quotient_scenario[idx];
    if (!sorted) sorted = std::make_unique<ordered>();
    sorted->rename(quotgmap, g1.get_nmap(), g1.size());

    float w = res.dps[idx];
    price_operations(*sorted, cst, w);
    for (size_t k = 0; k < c; ++k) w = w + res.children[k].dps[res.orient[k]];
    res.dps[idx] = w;
  }
}

rrrmt_ptr orvane2::_orvane2_build(const itnode* n, const genom& g1, node_result& res, int o) {
  const auto& ch = n->children;
  const size_t c = ch.size();
  if (c == 0) {
    if (o == natural(n)) return std::make_unique<emptyscen>();
    return std::make_unique<rev>(n->i.first, n->i.second, g1);
  }
  auto child = [&](size_t j, int x) { return _orvane2_build(ch[j].get(), g1, res.children[j], x); };

  if (n->type != 0) {
    auto set = std::make_unique<unordered>();
    for (size_t k = 0; k < c; ++k) set->insert(child(k, res.orient[k]));
    set->insert(std::move(res.quotient_scenario[o]));
    return set;
  }

  const int sigma = natural(n);
  const int nu = 1 - sigma;
  const choice how = res.how[o];
  auto TR = [&] { return std::make_unique<transp>(ch[0]->i.first, ch[0]->i.second + 1, ch[1]->i.second + 1, g1); };
  auto RT0 = [&] {
    return std::make_unique<revtransp>(ch[0]->i.first, ch[0]->i.second, ch[1]->i.first, ch[1]->i.second, g1);
  };
  auto RT1 = [&] {
    return std::make_unique<revtransp>(ch[1]->i.first, ch[1]->i.second, ch[0]->i.first, ch[0]->i.second, g1);
  };
  auto RTF = [&] {
    return std::make_unique<revtransp>(ch[1]->i.first, ch[c - 1]->i.second, ch[0]->i.first, ch[0]->i.second, g1);
  };
  auto RTL = [&] {
    return std::make_unique<revtransp>(ch[0]->i.first, ch[c - 2]->i.second, ch[c - 1]->i.first,
                                       ch[c - 1]->i.second, g1);
  };

  // node-level operations first, then one child scenario per child
  std::vector<rrrmt_ptr> ops;
  std::vector<int> orient(c, sigma);
  switch (how.candidate < 0 ? -1 : how.step * 4 + how.candidate) {
    case -1:  // no candidate applies: the step's scenario is empty
      break;
    case 0:  // step 0: the children alone
      break;
    case 4:
      ops.push_back(std::make_unique<rev>(n->i.first, n->i.second, g1));
      break;
    case 5:
      ops.push_back(TR());
      orient = {nu, nu};
      break;
    case 6:
      ops.push_back(RTF());
      orient[0] = nu;
      break;
    case 7:
      ops.push_back(RTL());
      orient[c - 1] = nu;
      break;
    case 8:
      ops.push_back(std::make_unique<rev>(n->i.first, n->i.second, g1));
      ops.push_back(TR());
      orient = {nu, nu};
      break;
    case 9:
      ops.push_back(TR());
      ops.push_back(RT1());
      orient = {sigma, nu};
      break;
    case 10:
      ops.push_back(TR());
      ops.push_back(RT0());
      orient = {nu, sigma};
      break;
    case 11:
      ops.push_back(RTL());
      ops.push_back(RTF());
      orient[0] = nu;
      orient[c - 1] = nu;
      break;
    default:  // step 3
      ops.push_back(TR());
      ops.push_back(RT0());
      ops.push_back(RT1());
      break;
  }
  rrrmt_ptr scen;
  if (how.candidate < 0) {
    scen = wrap_simplified(nullptr);
  } else {
    auto u = std::make_unique<unordered>();
    for (auto& op : ops) u->insert(std::move(op));
    for (size_t j = 0; j < c; ++j) u->insert(child(j, orient[j]));
    // steps 1 to 3 simplify their candidate; step 0 keeps the plain set
    scen = how.step == 0 ? std::move(u) : wrap_simplified(std::move(u));
  }
  auto alt = std::make_unique<alternative>();
  alt->insert(std::move(scen));
  return alt;
}
