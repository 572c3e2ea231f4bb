// Annotation records as the GenBank, GFF3 and BED readers deliver them: the features that may
// stand for a gene, with the qualifiers that name them, before any naming rule is applied.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A feature of a record. `start` is 1-based: where the feature begins in the record (for a
// feature across the origin, the start of its first part).
struct annotated_feature {
  enum class kind { cds, rrna, trna, gene };
  kind type = kind::gene;
  std::int64_t start = 0;
  std::int64_t end = 0;                                          // 1-based, inclusive: the largest position of any part
  int strand = 1;                                                // +1 or -1: the strand of the first part
  bool mixed_strands = false;                                    // parts on both strands (a trans-spliced gene)
  std::string gene, product, note, codon_recognized, anticodon;  // as written, unquoted
  std::string id, parent;                                        // GFF3 links (empty elsewhere)
  std::string name;                                              // GFF Name= or the BED name column
  std::string bases;  // leucine and serine tRNAs: their own bases 5' to 3' (A C G T), when the record holds them
};

// The kind of a feature of type `key` (a GenBank feature key, a GFF type column): CDS, rRNA,
// tRNA and gene; none for the other types, which stand for no gene.
inline std::optional<annotated_feature::kind> feature_kind(std::string_view key) {
  using kind = annotated_feature::kind;
  if (key == "CDS") return kind::cds;
  if (key == "rRNA") return kind::rrna;
  if (key == "tRNA") return kind::trna;
  if (key == "gene") return kind::gene;
  return std::nullopt;
}

// One record (GenBank `LOCUS ... //`) or one sequence of a GFF3 or BED file.
struct annotation_record {
  std::string name;     // the gene order's name: Organism_ACCESSION, or the sequence id
  std::string lineage;  // the taxonomy of the record, "" when it gives none
  enum class topology { unknown, circular, linear };
  topology shape = topology::unknown;
  std::vector<annotated_feature> features;  // in file order
};

// Input that cannot be read: `what()` names the file, the line and the record.
class annotation_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
