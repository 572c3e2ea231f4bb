// Small helpers shared by the gene order tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "genome/genom.h"

// A linear gene order without name table.
inline genom lin(const std::vector<int>& v) { return genom(v, 0, nullptr, 1); }

inline std::string text(const genom& g) {
  std::ostringstream os;
  os << g;
  return os.str();
}
