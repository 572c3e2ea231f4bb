// Reader of GenBank flat files: one or many `LOCUS ... //` records, streamed line by line.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "reader/annotation.h"

// One part of a feature location, 1-based and inclusive, in the order the location writes it.
struct location_part {
  std::int64_t start = 0;
  std::int64_t end = 0;
  int strand = 1;
};

// The parts of a GenBank location ("complement(join(<1..300,302..>900))", "join(14997..15057,
// 1..7)", "123^124", "5"); blanks are ignored. Throws std::invalid_argument when it does not parse.
std::vector<location_part> parse_location(std::string_view text);

// Where a feature of `parts` starts and ends in a record of `length` bases (0: unknown) and
// its strand: a feature across the origin (a part ending at `length` followed by a part from 1)
// starts at the part before the origin, any other at its smallest position; the strand is that
// of the first part written; `mixed` tells whether parts lie on both strands.
void place_feature(const std::vector<location_part>& parts, std::int64_t length, annotated_feature& feature);

// Reads the GenBank text `in` (named `source` in messages) and hands every record to `emit`
// when its `//` is read. Translations are skipped; of the sequence (`ORIGIN`), only the bases
// of the leucine and serine tRNAs are kept (annotated_feature::bases). Throws
// annotation_error for a record without `//` before the end of the text (named by its LOCUS line), a location that does
// not parse and bytes that are no text.
void read_genbank(std::istream& in, const std::string& source, const std::function<void(annotation_record&&)>& emit);
