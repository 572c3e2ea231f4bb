#include "reader/trna_anticodon.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "reader/gene_names.h"

void sequence_stretches::clear() {
  _stretches.clear();
  _length = 0;
}

void sequence_stretches::want(std::int64_t start, std::int64_t end) {
  if (start < 1 || end < 1) return;
  if (start > end) {  // across the origin: the part before it and the part from the first base
    _stretches.push_back({start, std::numeric_limits<std::int64_t>::max(), {}});
    _stretches.push_back({1, end, {}});
    return;
  }
  _stretches.push_back({start, end, {}});
}

namespace {

bool is_letter(char c) {
  const auto u = static_cast<unsigned char>(c | 0x20);
  return u >= 'a' && u <= 'z';
}

}  // namespace

void sequence_stretches::add_bases(std::string_view text) {
  // most lines of a sequence fall in no stretch: count their bases, copy none
  std::int64_t count = 0;
  for (char c : text) count += is_letter(c) ? 1 : 0;
  const std::int64_t first = _length + 1, last = _length + count;
  _length = last;
  bool needed = false;
  for (const stretch& s : _stretches)
    needed = needed || (std::max(first, s.start + static_cast<std::int64_t>(s.data.size())) <= std::min(last, s.end));
  if (!needed) return;
  _line.clear();
  for (char c : text) {
    if (!is_letter(c)) continue;
    c = static_cast<char>(c & ~0x20);  // upper case
    _line.push_back(c == 'U' ? 'T' : c);
  }
  for (stretch& s : _stretches) {
    const std::int64_t from = std::max(first, s.start + static_cast<std::int64_t>(s.data.size()));
    const std::int64_t to = std::min(last, s.end);
    if (from > to) continue;
    s.data.append(_line, static_cast<size_t>(from - first), static_cast<size_t>(to - from + 1));
  }
}

std::string sequence_stretches::bases(std::int64_t start, std::int64_t end, int strand) const {
  std::string out;
  if (start > end) {
    out = bases(start, _length, 1);
    const std::string after = out.empty() ? std::string() : bases(1, end, 1);
    out = after.empty() ? std::string() : out + after;
  } else {
    for (const stretch& s : _stretches) {
      if (s.start > start || s.start + static_cast<std::int64_t>(s.data.size()) - 1 < end) continue;
      out = s.data.substr(static_cast<size_t>(start - s.start), static_cast<size_t>(end - start + 1));
      break;
    }
  }
  if (strand < 0) {
    std::reverse(out.begin(), out.end());
    for (char& c : out) {
      switch (c) {
        case 'A': c = 'T'; break;
        case 'T': c = 'A'; break;
        case 'C': c = 'G'; break;
        case 'G': c = 'C'; break;
        default: c = 'N'; break;
      }
    }
  }
  return out;
}

bool needs_bases(const annotated_feature& f) {
  using kind = annotated_feature::kind;
  if ((f.type != kind::trna && f.type != kind::gene) || f.mixed_strands) return false;
  for (const std::string* t : {&f.product, &f.gene, &f.name, &f.note}) {
    if (t->empty()) continue;
    const char amino = read_trna_text(*t).amino;
    if (amino != 0) return has_two_families(amino);
  }
  return false;
}

void want_trna_bases(const annotation_record& record, sequence_stretches& stretches) {
  for (const annotated_feature& f : record.features)
    if (needs_bases(f)) stretches.want(f.start, f.end);
}

void fill_trna_bases(annotation_record& record, const sequence_stretches& stretches) {
  if (!stretches.wanted()) return;
  for (annotated_feature& f : record.features)
    if (needs_bases(f)) f.bases = stretches.bases(f.start, f.end, f.strand);
}

namespace {

bool pairs_with(char a, char b) {
  switch (a) {
    case 'A': return b == 'T';
    case 'T': return b == 'A' || b == 'G';
    case 'G': return b == 'C' || b == 'T';
    case 'C': return b == 'G';
    default: return false;
  }
}

}  // namespace

// The anticodon loop of a tRNA is 7 bases (positions 32 to 38 of the cloverleaf) closed by a
// 5-pair stem; the anticodon is at 34 to 36, after a pyrimidine (mostly U) at 33 and before a
// purine at 37, near 0.46 of the tRNA's length (earlier in the serine tRNAs that lack a D-arm).
// Only the anticodons of the amino acid's two families are looked for. Among the loops that
// could hold one, the best stem wins, then a U at 33, then the place nearest 0.46.
anticodon_reading read_anticodon(std::string_view b, char amino) {
  anticodon_reading best;
  if (!has_two_families(amino)) return best;
  const auto length = static_cast<std::int64_t>(b.size());
  bool best_u33 = false;
  double best_distance = 0;
  for (std::int64_t i = 7; i + 9 < length; ++i) {
    const size_t at = static_cast<size_t>(i);
    const char before = b[at - 1], after = b[at + 3];
    if (before != 'T' && before != 'C') continue;
    const std::string_view triplet = b.substr(at, 3);
    if (amino == 'L' ? triplet != "TAG" && triplet != "TAA"
                     : triplet != "GCT" && triplet != "TCT" && triplet != "TGA")
      continue;
    const double distance = std::abs(static_cast<double>(i) - 0.46 * static_cast<double>(length)) /
                            static_cast<double>(length);
    if (distance > 0.17) continue;
    int pairs = 0;
    for (size_t k = 0; k < 5; ++k) pairs += pairs_with(b[at - 3 - k], b[at + 5 + k]) ? 1 : 0;
    if (pairs < 3) continue;
    const bool u33 = before == 'T';
    if (after != 'A' && after != 'G' && (!u33 || pairs < 4)) continue;
    const bool better = best.anticodon.empty() || pairs > best.pairs ||
                        (pairs == best.pairs && (u33 > best_u33 || (u33 == best_u33 && distance < best_distance)));
    if (!better) continue;
    best.anticodon = std::string(triplet);
    best.position = static_cast<int>(i) + 1;
    best.pairs = pairs;
    best_u33 = u33;
    best_distance = distance;
  }
  return best;
}
