// Line handling shared by the annotation readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "reader/annotation.h"

// Removes a carriage return at the end of `line` (CRLF files).
inline void drop_carriage_return(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

// Whether `line` holds a byte that no annotation text holds: NUL or another control
// character than tab, carriage return and form feed.
inline bool holds_binary(std::string_view line) {
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\r' && c != '\f') return true;
    if (u == 0x7f) return true;
  }
  return false;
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
