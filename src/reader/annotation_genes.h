// From the features of one annotation record to its gene order: which features are genes,
// their canonical names, pieces joined, tRNA families resolved, copies dropped.
#pragma once

#include <string>
#include <vector>

#include "reader/annotation.h"

struct record_genes {
  std::vector<std::string> names;    // canonical (or kept source) names, in gene-order order
  std::vector<int> strands;          // +1 or -1, one per name
  std::vector<std::string> changes;  // what was changed and why, one phrase each
};

// The gene order of `record`. CDS, rRNA and tRNA features are genes; a `gene` feature only
// where no such feature stands for it (same start or end on its strand, or its child). Genes
// are placed where they start as read with cox1 forward (a feature across the origin at its
// part before the origin). Neighbouring pieces of one non-tRNA gene on one strand are one
// gene. With `circular` the order starts at cox1 (when the record has it); the copy of a gene
// kept is the first read with cox1 forward, so the record's strand changes nothing.
record_genes genes_of_record(const annotation_record& record, bool circular);
