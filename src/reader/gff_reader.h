// Readers of GFF3 (NCBI's, MITOS's, Geneious exports) and MITOS BED files: one record per
// sequence id, in the order the ids first appear.
#pragma once

#include <functional>
#include <istream>
#include <string>

#include "reader/annotation.h"
#include "reader/line_source.h"

// Reads GFF3 text: CDS, tRNA, rRNA and gene (also ncRNA_gene) lines become features; the
// lines of one ID are the parts of one feature; Name, gene, product, Note, anticodon and the
// NCBI `codons` list are kept. A `region` line with Is_circular=true marks the sequence
// circular; a feature with a part ending at the region's end and a part from 1 is placed at
// its part before the origin. Throws annotation_error for a line with fewer than 8 columns, non-numeric
// coordinates and bytes that are no text.
void read_gff(std::istream& in, const std::string& source, const std::function<void(annotation_record&&)>& emit);

// Reads BED text: column 4 names the feature, column 6 its strand (+ when missing); starts are
// 0-based. Throws annotation_error for a line with fewer than 4 columns, non-numeric
// coordinates and bytes that are no text.
void read_bed(std::istream& in, const std::string& source, const std::function<void(annotation_record&&)>& emit);

// The same readers on the lines of `lines` (lone CRs should end lines), named by its name. A
// line too long to hold is read when its columns up to the attributes (GFF) or the strand
// (BED) are whole; the rest is cut.
void read_gff(line_source& lines, const std::function<void(annotation_record&&)>& emit);
void read_bed(line_source& lines, const std::function<void(annotation_record&&)>& emit);
