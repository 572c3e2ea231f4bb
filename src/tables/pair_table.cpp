/*
 * Builds the per-pair table as text: the caller takes the header line once, then has one row per
 * pair appended to its own string. Header and rows are told separately about the exact-mode
 * columns, so `exact` and `columns.exact` must agree or rows and header differ in width. Rows copy
 * the names unchanged, so a name needs pair_table_name first: a tab left in it would start a new
 * column.
 */
#include "tables/pair_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

void append_unsigned(std::string& out, unsigned v) {
  char digits[16];
  const auto res = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, res.ptr);
}

}  // namespace

std::string pair_table_header(bool exact) {
  std::string h =
      "source\ttarget\toperations\tweight\tinversions\ttranspositions\tinverse_transpositions\ttdrls\t"
      "deletions\tinsertions";
  if (exact) h += "\texact\tlower_bound";
  h += '\n';
  return h;
}

std::string pair_table_name(const std::string& short_name) {
  std::string n = short_name;
  std::replace(n.begin(), n.end(), '\t', '_');
  return n;
}

void append_pair_table_row(std::string& out, const std::string& source, const std::string& target, const pair_result& r,
                           pair_table_columns columns) {
  const operation_counts& c = r.counts;
  out += source;
  out += '\t';
  out += target;
  out += '\t';
  append_unsigned(out, c.total());
  out += '\t';
  if (columns.weighted) {
    char num[64];
    const auto res = std::to_chars(num, num + sizeof num, c.weight);
    out.append(num, res.ptr);
  } else {
    out += "NA";
  }
  // The counts come in the order of `c.of`, which has to match the header's columns from
  // inversions to insertions.
  for (unsigned k : c.of) {
    out += '\t';
    append_unsigned(out, k);
  }
  if (columns.exact) {
    out += r.exact ? "\t1\t" : "\t0\t";
    append_exact_weight(out, r.lower_bound);
  }
  out += '\n';
}

void append_exact_weight(std::string& out, float w) {
  // Without this test to_chars would print a NaN as "nan".
  if (std::isnan(w)) {
    out += "NA";
    return;
  }
  char num[64];
  const auto res = std::to_chars(num, num + sizeof num, w);
  out.append(num, res.ptr);
}
