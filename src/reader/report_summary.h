// A reader report of many records in a few lines.
#pragma once

#include <cstddef>
#include <string>

// Records listed one per line beyond which a reader report is summarised.
constexpr std::size_t most_records_listed = 20;

// The report of the readers (one "NAME: change; change" line per record read with changes,
// notes, the "read N records" lines) as it is when it lists at most most_records_listed
// records; otherwise the records' lines are replaced, where the first of them stood, by one
// line per kind of change with the number of records it concerns (most first), and a line
// saying that --show-records lists them all. Likewise with more than most_records_listed
// files: their "read N records (FORMAT)" lines become one per format ("read N records (FORMAT)
// from K files: ..."), their topology notes one per kind, over all the records read, where
// the last "read" line stood. Every other line stays as it is.
std::string summarised_report(const std::string& report);
