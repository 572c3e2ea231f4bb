/*
 * Formats the per-pair table as text, appending each line to a string of the caller. The last six
 * header columns must stay in the order of printed_type, because the counts are written by walking
 * the array. Names are copied as given, so a tab in them has to be replaced through
 * pair_table_name() first.
 */
#include "tables/pair_table.h"

#include <algorithm>
#include <charconv>

namespace {

void append_unsigned(std::string& out, unsigned v) {
  char digits[16];
  // to_chars writes no terminating NUL, so the end of the text is taken from `res.ptr`.
  const auto res = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, res.ptr);
}

}  // namespace

const char* pair_table_header() {
  return "source\ttarget\toperations\tweight\tinversions\ttranspositions\tinverse_transpositions\ttdrls\t"
         "deletions\tinsertions\n";
}

std::string pair_table_name(const std::string& short_name) {
  std::string n = short_name;
  std::replace(n.begin(), n.end(), '\t', '_');
  return n;
}

void append_pair_table_line(std::string& out, const std::string& source, const std::string& target,
                            const operation_counts& c, bool weighted) {
  out += source;
  out += '\t';
  out += target;
  out += '\t';
  append_unsigned(out, c.total());
  out += '\t';
  if (weighted) {
    char num[64];
    // to_chars ignores the locale, so the decimal separator is a point everywhere.
    const auto res = std::to_chars(num, num + sizeof num, c.weight);
    out.append(num, res.ptr);
  } else {
    out += "NA";
  }
  for (unsigned k : c.of) {
    out += '\t';
    append_unsigned(out, k);
  }
  out += '\n';
}
