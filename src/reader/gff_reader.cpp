#include "reader/gff_reader.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "reader/gene_names.h"
#include "reader/text_lines.h"
#include "reader/trna_anticodon.h"

namespace {

// Splits `line` at tabs into at most `most` columns: the last holds the text up to the next
// tab, and columns after it, which no reader uses, are not split (a line of very many columns
// costs no memory for them).
void split_tabs(std::string_view line, std::vector<std::string_view>& cols, size_t most) {
  cols.clear();
  size_t pos = 0;
  while (true) {
    const size_t tab = line.find('\t', pos);
    cols.push_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
    if (tab == std::string_view::npos || cols.size() == most) break;
    pos = tab + 1;
  }
}

// Whether the first `columns` columns of a cut `line` are whole (a tab follows the last).
bool columns_whole(std::string_view line, size_t columns) {
  size_t tabs = 0;
  for (size_t pos = line.find('\t'); pos != std::string_view::npos && tabs < columns; pos = line.find('\t', pos + 1))
    ++tabs;
  return tabs >= columns;
}

bool parse_position(std::string_view s, std::int64_t& n) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // Fifteen digits always fit in 64 bits, so the sum below cannot overflow. Signs and decimal
  // points are refused by the digit test; `n` has a meaning only when true is returned.
  if (s.empty() || s.size() > 15) return false;
  n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return true;
}

// "%2C" -> ","; other text unchanged.
std::string percent_decoded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    // An incomplete or non-hexadecimal escape is copied as it stands. Decoded bytes are not looked
    // at again: `%2541` becomes `%41`, not `A`.
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The records of one file, kept by sequence id in the order the ids first appear.
class sequence_records {
 public:
  annotation_record& of(std::string_view id) {
    auto it = _index.find(std::string(id));
    if (it != _index.end()) return _records[it->second];
    _index.emplace(std::string(id), _records.size());
    _records.emplace_back();
    _records.back().name = underscored(id);
    return _records.back();
  }
  annotation_record* find(std::string_view id) {
    auto it = _index.find(std::string(id));
    return it == _index.end() ? nullptr : &_records[it->second];
  }
  template <class Visit>
  void for_each(Visit visit) {
    for (const auto& [id, index] : _index) visit(id, _records[index]);
  }
  void emit_all(const std::function<void(annotation_record&&)>& emit) {
    for (annotation_record& r : _records) emit(std::move(r));
  }

 private:
  std::deque<annotation_record> _records;  // stable addresses while records are added
  std::unordered_map<std::string, size_t> _index;
};

// Adds one part to `f` (the first part sets its place).
void add_part(annotated_feature& f, bool first, std::int64_t start, std::int64_t end, int strand) {
  if (first) {
    f.start = start;
    f.end = end;
    f.strand = strand;
    return;
  }
  // The first part's strand is kept and a differing one only sets the flag. Parts 100-200 and
  // 50-80 give the span 50-200, gaps included.
  if (strand != f.strand) f.mixed_strands = true;
  f.start = std::min(f.start, start);
  f.end = std::max(f.end, end);
}

// Reads the next line of a GFF or BED text: line ends dropped, bytes that are no text refused;
// a line too long to hold must have its first `whole` columns whole (the rest is cut). False at
// the end of the input.
bool next_text_line(line_source& lines, std::string_view& line, size_t whole) {
  if (!lines.next(line)) return false;
  drop_carriage_return(line);
  if (holds_binary(line)) lines.fail("bytes that are no text");
  if (lines.cut() && !line.starts_with('#') && !columns_whole(line, whole)) lines.fail_too_long();
  return true;
}

// The `##FASTA` section at the end of a GFF3 text: each sequence gives its record's leucine and
// serine tRNAs their bases; sequences of no record are skipped.
void read_fasta_section(line_source& lines, sequence_records& records) {
  annotation_record* record = nullptr;
  sequence_stretches stretches;
  auto finish = [&] {
    if (record != nullptr) fill_trna_bases(*record, stretches);
    stretches.clear();
  };
  std::string_view line;
  while (lines.next(line)) {
    if (holds_binary(line)) lines.fail("bytes that are no text");
    if (line.starts_with(">")) {
      if (lines.cut()) lines.fail_too_long();
      finish();
      const std::string_view header = line.substr(1);
      record = records.find(header.substr(0, header.find_first_of(" \t")));
      if (record != nullptr) want_trna_bases(*record, stretches);
      continue;
    }
    if (!stretches.wanted()) continue;
    stretches.add_bases(line);
    // a sequence written on one line longer than a line held whole comes in pieces
    for (std::string_view piece; lines.cut() && lines.rest(piece);) {
      if (holds_binary(piece)) lines.fail("bytes that are no text");
      stretches.add_bases(piece);
    }
  }
  finish();
}

}  // namespace

void read_gff(std::istream& in, const std::string& source, const std::function<void(annotation_record&&)>& emit) {
  line_source lines(in, source, {.cr_ends_lines = true});
  read_gff(lines, emit);
}

void read_bed(std::istream& in, const std::string& source, const std::function<void(annotation_record&&)>& emit) {
  line_source lines(in, source, {.cr_ends_lines = true});
  read_bed(lines, emit);
}

void read_gff(line_source& lines, const std::function<void(annotation_record&&)>& emit) {
  const std::string& source = lines.name();
  sequence_records records;
  // features with an ID: (sequence id, ID) -> (record, feature index)
  std::unordered_map<std::string, std::pair<annotation_record*, size_t>> by_id;
  std::unordered_map<std::string, std::int64_t> lengths;  // of the sequences with a region line from 1
  std::unordered_map<std::string, std::string> exon_names;  // (sequence id, Parent) -> the exon's name
  std::string_view line;
  std::vector<std::string_view> cols;
  while (next_text_line(lines, line, 8)) {
    const size_t number = lines.number();
    if (line.starts_with("##FASTA")) {
      read_fasta_section(lines, records);
      break;
    }
    if (line.empty() || line[0] == '#') continue;
    if (std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; })) continue;
    split_tabs(line, cols, 9);
    if (cols.size() < 8) throw input_error(source, number, cols[0], "a GFF line needs 8 or 9 tab-separated columns");
    std::int64_t start = 0, end = 0;
    if (!parse_position(cols[3], start) || !parse_position(cols[4], end))
      throw input_error(source, number, cols[0], "coordinates are not numbers");
    const bool across_origin = end < start;  // placed at its part before the origin, as a GenBank join
    const std::string_view type = cols[2];
    const std::string_view attributes = cols.size() > 8 ? cols[8] : std::string_view();
    annotation_record& record = records.of(cols[0]);
    if (across_origin && (type == "region" || type == "source")) std::swap(start, end);
    if (type == "region" || type == "source") {
      if (attributes.find("Is_circular=true") != std::string_view::npos)
        record.shape = annotation_record::topology::circular;
      if (start == 1) lengths[std::string(cols[0])] = end;
      continue;
    }
    // GFF3 also has a type of its own for the gene of a non-coding RNA
    const std::optional<annotated_feature::kind> kind =
        type == "ncRNA_gene" ? annotated_feature::kind::gene : feature_kind(type);
    if (!kind && type != "exon") continue;
    annotated_feature f;
    f.type = kind.value_or(annotated_feature::kind::gene);
    const int strand = cols[6] == "-" ? -1 : 1;
    add_part(f, true, start, end, strand);
    size_t pos = 0;
    while (pos < attributes.size()) {
      size_t semi = attributes.find(';', pos);
      if (semi == std::string_view::npos) semi = attributes.size();
      std::string_view pair = attributes.substr(pos, semi - pos);
      pos = semi + 1;
      while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
      const size_t eq = pair.find('=');
      if (eq == std::string_view::npos) continue;
      const std::string_view key = pair.substr(0, eq);
      static constexpr std::string_view kept[] = {"ID", "Parent", "Name", "gene", "gene_id", "product",
                                                  "Note", "note", "anticodon", "codons"};
      if (std::find(std::begin(kept), std::end(kept), key) == std::end(kept)) continue;  // not decoded
      // links are kept whole; a naming text only as far as a qualifier's value is kept
      const bool link = key == "ID" || key == "Parent";
      const std::string value = percent_decoded(pair.substr(eq + 1, link ? std::string_view::npos : max_qualifier_bytes));
      if (key == "ID")
        f.id = value;
      else if (key == "Parent")
        f.parent = value;
      else if (key == "Name")
        f.name = value;
      else if (key == "gene")
        f.gene = value;
      else if (key == "gene_id" && f.gene.empty())  // MITOS2: the only name of its genes
        f.gene = value;
      else if (key == "product")
        f.product = value;
      else if (key == "Note" || key == "note")
        f.note = value;
      else if (key == "anticodon")
        f.anticodon = value;
      else if (key == "codons")
        f.codon_recognized = codon_of_index_list(value);
    }
    if (!kind) {
      // an exon names the feature it belongs to (MITOS2 writes the Name on exons only)
      const std::string& name = !f.name.empty() ? f.name : f.gene;
      if (!f.parent.empty() && !name.empty()) exon_names.emplace(std::string(cols[0]) + '\t' + f.parent, name);
      continue;
    }
    if (!f.id.empty()) {
      const std::string key = std::string(cols[0]) + '\t' + f.id;
      auto it = by_id.find(key);
      if (it != by_id.end() && it->second.first == &record &&
          record.features[it->second.second].type == f.type) {  // one more part of a feature
        annotated_feature& whole = record.features[it->second.second];
        const auto length = lengths.find(std::string(cols[0]));
        const bool circle = length != lengths.end() && strand == whole.strand && !whole.mixed_strands;
        if (circle && start == 1 && whole.end == length->second) {
          whole.end = end;  // across the origin: the feature stays at its part before the origin
        } else if (circle && end == length->second && whole.start == 1) {
          whole.start = start;
        } else {
          add_part(whole, false, start, end, strand);
        }
        continue;
      }
      by_id[key] = {&record, record.features.size()};
    }
    if (across_origin) {
      f.start = start;
      f.end = end;
    }
    record.features.push_back(std::move(f));
  }
  if (!exon_names.empty()) {
    records.for_each([&](const std::string& id, annotation_record& record) {
      for (annotated_feature& f : record.features) {
        if (f.id.empty() || !f.gene.empty() || !f.name.empty() || !f.product.empty()) continue;
        const auto it = exon_names.find(id + '\t' + f.id);
        if (it != exon_names.end()) f.name = it->second;
      }
    });
  }
  records.emit_all(emit);
}

void read_bed(line_source& lines, const std::function<void(annotation_record&&)>& emit) {
  const std::string& source = lines.name();
  sequence_records records;
  std::string_view line;
  std::vector<std::string_view> cols;
  while (next_text_line(lines, line, 6)) {
    const size_t number = lines.number();
    if (line.empty() || line[0] == '#' || line.starts_with("track") || line.starts_with("browser")) continue;
    if (std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; })) continue;
    split_tabs(line, cols, 6);
    if (cols.size() < 4)
      throw input_error(source, number, cols[0], "a BED line needs at least 4 tab-separated columns");
    std::int64_t start = 0, end = 0;
    if (!parse_position(cols[1], start) || !parse_position(cols[2], end))
      throw input_error(source, number, cols[0], "coordinates are not numbers");
    annotated_feature f;
    f.type = annotated_feature::kind::gene;
    f.name = std::string(cols[3]);
    // a start after the end: a feature across the origin, placed at its part before it
    add_part(f, true, start + 1, end, cols.size() > 5 && cols[5] == "-" ? -1 : 1);
    records.of(cols[0]).features.push_back(std::move(f));
  }
  records.emit_all(emit);
}
