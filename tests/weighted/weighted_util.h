// Generated gene orders and weights shared by the weighted method's tests.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "costs/operation_weights.h"
#include "gene_order/gene_order.h"

// A random signed permutation of 1..n.
inline gene_order random_order(int n, std::mt19937& rng) {
  std::vector<int> p(n);
  for (int k = 0; k < n; ++k) p[k] = k + 1;
  std::shuffle(p.begin(), p.end(), rng);
  for (int& x : p)
    if (rng() % 2) x = -x;
  return gene_order(p, 0, nullptr, 1);
}

inline operation_weights weights(float wI, float wT, float wiT, float wTDRL) { return {wI, wT, wiT, wTDRL}; }
