// Exact mode: a weight-minimum scenario among those that move only whole children of one
// node of the strong interval tree and keep every common interval of the pair contiguous.
#pragma once

#include <cstddef>

#include "costs/costfoo.h"
#include "exact/quotient_search.h"
#include "genome/genom.h"
#include "operations/scenarios.h"

// Prime nodes with more children than this use the weighted method's rule by default.
constexpr unsigned exact_default_limit = 9;

struct exact_result {
  // an alternative with one member: the operations in application order (an ordered
  // scenario), or the empty scenario when the gene orders are equal
  rrrmt_ptr scenario;
  float weight = 0;  // total weight of the scenario
  // true when the weight is the minimum; false when some prime node used the weighted
  // method's rule (more children than the limit, or its search ran out of budget), or when
  // a negative or undefined weight rules the search out
  bool proven = true;
};

// The exact-mode scenario from g1 to g2 (same genes, no duplicates). `limit` is the largest
// number of children of a prime node that is searched; `budget` bounds the expanded states of
// the search at prime nodes with more than exact::table_children children. Never heavier than
// the weighted method's scenario for the same pair.
exact_result exact_scenario(const genom& g1, const genom& g2, const costfoo* cst, unsigned limit = exact_default_limit,
                            std::size_t budget = exact::default_budget);

// The same, in the form: scenario returned, `proven` set.
rrrmt_ptr exact_scenario(const genom& g1, const genom& g2, const costfoo* cst, unsigned limit, bool& proven);
