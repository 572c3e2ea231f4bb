// Gene numbers that depend on the genes' names only: the readers number genes by first
// occurrence, so which order a file starts with, and where on its circle, would otherwise
// change every tie broken on gene numbers.
#pragma once

#include <string>
#include <vector>

#include "gene_order/gene_order.h"

// `names` (index = gene number, entry 0 unused) with genes 1.. in the order of their names,
// and each old number's new one.
struct canonical_numbering {
  std::vector<std::string> names;
  std::vector<int> number_of;
};
canonical_numbering number_by_name(const std::vector<std::string>& names);

// The numbering back from `c` to the one of `names`, the table `c` was made from.
canonical_numbering inverse_numbering(const canonical_numbering& c, const std::vector<std::string>& names);

// g in the numbering `c`, pointing to `names`; a circular order is read from gene 1 on its
// forward strand (the same circular order whatever the reading it was given in).
gene_order renumbered(const gene_order& g, const canonical_numbering& c, std::vector<std::string>* names);
