// Line handling shared by the annotation readers.
#pragma once

#include <cstddef>
#include <cstring>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "reader/annotation.h"
#include "reader/line_source.h"

// Removes a carriage return at the end of `line` (CRLF files).
inline void drop_carriage_return(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}
inline void drop_carriage_return(std::string_view& line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
}

// Whether `line` holds a byte that no annotation text holds: NUL or another control
// character than tab, carriage return and form feed.
inline bool holds_binary(std::string_view line) {
  unsigned bad = 0;  // no branch per byte, so the loop runs on whole vectors
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    bad |=
        static_cast<unsigned>((u < 0x20) & (u != '\t') & (u != '\r') & (u != '\f')) | static_cast<unsigned>(u == 0x7f);
  }
  return bad != 0;
}

// The message of an unreadable input: "<source>, line <n>, record <record>: <what>".
inline annotation_error input_error(const std::string& source, size_t line, std::string_view record,
                                    std::string_view what) {
  std::string msg = source + ", line " + std::to_string(line);
  if (!record.empty()) msg += ", record " + std::string(record);
  msg += ": ";
  msg += what;
  return annotation_error(msg);
}

// `text` with blanks as '_' (and commas, which end a gene order's short name, as '_' too).
inline std::string underscored(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ',') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out.push_back('_');
    blank = false;
    out.push_back(c);
  }
  return out;
}

// Feeds every line of `lines` to the parser of a flat file (GenBank, EMBL: line(), in_sequence(),
// more_sequence(), finish()). Only the sequence may come in lines too long to hold whole: the
// parser takes such a line in pieces.
template <class Parser>
void feed_flat_file(line_source& lines, Parser& parser) {
  std::string_view line;
  while (lines.next(line)) {
    if (lines.cut() && !parser.in_sequence()) lines.fail_too_long();
    parser.line(line, lines.number());
    for (std::string_view piece; lines.cut() && lines.rest(piece);) parser.more_sequence(piece);
  }
  parser.finish();
}
