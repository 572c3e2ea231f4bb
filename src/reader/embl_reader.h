// Reader of EMBL flat files (`ID ... //` records, as ENA serves them), streamed line by line.
#pragma once

#include <functional>
#include <istream>
#include <string>

#include "reader/annotation.h"

class line_source;

// Reads the EMBL text `in` (named `source` in messages) and hands every record to `emit` when
// its `//` is read, as read_genbank does for GenBank records: the feature table (`FT` lines) is
// GenBank's with another line prefix, and each record's lines are read by the GenBank reader
// after translation (ID to LOCUS, AC to ACCESSION, OS and OC to ORGANISM and its lineage, SQ to
// ORIGIN, after which the sequence lines are read as GenBank's), so the bases of the leucine
// and serine tRNAs are kept as from GenBank records. The gene order's name is the
// organism (without a trailing common name in parentheses) and the first accession; the
// topology comes from the ID line. Throws annotation_error for a record without `//` before
// the end of the text or before the next ID line, a location that does not parse, bytes that
// are no text, a line too long to hold outside the sequence, and a text without an ID line.
void read_embl(std::istream& in, const std::string& source, const std::function<void(annotation_record&&)>& emit);
// The same on the lines of `lines` (lone CRs should end lines), named by its name.
void read_embl(line_source& lines, const std::function<void(annotation_record&&)>& emit);
