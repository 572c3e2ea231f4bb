// Exact mode: a weight-minimum scenario among those that move only whole children of one
// node of the strong interval tree and keep every common interval of the pair contiguous.
#pragma once

#include <cstddef>

#include "costs/operation_weights.h"
#include "exact/quotient_search.h"
#include "gene_order/gene_order.h"
#include "intervals/strong_intervals.h"
#include "methods/weighted.h"
#include "operations/scenarios.h"


// Prime nodes with more children than this use the weighted method's rule by default.
constexpr unsigned exact_default_limit = 16;
// The budget of the bound and SAT searches per node and orientation, in seconds of nominal
// speeds: it is turned into counts of evaluated arrangements and of solver conflicts so that
// results never depend on the machine.
constexpr double exact_default_seconds = 0.1;
constexpr double exact_conflicts_per_second = 10000;
constexpr double exact_evaluations_per_second = 1e7;

// The conflicts a budget of `seconds` allows the SAT search.
long long sat_conflicts(double seconds);
// The arrangements a budget of `seconds` allows the bound search to evaluate.
long long bound_evaluations(double seconds);

struct exact_result {
  // an alternative with one member: the operations in application order (an ordered
  // scenario), or the empty scenario when the gene orders are equal
  operation_ptr scenario;
  float weight = 0;  // total weight of the scenario
  // a weight no scenario of the pair goes below (moving whole children of the nodes); the
  // weight itself when proven, 0 when a negative or undefined weight rules the search out
  float lower_bound = 0;
  // true when the weight is the minimum (its lower bound reaches it); false when some prime
  // node used the weighted method's rule (more children than the limit, or its search ran out
  // of budget) and no bound reaches its weight, or when a negative or undefined weight rules
  // the search out
  bool proven = true;
};

// The exact-mode scenario from g1 to g2 (same genes, no duplicates). `limit` is the largest
// number of children of a prime node that is searched; `budget` bounds the expanded states of
// the best-first search at prime nodes with more than exact::table_children children;
// `seconds` is the budget of the bound and SAT searches per node and orientation. Never
// heavier than the weighted method's scenario for the same pair.
exact_result exact_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights,
                            unsigned limit = exact_default_limit, std::size_t budget = exact::default_budget,
                            double seconds = exact_default_seconds);

// The storage of one pair's exact search, kept by its owner (a worker) between pairs: the
// pair's strong interval tree, and the weighted method's walk for the pairs that fall back on
// it (a second tree, as the exact plan still refers to the first).
struct exact_workspace {
  flat_interval_tree tree;
  weighted_workspace weighted;
};

// The same, with the storage in `work`.
exact_result exact_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights, unsigned limit,
                            std::size_t budget, double seconds, exact_workspace& work);

// The same, in the form: scenario returned, `proven` set.
operation_ptr exact_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights, unsigned limit,
                             bool& proven);
