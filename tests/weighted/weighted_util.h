// Generated gene orders and cost functions shared by the weighted method's tests.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "costs/costfoo.h"
#include "genome/genom.h"

// A random signed permutation of 1..n.
inline genom random_order(int n, std::mt19937& rng) {
  std::vector<int> p(n);
  for (int k = 0; k < n; ++k) p[k] = k + 1;
  std::shuffle(p.begin(), p.end(), rng);
  for (int& x : p)
    if (rng() % 2) x = -x;
  return genom(p, 0, nullptr, 1);
}

inline costfoo_by_type weights(float wI, float wT, float wiT, float wTDRL) {
  costfoo_by_type c;
  c.set("I", wI);
  c.set("T", wT);
  c.set("iT", wiT);
  c.set("tdrl", wTDRL);
  return c;
}
