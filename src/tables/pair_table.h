// The per-pair table: one tab-separated line per ordered pair with the operations by type.
#pragma once

#include <string>

#include "tables/pair_result.h"

// The header line, with its line end; `exact` adds the exact-mode columns.
std::string pair_table_header(bool exact);

// The table's name of a gene order: its short name with every tab written as '_'.
std::string pair_table_name(const std::string& short_name);

// Which columns the rows hold: the weight (else `NA`), and the exact-mode columns.
struct pair_table_columns {
  bool weighted = true;
  bool exact = false;
};

// Appends the row of one pair with its line end: names, number of operations, weight, the
// counts per printed type, then with `columns.exact` whether the scenario is proven of minimum
// weight (1 or 0) and its lower bound. Weights are the shortest text that reads back as the
// same float.
void append_pair_table_row(std::string& out, const std::string& source, const std::string& target, const pair_result& r,
                           pair_table_columns columns);

// Appends an exact-mode weight as the rows print weights, or "NA" when it is not a number.
void append_exact_weight(std::string& out, float w);
