// The weighted method: a scenario of small total weight along the strong interval tree.
#pragma once

#include <array>
#include <vector>

#include "costs/costfoo.h"
#include "intervals/common.h"
#include "operations/scenarios.h"

// An alternative that holds exactly one scenario from g1 to g2 (over the same genes).
class orvane2 : public alternative {
 public:
  orvane2(const genom& g1, const genom& g2, const costfoo* cst);

  // Result of a node for the orientation indices 0 (as in the target) and 1 (mirrored).
  using weights = std::array<float, 2>;
  using scenarios = std::array<rrrmt_ptr, 2>;

  // Weights of the node-level operation types, priced once per pair.
  struct op_weights {
    float wI = 0, wT = 0, wiT = 0;
  };

 private:
  struct context {
    const costfoo* cst;
    op_weights w;
    bool priced = false;
  };

  static void _orvane2_main(const itnode* n, const genom& g1, const genom& g, weights& dps, scenarios& dpr,
                            context& ctx);
  static void _orvane2_leaf(const itnode* n, const genom& g1, weights& dps, scenarios& dpr, const costfoo* cst);
  static void _orvane2_lin(const itnode* n, const genom& g1, weights& dps, scenarios& dpr,
                           const std::vector<weights>& cdps, const std::vector<scenarios>& cdpr, context& ctx);
  static void _orvane2_lin_k0(const itnode* n, float& ms, rrrmt_ptr& mr, const std::vector<weights>& cdps,
                              const std::vector<scenarios>& cdpr);
  static void _orvane2_lin_k1(const itnode* n, const genom& g1, float& ms, rrrmt_ptr& mr,
                              const std::vector<weights>& cdps, const std::vector<scenarios>& cdpr,
                              const op_weights& w);
  static void _orvane2_lin_k2(const itnode* n, const genom& g1, float& ms, rrrmt_ptr& mr,
                              const std::vector<weights>& cdps, const std::vector<scenarios>& cdpr,
                              const op_weights& w);
  static void _orvane2_lin_k3(const itnode* n, const genom& g1, float& ms, rrrmt_ptr& mr,
                              const std::vector<weights>& cdps, const std::vector<scenarios>& cdpr,
                              const op_weights& w);
  static void _orvane2_pri_approx(const itnode* n, const genom& g1, const genom& g, weights& dps, scenarios& dpr,
                                  const std::vector<weights>& cdps, const std::vector<scenarios>& cdpr,
                                  const costfoo* cst);
};
