// The result of one ordered pair of gene orders: what the per-pair output and the tables
// print of it. The driver computes it once per pair of identical-order classes and shares it
// among every pair of gene orders of those classes.
#pragma once

#include <string>
#include <vector>

#include "tables/counts.h"

struct pair_result {
  bool same = false;        // weighted method: no operation needed ("==")
  unsigned distance = 0;    // length(1) of the scenario
  std::string body;         // normal mode: every line of the pair's output after its first line
  bool exact = false;       // exact mode: the scenario is proven of minimum weight
  float lower_bound = 0;    // exact mode: no scenario is lighter (NaN: unknown)
  operation_counts counts;  // when the run writes the per-pair table: the operations by printed type
  std::vector<operation_entry> operations;  // when the run lists them: every operation counted
};
