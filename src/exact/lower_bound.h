// Lower bounds on the least weight of sorting a prime node's children, for nodes of any size.
//
// Restriction: keep only a subset S of the children and drop every other child from every
// arrangement. An operation on all children then becomes an operation of the same kind on S,
// an inversion (an inverse exchange whose non-inverted block holds no child of S), an
// exchange (a TDRL of fewer than four blocks on S) or nothing. Pricing the inversion on S at
// the lesser of the inversion and inverse transposition weights, the restricted scenario is
// never heavier, so the least weight of sorting S (from the distance tables), plus the
// lesser orientation cost of every child outside S, bounds the node from below.
//
// Monotone blocks: let f be the least number of subsequences, each increasing or
// decreasing in target order, that the children's arrangement splits into. Every
// operation at most halves f (an inversion, an exchange or a TDRL cuts each such
// subsequence into at most two), the target has f = 1, and f is at least c / L for the
// longest monotone subsequence L; so at least log2(ceil(c / L)) operations are needed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "exact/quotient_search.h"

namespace exact {

// The weights of the restricted operations: an inversion on a subset may come from an
// inverse transposition.
operation_weights restricted_weights(const operation_weights& w);

// How the restriction bound picks its subsets.
struct subset_choice {
  int size = 0;  // children per subset; 0: the largest that has a distance table
  // when there are at most this many subsets all are tried, else a local search picks some
  long long all_up_to = 13000;
};

// A lower bound on solve_node's weight for both final orientations (goal and child as
// there, any number of children). Deterministic: the subsets tried depend only on the input.
std::array<float, 2> node_lower_bound(const std::vector<int>& goal, const std::vector<child_cost>& child,
                                      const operation_weights& w, const subset_choice& choice = {});

// A lower bound on the rest of the weight from any arrangement met while searching a node of
// unit_table_children + 1 children: the restriction bound of every subset leaving one child
// out, with the arrangement as the new source. Each subset's bound is an exact restricted
// distance, so it drops by at most an operation's weight per operation: the search that
// uses it stays exact.
class rest_bound {
 public:
  rest_bound(const std::vector<int>& goal, const std::vector<child_cost>& child, const operation_weights& w);
  bool usable() const { return table_ != nullptr; }
  // p[q]: the child (source index) at position q; m: bit q set when it is mirrored
  float operator()(const std::uint8_t* p, unsigned m) const;

 private:
  std::vector<int> goal_;
  std::vector<child_cost> child_;
  operation_weights rw_;
  const arrangement_distances* table_ = nullptr;
  float base_ = 0;
};

}  // namespace exact
