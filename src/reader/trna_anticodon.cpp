#include "reader/trna_anticodon.h"

#include <algorithm>
#include <cmath>

#include "reader/gene_names.h"

void sequence_stretches::clear() {
  _stretches.clear();
  _merged = true;
  _open = 0;
  _length = 0;
}

void sequence_stretches::want(std::int64_t start, std::int64_t end) {
  if (start < 1 || end < 1) return;
  _merged = false;
  if (start > end) {  // across the origin: the part before it and the part from the first base
    _stretches.push_back({start, start + max_stretch_bases - 1, {}});
    if (end <= max_stretch_bases) _stretches.push_back({1, end, {}});
    return;
  }
  if (end - start < max_stretch_bases) _stretches.push_back({start, end, {}});
}

void sequence_stretches::merge() {
  _merged = true;
  std::sort(_stretches.begin(), _stretches.end(), [](const stretch& a, const stretch& b) { return a.start < b.start; });
  size_t kept = 0;
  for (size_t i = 0; i < _stretches.size(); ++i) {
    if (kept > 0 && _stretches[i].start <= _stretches[kept - 1].end + 1) {
      _stretches[kept - 1].end = std::max(_stretches[kept - 1].end, _stretches[i].end);
      continue;
    }
    _stretches[kept++] = std::move(_stretches[i]);
  }
  _stretches.resize(kept);
}

namespace {

bool is_letter(char c) {
  const auto u = static_cast<unsigned char>(c | 0x20);
  return u >= 'a' && u <= 'z';
}

char base_of(char letter) {
  const char c = static_cast<char>(letter & ~0x20);  // upper case
  return c == 'U' ? 'T' : c;
}

}  // namespace

void sequence_stretches::add_bases(std::string_view text) {
  if (!_merged) merge();
  // most lines of a sequence fall in no stretch: count their bases, copy none
  std::int64_t count = 0;
  for (char c : text) count += is_letter(c) ? 1 : 0;
  const std::int64_t first = _length + 1, last = _length + count;
  _length = last;
  while (_open < _stretches.size() && _stretches[_open].end < first) ++_open;
  // the stretches are sorted and disjoint: one walk over the text serves all of them
  size_t at = 0;             // in `text`
  std::int64_t next = first;  // the position of the first letter at or after `at`
  for (size_t i = _open; i < _stretches.size() && _stretches[i].start <= last; ++i) {
    stretch& s = _stretches[i];
    const std::int64_t from = std::max(first, s.start + static_cast<std::int64_t>(s.data.size()));
    const std::int64_t to = std::min(last, s.end);
    if (from > to) continue;
    for (; next < from; ++at) next += is_letter(text[at]) ? 1 : 0;
    for (; next <= to; ++at) {
      if (!is_letter(text[at])) continue;
      s.data.push_back(base_of(text[at]));
      ++next;
    }
  }
}

std::string sequence_stretches::kept(std::int64_t start, std::int64_t end) const {
  if (start < 1 || end < start) return {};
  for (const stretch& s : _stretches) {
    if (s.start > start || s.start + static_cast<std::int64_t>(s.data.size()) - 1 < end) continue;
    return s.data.substr(static_cast<size_t>(start - s.start), static_cast<size_t>(end - start + 1));
  }
  return {};
}

std::string sequence_stretches::bases(std::int64_t start, std::int64_t end, int strand) const {
  std::string out;
  if (start > end) {  // across the origin: to the last base read, then from the first
    out = kept(start, _length);
    const std::string after = out.empty() ? std::string() : kept(1, end);
    out = after.empty() ? std::string() : out + after;
  } else {
    out = kept(start, end);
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
