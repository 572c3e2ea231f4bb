// A depth-first search for a scenario of a prime node that meets a given weight, pruned by
// the restriction bound of every state it meets.
//
// The restriction bound of an arrangement (lower_bound.h) is an exact restricted distance,
// so it drops by at most an operation's weight per operation: along a scenario of weight W
// from the source, every arrangement reached after weight g is within W - g of the end by
// every subset. The search keeps only operations whose result passes that test on a family
// of subsets (those that bound the source most tightly), so it either finds a scenario of
// at most the weight asked for or, when it runs through without its budget running out,
// proves there is none. Weights count in whole quanta (exact::weight_quantum).
#pragma once

#include <cstdint>
#include <vector>

#include "exact/quotient_search.h"

namespace exact {

struct bound_outcome {
  // a scenario of at most the weight asked for: `weight`, `ops` (in application order) and
  // `orient` (the orientation index every child, in source order, ends in)
  bool found = false;
  // nothing found and the search ran through: no scenario weighs at most the weight asked for
  bool exhausted = false;
  float weight = 0;
  std::vector<quotient_op> ops;
  std::vector<std::uint8_t> orient;
};

// Searches for a scenario of weight at most `target` for a node with c = g.size() children
// (9 to op_max_children) that ends in orientation o, g[p] being the child (source index) at
// position p of the end arrangement. `budget` bounds the arrangements the search evaluates.
// Nothing is searched (neither flag set) when the weights have no quantum or no distance
// table. Deterministic: the outcome depends only on the arguments.
bound_outcome search_to_bound(const std::vector<int>& g, int o, const std::vector<child_cost>& child,
                              const operation_weights& w, float target, long long budget);

}  // namespace exact
