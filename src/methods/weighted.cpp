#include "methods/weighted.h"

#include <cfloat>
#include <cstdlib>
#include <iostream>

#include "foursort/sb4type.h"
#include "operations/basic.h"

namespace {

// Weight of a candidate that does not apply; its scenario is empty.
constexpr float NA = FLT_MAX;

using weights = orvane2::weights;
using scenarios = orvane2::scenarios;

// A candidate way to arrange the children of a linear node: node-level operations plus
// one child scenario per child in the orientation `orient[j]`.
struct lin_candidate {
  float weight = NA;
  std::vector<rrrmt_ptr> ops;
};

// Builds the unordered scenario of a candidate from its operations and the child copies.
rrrmt_ptr assemble(std::vector<rrrmt_ptr> ops, const std::vector<scenarios>& cdpr, const std::vector<int>& orient) {
  auto u = std::make_unique<unordered>();
  for (auto& op : ops) u->insert(std::move(op));
  for (size_t j = 0; j < cdpr.size(); ++j) u->insert(cdpr[j][orient[j]]->clone());
  return u;
}

// The chosen candidate wrapped in an alternative and simplified.
rrrmt_ptr wrap_simplified(rrrmt_ptr cand) {
  alternative wrap;
  if (cand) wrap.insert(std::move(cand));
  return wrap.simplify();
}

// Index of the first candidate of least weight.
size_t first_minimum(const std::vector<float>& w) {
  float m = w[0];
  for (float x : w)
    if (x < m) m = x;
  for (size_t i = 0; i < w.size(); ++i)
    if (w[i] == m) return i;
  return 0;
}

}  // namespace

orvane2::orvane2(const genom& g1, const genom& g2, const costfoo* cst) {
  const unsigned n = g1.size();
  if (n == 0) {
    _sce.insert(std::make_unique<emptyscen>());
    return;
  }
  genom g = g2.identify_g(g1);
  g.set_nmap(g1.get_nmap());

  std::unique_ptr<itnode> root;
  interval_tree(g1, g2, n, root);

  weights dps{0, 0};
  scenarios dpr;
  context ctx{cst, {}, false};
  _orvane2_main(root.get(), g1, g, dps, dpr, ctx);

  // a plain insertion: an empty scenario becomes the member too
  _sce.insert(dpr[0]->simplify());
  interval_tree_free(root);
}

void orvane2::_orvane2_main(const itnode* n, const genom& g1, const genom& g, weights& dps, scenarios& dpr,
                            context& ctx) {
  if (n->children.empty()) {
    _orvane2_leaf(n, g1, dps, dpr, ctx.cst);
    return;
  }
  const size_t c = n->children.size();
  std::vector<weights> cdps(c, weights{0, 0});
  std::vector<scenarios> cdpr(c);
  for (size_t i = 0; i < c; ++i) _orvane2_main(n->children[i].get(), g1, g, cdps[i], cdpr[i], ctx);
  if (n->type == 0) {
    _orvane2_lin(n, g1, dps, dpr, cdps, cdpr, ctx);
  } else {
    _orvane2_pri_approx(n, g1, g, dps, dpr, cdps, cdpr, ctx.cst);
  }
}

void orvane2::_orvane2_leaf(const itnode* n, const genom& g1, weights& dps, scenarios& dpr, const costfoo* cst) {
  dps = {0, 0};
  const int s = n->sign == 1 ? 1 : 0;
  dpr[s] = std::make_unique<emptyscen>();
  dps[s] = 0;
  dpr[1 - s] = std::make_unique<rev>(n->i.first, n->i.second, g1);
  dps[1 - s] = (*cst)[dpr[1 - s].get()];
}

void orvane2::_orvane2_lin(const itnode* n, const genom& g1, weights& dps, scenarios& dpr,
                           const std::vector<weights>& cdps, const std::vector<scenarios>& cdpr, context& ctx) {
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
  const int sigma = n->sign == 1 ? 1 : 0;
  const int nu = 1 - sigma;
  weights sk01{0, 0}, sk23{0, 0};
  scenarios rk01, rk23;
  _orvane2_lin_k0(n, sk01[sigma], rk01[sigma], cdps, cdpr);
  _orvane2_lin_k1(n, g1, sk01[nu], rk01[nu], cdps, cdpr, ctx.w);
  _orvane2_lin_k2(n, g1, sk23[sigma], rk23[sigma], cdps, cdpr, ctx.w);
  _orvane2_lin_k3(n, g1, sk23[nu], rk23[nu], cdps, cdpr, ctx.w);
  for (int o = 0; o < 2; ++o) {
    dps[o] = sk23[o] < sk01[o] ? sk23[o] : sk01[o];
    auto alt = std::make_unique<alternative>();
    alt->insert(dps[o] == sk01[o] ? std::move(rk01[o]) : std::move(rk23[o]));
    dpr[o] = std::move(alt);
  }
}

void orvane2::_orvane2_lin_k0(const itnode* n, float& ms, rrrmt_ptr& mr, const std::vector<weights>& cdps,
                              const std::vector<scenarios>& cdpr) {
  const int sigma = n->sign == 1 ? 1 : 0;
  float w = 0;
  for (const auto& cw : cdps) w = w + cw[sigma];
  ms = w;
  mr = assemble({}, cdpr, std::vector<int>(cdpr.size(), sigma));
}

void orvane2::_orvane2_lin_k1(const itnode* n, const genom& g1, float& ms, rrrmt_ptr& mr,
                              const std::vector<weights>& cdps, const std::vector<scenarios>& cdpr,
                              const op_weights& w) {
  const auto& ch = n->children;
  const size_t c = ch.size();
  const int sigma = n->sign == 1 ? 1 : 0;
  const int nu = 1 - sigma;
  auto a = [&](size_t j) { return cdps[j][sigma]; };
  auto b = [&](size_t j) { return cdps[j][nu]; };

  std::vector<float> cw(4, NA);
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

  const size_t best = first_minimum(cw);
  ms = cw[best];
  std::vector<int> orient(c, sigma);
  std::vector<rrrmt_ptr> ops;
  switch (best) {
    case 0:
      ops.push_back(std::make_unique<rev>(n->i.first, n->i.second, g1));
      break;
    case 1:
      ops.push_back(std::make_unique<transp>(ch[0]->i.first, ch[0]->i.second + 1, ch[1]->i.second + 1, g1));
      orient = {nu, nu};
      break;
    case 2:
      ops.push_back(std::make_unique<revtransp>(ch[1]->i.first, ch[c - 1]->i.second, ch[0]->i.first,
                                                ch[0]->i.second, g1));
      orient[0] = nu;
      break;
    default:
      ops.push_back(std::make_unique<revtransp>(ch[0]->i.first, ch[c - 2]->i.second, ch[c - 1]->i.first,
                                                ch[c - 1]->i.second, g1));
      orient[c - 1] = nu;
      break;
  }
  mr = wrap_simplified(assemble(std::move(ops), cdpr, orient));
}

void orvane2::_orvane2_lin_k2(const itnode* n, const genom& g1, float& ms, rrrmt_ptr& mr,
                              const std::vector<weights>& cdps, const std::vector<scenarios>& cdpr,
                              const op_weights& w) {
  const auto& ch = n->children;
  const size_t c = ch.size();
  const int sigma = n->sign == 1 ? 1 : 0;
  const int nu = 1 - sigma;
  auto a = [&](size_t j) { return cdps[j][sigma]; };
  auto b = [&](size_t j) { return cdps[j][nu]; };

  std::vector<float> cw(4, NA);
  if (c == 2 && w.wT <= w.wI) cw[0] = (b(0) + b(1)) + (w.wT + w.wI);
  if (c == 2 && w.wiT + w.wT <= w.wI) {
    cw[1] = (a(0) + b(1)) + (w.wiT + w.wT);
    cw[2] = (b(0) + a(1)) + (w.wiT + w.wT);
  }
  if (w.wiT <= w.wI) {
    float x = (b(0) + b(c - 1)) + (w.wiT + w.wiT);
    for (size_t j = 1; j + 1 < c; ++j) x = x + a(j);
    cw[3] = x;
  }

  const size_t best = first_minimum(cw);
  ms = cw[best];
  if (cw[best] == NA) {
    // no candidate applies: every candidate scenario is empty
    mr = wrap_simplified(nullptr);
    return;
  }
  std::vector<int> orient(c, sigma);
  std::vector<rrrmt_ptr> ops;
  auto TR = [&] { return std::make_unique<transp>(ch[0]->i.first, ch[0]->i.second + 1, ch[1]->i.second + 1, g1); };
  auto RT0 = [&] {
    return std::make_unique<revtransp>(ch[0]->i.first, ch[0]->i.second, ch[1]->i.first, ch[1]->i.second, g1);
  };
  auto RT1 = [&] {
    return std::make_unique<revtransp>(ch[1]->i.first, ch[1]->i.second, ch[0]->i.first, ch[0]->i.second, g1);
  };
  switch (best) {
    case 0:
      ops.push_back(std::make_unique<rev>(n->i.first, n->i.second, g1));
      ops.push_back(TR());
      orient = {nu, nu};
      break;
    case 1:
      ops.push_back(TR());
      ops.push_back(RT1());
      orient = {sigma, nu};
      break;
    case 2:
      ops.push_back(TR());
      ops.push_back(RT0());
      orient = {nu, sigma};
      break;
    default:
      ops.push_back(std::make_unique<revtransp>(ch[0]->i.first, ch[c - 2]->i.second, ch[c - 1]->i.first,
                                                ch[c - 1]->i.second, g1));
      ops.push_back(std::make_unique<revtransp>(ch[1]->i.first, ch[c - 1]->i.second, ch[0]->i.first,
                                                ch[0]->i.second, g1));
      orient[0] = nu;
      orient[c - 1] = nu;
      break;
  }
  mr = wrap_simplified(assemble(std::move(ops), cdpr, orient));
}

void orvane2::_orvane2_lin_k3(const itnode* n, const genom& g1, float& ms, rrrmt_ptr& mr,
                              const std::vector<weights>& cdps, const std::vector<scenarios>& cdpr,
                              const op_weights& w) {
  const auto& ch = n->children;
  const int sigma = n->sign == 1 ? 1 : 0;
  if (ch.size() != 2 || !((w.wiT + w.wiT) + w.wT <= w.wI)) {
    ms = NA;
    mr = wrap_simplified(nullptr);
    return;
  }
  ms = (cdps[0][sigma] + cdps[1][sigma]) + ((w.wT + w.wiT) + w.wiT);
  if (ms == NA) {
    mr = wrap_simplified(nullptr);
    return;
  }
  std::vector<rrrmt_ptr> ops;
  ops.push_back(std::make_unique<transp>(ch[0]->i.first, ch[0]->i.second + 1, ch[1]->i.second + 1, g1));
  ops.push_back(
      std::make_unique<revtransp>(ch[0]->i.first, ch[0]->i.second, ch[1]->i.first, ch[1]->i.second, g1));
  ops.push_back(
      std::make_unique<revtransp>(ch[1]->i.first, ch[1]->i.second, ch[0]->i.first, ch[0]->i.second, g1));
  mr = wrap_simplified(assemble(std::move(ops), cdpr, {sigma, sigma}));
}

void orvane2::_orvane2_pri_approx(const itnode* n, const genom& g1, const genom& g, weights& dps, scenarios& dpr,
                                  const std::vector<weights>& cdps, const std::vector<scenarios>& cdpr,
                                  const costfoo* cst) {
  const auto& ch = n->children;
  const size_t c = ch.size();

  // the quotient: one element per child, ranked by the children's order in the target
  genom qperm(static_cast<int>(c), 0, false);
  for (size_t k = 0; k < c; ++k) qperm[k] = g[ch[k]->i.first];
  quotient_permutation(qperm, g.size());

  // every child takes its cheaper orientation; ties go by the child's own sign
  std::vector<int> o(c, 0);
  for (size_t k = 0; k < c; ++k) {
    if (cdps[k][1] < cdps[k][0] || (cdps[k][1] == cdps[k][0] && ch[k]->sign == 1)) {
      qperm[k] = -qperm[k];
      o[k] = 1;
    }
  }
  const genom id(static_cast<int>(c), 0, false);
  const genom inv_id(static_cast<int>(c), 0, true);

  rename_map quotgmap(c + 1);
  for (size_t k = 0; k < c; ++k) {
    auto& genes = quotgmap[std::abs(qperm[k])];
    for (int p = ch[k]->i.first; p <= ch[k]->i.second; ++p) genes.push_back(std::abs(g1[p]));
  }

  std::array<rrrmt_ptr, 2> sorted;
  sort_by_4type(qperm, id, sorted[0]);
  sort_by_4type(qperm, inv_id, sorted[1]);

  for (int idx = 0; idx < 2; ++idx) {
    if (!sorted[idx]) sorted[idx] = std::make_unique<ordered>();
    sorted[idx]->rename(quotgmap, g1.get_nmap(), g1.size());

    rrrmt_list ops;
    sorted[idx]->getrrrmt(ops, 1);
    float w = dps[idx];
    for (const auto& op : ops) {
      const int t = op->type();
      if (t == INDEL || t == UNORDERED || t == ORDERED || t == ALTERNATIVE) {
        std::cerr << "Internal error: unknown type of rrrmt: " << t << " ---> exiting!" << std::endl;
        std::exit(1);
      }
      w = w + (*cst)[op.get()];
    }
    for (size_t k = 0; k < c; ++k) w = w + cdps[k][o[k]];
    dps[idx] = w;

    auto set = std::make_unique<unordered>();
    for (size_t k = 0; k < c; ++k) set->insert(cdpr[k][o[k]]->clone());
    set->insert(std::move(sorted[idx]));
    dpr[idx] = std::move(set);
  }
}
