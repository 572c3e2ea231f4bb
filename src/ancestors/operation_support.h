// How well the inference determines each operation of the chosen labelling's branches.
#pragma once

#include <vector>

#include "ancestors/ancestors.h"
#include "tables/counts.h"

// Per node (the branch above it) and operation of `ops[v]` (the chosen labelling's operations on
// that branch, as list_operations lists them): the share of the equally light labellings found,
// the chosen one included, whose scenario on that branch holds the same operation (same type and
// genes). The other labellings' scenarios are computed as the branches' are (branch_scenario_of),
// once per pair of orders, and checked, between `orders` (lab.orders, or the same orders in the
// numbering the inference ran in, where no tie-break depends on the input's numbering); with
// `to_ops` their genes are renamed by it (into the numbering of `ops`, names `names`) before
// they are compared.
std::vector<std::vector<double>> operation_support(const phylo_tree& tree, const ancestor_labelling& lab,
                                                   const std::vector<gene_order>& orders,
                                                   const std::vector<std::vector<operation_entry>>& ops,
                                                   const ancestor_settings& settings, const rename_map* to_ops = nullptr,
                                                   std::vector<std::string>* names = nullptr);
