// The per-pair table: one tab-separated line per ordered pair with the operations by type.
#pragma once

#include <string>

#include "tables/counts.h"

// The header line, with its line end.
const char* pair_table_header();

// The table's name of a gene order: its short name with every tab written as '_'.
std::string pair_table_name(const std::string& short_name);

// Appends the line of one pair: names, number of operations, weight (`NA` unless `weighted`),
// then the counts per printed type. The weight is the shortest text that reads back as the
// same float.
void append_pair_table_line(std::string& out, const std::string& source, const std::string& target,
                            const operation_counts& c, bool weighted);
