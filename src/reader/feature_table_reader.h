// Reader of five-column feature tables (the `>Feature SeqId` tables that sequence submission
// pipelines and mitochondrial annotators write), streamed line by line.
#pragma once

#include <functional>
#include <istream>
#include <string>

#include "reader/annotation.h"

class line_source;

// Reads feature-table text: each `>Feature SeqId` line begins a record named by its SeqId (of
// a bar-separated id such as `ref|NC_012920.1|` or `lcl|contig1` the accession or local name);
// `start<TAB>stop<TAB>key` begins a feature, a further `start<TAB>stop` line adds a part to it,
// and `<TAB><TAB><TAB>qualifier<TAB>value` lines give its qualifiers (gene, product, note,
// codon_recognized, anticodon are kept). A part whose start is greater than its stop lies on the
// minus strand; `<` and `>` partial marks are read over; `[offset=N]` adds N to the positions
// after it. CDS, rRNA, tRNA and gene features are kept, as from GenBank records; the records
// hold no topology. Throws annotation_error, naming file, line and record, for a line that is
// none of these, a position that is no number, a line too long to hold, and bytes that are no
// text.
void read_feature_table(std::istream& in, const std::string& source,
                        const std::function<void(annotation_record&&)>& emit);
// The same on the lines of `lines` (lone CRs should end lines), named by its name.
void read_feature_table(line_source& lines, const std::function<void(annotation_record&&)>& emit);
