// Helpers of the first-generation tests: gene orders and text forms.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "operations/rearrangements.h"

// Linear gene order, optionally with a name table.
inline gene_order G(const std::vector<int>& genes, name_table* nm = nullptr) { return gene_order(genes, 0, nm, 0); }

inline std::string full_text(const operation& r) {
  std::ostringstream os;
  os << r;
  return os.str();
}
