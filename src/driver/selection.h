// Choosing the gene orders whose pairs a run computes.
#pragma once

#include <string>
#include <vector>

#include "gene_order/gene_order.h"

// Keeps, in file order, only the gene orders that the comma-separated list `wanted` names: by
// their short name (the name up to its first comma) or any other form an output writes them in
// (name_index). Throws a run_failure naming every listed name that no gene order has, or naming
// the gene orders a listed name could stand for when it is another form of several; nothing is
// changed then.
void select_gene_orders(const std::string& wanted, std::vector<gene_order>& genomes, std::vector<std::string>& names);
