// Choosing the gene orders whose pairs a run computes.
#pragma once

#include <string>
#include <vector>

#include "gene_order/gene_order.h"

// Keeps, in file order, only the gene orders whose short name (the name up to its first comma)
// is in the comma-separated list `wanted`. Throws a run_failure naming every listed name that no
// gene order has; nothing is changed then.
void select_gene_orders(const std::string& wanted, std::vector<gene_order>& genomes, std::vector<std::string>& names);
