// A SAT search for lighter scenarios of a prime node, for nodes too large for the tables
// and the best-first search.
//
// The encoding works on whole children. A scenario of at most T steps is a sequence of
// arrangements (which child stands at each position, with an orientation bit per position)
// linked by one position map per step: position p of the result takes the element of
// position src[p], mirrored when the step flips p. A step is an inversion, an exchange of
// two adjacent blocks, an inverse exchange (one of the blocks inverted), a TDRL (a map whose
// source positions rise with at most one descent, nothing mirrored), or nothing. All weights
// count in whole quanta (exact::weight_quantum); a step costs its type's quanta, a child
// that ends in its dearer orientation the difference of its two costs, and a counter over
// these bounds the total. Children whose two orientations cost the same are left free.
//
// Asking for a total below the best known one descends: a model is a lighter scenario, a
// refutation proves the best known one minimal (given the children's costs).
#pragma once

#include <cstdint>
#include <vector>

#include "exact/quotient_search.h"

namespace exact {

// The largest number of children the SAT search works on.
constexpr int sat_max_children = op_max_children;

struct sat_outcome {
  // a scenario lighter than the one given was found: `weight`, `ops` (in application order)
  // and `orient` (the orientation index every child, in source order, ends in) describe the
  // lightest one found
  bool lighter = false;
  // no scenario is lighter than the lightest known at the end (the one given, or the one
  // found), for these children's costs
  bool minimal = false;
  float weight = 0;
  std::vector<quotient_op> ops;
  std::vector<std::uint8_t> orient;
};

// Descends from a known scenario of weight `best` for a node with c = g.size() children
// that ends in orientation o, g[p] being the child (source index) at position p of the end
// arrangement. Stops when a scenario reaches `lower` (a known lower bound), when a
// refutation proves minimality, or when the solver has spent `conflicts` conflicts in all.
// Nothing is searched when the weights or costs are not whole multiples of one quantum.
// Deterministic: the outcome depends only on the arguments.
sat_outcome sat_descend(const std::vector<int>& g, int o, const std::vector<child_cost>& child,
                        const operation_weights& w, float best, float lower, long long conflicts);

}  // namespace exact
