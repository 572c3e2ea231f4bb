// Leucine and serine tRNAs read from their own bases: the bases of a record kept while its
// sequence streams by (only the stretches its leucine and serine tRNAs cover), and the
// anticodon found in a tRNA's anticodon stem-loop. Independent of the annotation format: any
// reader that meets a record's sequence after its features can use it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/annotation.h"

// The bases of the stretches of one record that were asked for, kept as the record's
// sequence is read: memory grows with the stretches (each at most max_stretch_bases, those
// that overlap kept once), not with the sequence.
class sequence_stretches {
 public:
  // No tRNA is longer; a longer stretch (a feature whose location makes no tRNA) is not kept.
  static constexpr std::int64_t max_stretch_bases = 2000;

  void clear();
  // Keeps [start, end] (1-based, inclusive; start > end: a stretch across the origin). Every
  // stretch is asked for before the first bases are added.
  void want(std::int64_t start, std::int64_t end);
  bool wanted() const { return !_stretches.empty(); }
  // The letters of `text` are the next bases of the sequence (upper-cased, U read as T);
  // digits, blanks and other characters are skipped. Only the bases kept are copied.
  void add_bases(std::string_view text);
  std::int64_t length() const { return _length; }  // bases read so far
  // The bases of [start, end] (start > end: across the origin) read 5' to 3' on `strand`,
  // "" unless every base of it was kept.
  std::string bases(std::int64_t start, std::int64_t end, int strand) const;

 private:
  struct stretch {
    std::int64_t start = 0, end = 0;  // 1-based, inclusive
    std::string data;                 // the bases from `start` read so far
  };
  // Sorts the stretches and joins those that overlap or touch.
  void merge();
  // The bases of [start, end] (start <= end) as read, "" unless one stretch kept all of them.
  std::string kept(std::int64_t start, std::int64_t end) const;

  std::vector<stretch> _stretches;  // after merge(): sorted, disjoint
  bool _merged = true;
  size_t _open = 0;  // the stretches before it are complete
  std::int64_t _length = 0;
};

// Whether feature `f` is a leucine or serine tRNA (a tRNA feature, or a gene feature named as
// one) on one strand: a feature whose bases can tell its family.
bool needs_bases(const annotated_feature& f);

// Asks `stretches` for the bases of every feature of `record` that needs them.
void want_trna_bases(const annotation_record& record, sequence_stretches& stretches);

// Gives every feature of `record` that needs its bases the bases `stretches` kept for it
// (annotated_feature::bases), once the record's sequence has been read.
void fill_trna_bases(annotation_record& record, const sequence_stretches& stretches);

// What the bases of a leucine (`amino` 'L') or serine ('S') tRNA say: the anticodon, 5' to 3'
// (TAG, TAA; GCT, TCT, TGA), its 1-based place in the tRNA and the Watson-Crick and G-T pairs
// of the 5-pair stem around its loop; an empty anticodon when no loop holds one.
struct anticodon_reading {
  std::string anticodon;
  int position = 0;
  int pairs = 0;
};
anticodon_reading read_anticodon(std::string_view bases, char amino);
