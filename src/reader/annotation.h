// Annotation records as the GenBank, GFF3 and BED readers deliver them: the features that may
// stand for a gene, with the qualifiers that name them, before any naming rule is applied.
#pragma once

#include <cstddef>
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

// Where the value of the qualifier `key` of `feature` goes (gene, product, note, codon_recognized,
// anticodon), nullptr for the qualifiers no reader keeps. A repeated qualifier is appended after
// "; " by every reader.
inline std::string* qualifier_target(annotated_feature& feature, std::string_view key) {
  if (key == "gene") return &feature.gene;
  if (key == "product") return &feature.product;
  if (key == "note") return &feature.note;
  if (key == "codon_recognized") return &feature.codon_recognized;
  if (key == "anticodon") return &feature.anticodon;
  return nullptr;
}

// The most of a qualifier's value (gene, product, note, codons, anticodon, a GFF Name) a reader
// keeps: what names a gene stands at its start, and the rest of a longer value (a note of
// megabytes, over many lines or repeated) is dropped as it is read, so memory does not grow with it.
constexpr std::size_t max_qualifier_bytes = std::size_t{1} << 20;

// Appends `piece` to a qualifier's value, up to max_qualifier_bytes in all.
inline void append_qualifier_text(std::string& value, std::string_view piece) {
  if (value.size() < max_qualifier_bytes) value.append(piece.substr(0, max_qualifier_bytes - value.size()));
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
