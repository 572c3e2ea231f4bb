// Exact mode against the exhaustive reference search over gene orders, on generated files
// of a given gene count: random signed permutations and orders one or two random inversions
// or block moves away from a common one, circular and linear, under four weight sets.
//
//   orvane2-exact-check <genes> <random> <near> <seed> [cap] [limit]
//
// Every pair is computed with the default limit and with `limit` (default 3, so that prime
// nodes also go to the weighted rule and their lower bounds). Reports, per weight set and
// form, the pairs proven by exact mode, how many pairs the reference settled within `cap`
// gene orders, and every disagreement (status 1): a proven weight other than the minimum,
// or a lower bound above it.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <vector>

#include "../tests/exact/tree_aligned_reference.h"
#include "costs/operation_weights.h"
#include "exact/exact.h"

namespace {

std::vector<gene_order> generated(int n, int random_count, int near_count, bool circular, std::mt19937& rng) {
  return reference::generated_orders(n, random_count, near_count, circular, rng);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 5) {
    std::cerr << "usage: orvane2-exact-check <genes> <random> <near> <seed> [cap] [limit]" << std::endl;
    return 1;
  }
  const int n = std::atoi(argv[1]);
  const int random_count = std::atoi(argv[2]), near_count = std::atoi(argv[3]);
  std::mt19937 rng(static_cast<unsigned>(std::atoi(argv[4])));
  const std::size_t cap = argc > 5 ? static_cast<std::size_t>(std::atol(argv[5])) : 0;
  const unsigned limit = argc > 6 ? static_cast<unsigned>(std::atoi(argv[6])) : 3;
  const operation_weights sets[] = {{1, 1, 1, 1}, {1, 2, 2, 1}, {2, 1, 1, 3}, {1, 3, 3, 0.5f}};
  int status = 0;
  for (int circular = 0; circular < 2; ++circular) {
    const std::vector<gene_order> orders = generated(n, random_count, near_count, circular == 1, rng);
    for (const auto& w : sets) {
      const operation_weights& cst = w;
      long pairs = 0, proven = 0, checked = 0, wrong = 0;
      for (const gene_order& a : orders) {
        for (const gene_order& b : orders) {
          if (&a == &b) continue;
          ++pairs;
          const exact_result r = exact_scenario(a, b, &cst);
          const exact_result low = exact_scenario(a, b, &cst, limit);
          proven += r.proven;
          const float ref = reference::brute_force_minimum(a, b, w, cap);
          if (std::isnan(ref)) continue;
          ++checked;
          for (const exact_result* x : {&r, &low}) {
            if ((x->proven && ref != x->weight) || !(x->lower_bound <= ref)) {
              ++wrong;
              status = 1;
              std::cout << "differs: " << a << " -> " << b << " exact " << x->weight << " lower " << x->lower_bound
                        << (x->proven ? " proven" : "") << " reference " << ref << std::endl;
            }
          }
        }
      }
      std::cout << n << " genes " << (circular ? "circular" : "linear") << " weights " << w.inversion << ","
                << w.transposition << "," << w.inverse_transposition << "," << w.tdrl << ": " << pairs << " pairs, "
                << proven << " proven, " << checked << " checked by the reference, " << wrong << " differ" << std::endl;
    }
  }
  return status;
}
