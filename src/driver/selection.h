// Choosing the gene orders whose pairs a run computes.
#pragma once

#include <string>
#include <vector>

#include "genome/genom.h"

// Keeps, in file order, only the gene orders whose short name (the name up to its first comma)
// is in the comma-separated list `wanted`. Returns an empty string, or an error message naming
// every listed name that no gene order has; nothing is changed then.
std::string select_gene_orders(const std::string& wanted, std::vector<genom>& genomes, std::vector<std::string>& names);
