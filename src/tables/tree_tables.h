// The tree outputs of a tree-mode run from plain per-node records: the tree in Newick with NHX
// comments (--tree-out) and the table of every branch's operations (--events).
#pragma once

#include <string>
#include <vector>

#include "phylo/phylo_tree.h"
#include "tables/counts.h"

// One node of the tree and the branch above it (nothing above the root).
struct tree_node_record {
  std::string name;
  double support = 0;                // inner nodes: the margin of its order over the next candidate
  unsigned operations = 0;           // the branch's scenario length
  operation_counts counts;           // its operations by type and their weight
  std::vector<operation_entry> ops;  // its operations in the scenario's order
  std::vector<double> op_support;    // per operation: the share of equally light labellings holding it
  std::vector<double> op_share;      // per operation: the share of the file's trees placing it here
};

// The tree with every branch's length (names as unquoted_names writes them) (its operations) and NHX keys weight, ops, I, T, iT,
// TDRL and support; with `content_keys` also del and ins (deletions and insertions on the
// branch) and, where there are any, lost and gained (their genes, separated by '|').
// `usable` as for unquoted_names.
std::string tree_nhx_text(const phylo_tree& tree, const std::vector<tree_node_record>& nodes, bool content_keys,
                          const plain_name_check& usable = {});

// The --events table: one row per operation of every branch, branches in pre-order of the child;
// with `shares` (a file of several trees) a column `trees` after `support` (op_share).
std::string events_table_text(const phylo_tree& tree, const std::vector<tree_node_record>& nodes, bool shares);
