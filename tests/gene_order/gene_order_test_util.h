// Small helpers shared by the gene order tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "gene_order/gene_order.h"

// A linear gene order without name table.
inline gene_order lin(const std::vector<int>& v) { return gene_order(v, 0, nullptr, 1); }

inline std::string text(const gene_order& g) {
  std::ostringstream os;
  os << g;
  return os.str();
}
