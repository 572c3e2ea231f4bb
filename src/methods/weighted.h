// The weighted method: a scenario of small total weight along the strong interval tree.
#pragma once

#include <array>
#include <vector>

#include "costs/operation_weights.h"
#include "foursort/four_type_sort.h"
#include "intervals/strong_intervals.h"
#include "operations/scenarios.h"

// An alternative that holds exactly one scenario from g1 to g2 (over the same genes).
struct weighted_workspace;

class weighted_scenario : public alternative {
 public:
  // With a workspace, the walk keeps its storage there between pairs; without one it uses its
  // own for this pair only.
  weighted_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type);
  weighted_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type,
                    weighted_workspace& work);

  // Per orientation index: 0 the node's genes end as in the target, 1 as its mirror.
  using weights = std::array<float, 2>;

  // The way a node reaches one orientation index: which step (0 to 3) and which of the
  // step's candidates won; candidate -1 when no applicable candidate has the step's weight
  // (the step's scenario is then empty).
  struct choice {
    int step = 0;
    int candidate = 0;
  };

  // Result of one tree node. The walk first computes every node's weights and choices
  // bottom-up; the scenario is then built for the chosen orientations only, which yields
  // the same scenario as combining both results at every node without copying whole
  // subtrees at each level.
  struct node_result {
    weights dps{0, 0};
    std::array<choice, 2> how;
    // prime nodes: the steps sorting the quotient per orientation index; they become
    // operations only for the orientation the parent takes, when the scenario is built
    std::array<four_type_record, 2> quotient_steps;
    std::vector<int> orient;                     // prime nodes: the orientation of each child
  };

  // The scenario of the whole pair for orientation index o before its final simplification,
  // and both weights of the root.
  static operation_ptr unsimplified(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type, int o,
                                    weights& w);
  static operation_ptr unsimplified(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type, int o,
                                    weights& w, weighted_workspace& work);

 private:
  class walk;
  void build(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type, weighted_workspace& work);
};

// The storage of the walk over one pair's tree, kept by its owner (a worker) between pairs so
// that its vectors (the recorded sorts of prime nodes above all) are allocated once rather than
// for every pair. One walk uses it at a time.
struct weighted_workspace {
  flat_interval_tree tree;
  std::vector<weighted_scenario::node_result> res;
  std::vector<int> req;
  rename_map quotient_genes;
  gene_order quotient, target;      // a prime node's quotient and the order it is sorted to
  std::vector<operation_set> sets;  // the members of every node's simplified scenario
  operation_list ops;               // a linear node's operations
};
