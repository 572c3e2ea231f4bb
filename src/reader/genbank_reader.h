// Reader of GenBank flat files: one or many `LOCUS ... //` records, streamed line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reader/annotation.h"
#include "reader/line_source.h"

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
// not parse, bytes that are no text and a line too long to hold outside the sequence.
void read_genbank(std::istream& in, const std::string& source, const std::function<void(annotation_record&&)>& emit);
// The same on the lines of `lines` (lone CRs should end lines), named by its name.
void read_genbank(line_source& lines, const std::function<void(annotation_record&&)>& emit);

// The GenBank reader fed one line at a time (`number`: the line's number in its file, for
// messages), for readers of formats whose records translate line by line into GenBank lines.
// finish() after the last line throws what read_genbank throws at the end of the text.
class genbank_line_reader {
 public:
  genbank_line_reader(std::string source, std::function<void(annotation_record&&)> emit);
  ~genbank_line_reader();
  genbank_line_reader(const genbank_line_reader&) = delete;
  genbank_line_reader& operator=(const genbank_line_reader&) = delete;

  void line(std::string_view text, size_t number);
  void finish();
  // Whether the lines are a record's sequence, and more of a sequence line too long to hold.
  bool in_sequence() const;
  void more_sequence(std::string_view piece);

 private:
  class parser;
  std::string _source;
  std::function<void(annotation_record&&)> _emit;
  std::unique_ptr<parser> _parser;
};
