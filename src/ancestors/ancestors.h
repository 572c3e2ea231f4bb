// Ancestral gene orders on a rooted phylogeny: a gene order for every inner node such that
// the sum over branches of the weight of the scenario from parent to child is small.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "costs/operation_weights.h"
#include "gene_order/gene_order.h"
#include "methods/content_change.h"
#include "operations/operation.h"
#include "phylo/phylo_tree.h"

// Where infer_ancestors is: the first candidates' labelling, the end of a round of the search
// (rounds counted from 1 over all its phases), the final branches' weights, the support values.
enum class ancestor_stage { candidates, round, branches, support };

struct ancestor_settings {
  const operation_weights* weights = nullptr;  // the run's weights (-I -T -N -D)
  bool exact = false;                          // branch weights from the exact mode's scenarios
  unsigned exact_limit = 0;                    // exact mode: its limit and budget, as in the pair run
  double exact_seconds = 0;
  unsigned threads = 1;  // worker threads; the result never depends on them
  // Circular pairs read from the first-named gene alone. infer_ancestors sets it itself, by
  // the leaves' distinct orders (methods/circular_readings.h's narrow_readings), and says so
  // in its result, for operation_support to read the other labellings' branches alike.
  bool narrow_readings = false;
  // Further gene orders taken into the first small parsimony's candidates besides the leaves'
  // (orders known or proposed as ancestors); same gene content and normalisation as the leaves.
  std::vector<const gene_order*> extra_candidates;
  // false: the small parsimony over the candidates above only, without the rounds that
  // look for further orders
  bool rounds = true;
  // Called on the calling thread at each stage's start and each round's end (progress only;
  // the result does not depend on it). May be empty.
  std::function<void(ancestor_stage, unsigned round)> progress;
};

struct ancestor_labelling {
  // Every distinct gene order the result refers to; leaves' orders come first.
  std::vector<gene_order> orders;
  // Per node: index into `orders` (leaves: their own gene order).
  std::vector<std::uint32_t> chosen;
  // Per node: weight of the scenario from its parent's order to its own (0 at the root).
  std::vector<double> branch_weight;
  double total_weight = 0;  // sum of branch_weight
  // Per node: the scenario from its parent's order to its own, checked; nullptr at the root and
  // where both orders are one. Branches between the same two orders share one scenario.
  // The orders are the scenario's readings of parent and child (circular orders rotated or
  // reflected from `orders`).
  std::vector<std::shared_ptr<const read_scenario>> scenario;
  // Per inner node: how well its order is determined, the weight by which the chosen order
  // beats the best other candidate with the rest of the labelling fixed (0: another is just as
  // good). Leaves: 0.
  //   The candidates of a node the search labels are the orders its last round scored: its
  // neighbours' orders and the orders the scenarios between its neighbours and itself pass
  // through. A node inside a clade whose leaves all share one gene order has one other
  // candidate, the order of the node above the clade (+infinity when that order is the same);
  // when every leaf of the tree has the same order there is no other candidate: +infinity.
  std::vector<double> support;
  // Other labellings found with the same total weight (per node an index into `orders`), at
  // most a few; operations present in every one of them and in `chosen` are shared.
  //   Each is `chosen` with one node of support 0 changed to the candidate that ties with its
  // order, for the first such nodes in pre-order (none when every support is above 0).
  std::vector<std::vector<std::uint32_t>> equal_labellings;
  // Whether the branches' circular pairs were read from the first-named gene alone.
  bool narrow_readings = false;
};

// Labels every inner node of `tree`. `leaf_orders[v]` is the gene order of leaf v (nullptr for
// inner nodes); all have the same gene content and name table. Deterministic for any number
// of threads. An ancestor whose scenario to a child fails its check is an internal error
// (run_failure); the caller checks gene content before.
ancestor_labelling infer_ancestors(const phylo_tree& tree, const std::vector<const gene_order*>& leaf_orders,
                                   const ancestor_settings& settings);
