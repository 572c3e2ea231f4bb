/*
 * Reads tab-separated feature tables line by line and hands each `>Feature` section to `emit` as
 * one annotation_record. A line either opens a record, sets an offset, gives a location or adds a
 * qualifier, and what it may do depends on what is already open. A feature stays open while its
 * further parts and qualifiers arrive, and is placed and stored when the next key, the next record
 * or the end of input closes it. Records close the same way, so finish() must follow the last
 * line.
 */
#include "reader/feature_table_reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "reader/genbank_reader.h"
#include "reader/line_source.h"
#include "reader/text_lines.h"

namespace {

bool blank(std::string_view s) { return s.find_first_not_of(" \t\f") == std::string_view::npos; }

// The record's name from the SeqId of its `>Feature` line: `ref|NC_012920.1|` and
// `gb|MN123456.1|locus` give the accession, `gnl|db|name` and `lcl|name` the name.
std::string record_name(std::string_view id) {
  // Empty pieces are skipped, so `ref|NC_012920.1|` gives `ref` and `NC_012920.1`, and the second
  // is the name. An id with fewer than two pieces is returned whole.
  std::vector<std::string_view> pieces;
  size_t pos = 0;
  // With no bar left, `bar` becomes the size and `pos` passes it, which ends the loop.
  while (pos <= id.size()) {
    size_t bar = id.find('|', pos);
    if (bar == std::string_view::npos) bar = id.size();
    if (bar > pos) pieces.push_back(id.substr(pos, bar - pos));
    pos = bar + 1;
  }
  if (pieces.empty()) return std::string(id);
  if (pieces.size() == 1 || id.find('|') == std::string_view::npos) return std::string(id);
  if (pieces.front() == "gnl") return std::string(pieces.back());
  return std::string(pieces[1]);
}

// Features of kinds that are not kept still count as open: their continuation and qualifier lines
// are accepted and skipped instead of being reported as out of place.
class feature_table_parser {
 public:
  feature_table_parser(const std::string& source, const std::function<void(annotation_record&&)>& emit)
      : _source(source), _emit(emit) {}

  void line(std::string_view text, size_t number) {
    _line = number;
    drop_carriage_return(text);
    if (holds_binary(text)) throw error("bytes that are no text");
    if (blank(text)) return;
    if (text.starts_with(">Feature")) {
      std::string_view rest = text.substr(8);
      if (rest.starts_with('s')) rest.remove_prefix(1);  // `>Features SeqId`, as some pipelines write it
      start_record(rest);
      return;
    }
    // Offsets, locations and qualifiers all need an open record, so this test stands before them.
    if (!_in_record) throw error("no >Feature line before it: not a feature table");
    if (text[0] == '>') throw error("a line beginning with > that is no >Feature line");
    if (text[0] == '[') {
      offset_line(text);
      return;
    }
    split(text);
    if (_columns.size() == 1) throw error("no tab in the line: the columns of a feature table are separated by tabs");
    // The first column decides: filled means a location, empty leaves only a qualifier.
    if (!_columns[0].empty()) {
      location_line();
      return;
    }
    if (_columns.size() >= 4 && _columns[1].empty() && _columns[2].empty() && !blank(_columns[3])) {
      qualifier_line();
      return;
    }
    throw error("neither a location (start, stop, key) nor a qualifier (three tabs, name, value)");
  }

  // No line ends a record, so the last one is emitted here; input without any record emits
  // nothing.
  void finish() { end_record(); }

 private:
  annotation_error error(std::string_view what) const {
    return input_error(_source, _line, _in_record ? std::string_view(_record.name) : std::string_view(), what);
  }

  // Fills `_columns` with views into `text`, good only while that line is handled.
  // `\t\t\tgene\tcox1` gives five columns, the first three empty. Blank columns at the end are
  // dropped but one always stays, so later code can test the count to see what was given.
  void split(std::string_view text) {
    _columns.clear();
    size_t pos = 0;
    while (true) {
      const size_t tab = text.find('\t', pos);
      _columns.push_back(text.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
      if (tab == std::string_view::npos) break;
      pos = tab + 1;
    }
    while (_columns.size() > 1 && blank(_columns.back())) _columns.pop_back();  // trailing tabs
  }

  // The record before is closed and emitted first, so an error in the new header carries no record
  // name.
  void start_record(std::string_view rest) {
    end_record();
    if (!rest.empty() && rest[0] != ' ' && rest[0] != '\t') throw error("a line beginning with > that is no >Feature line");
    // When only blanks follow, the search finds nothing and min() takes the whole rest, leaving an
    // empty id to be refused below.
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    const std::string_view id = rest.substr(0, rest.find_first_of(" \t"));
    if (id.empty()) throw error(">Feature without a sequence id");
    _record = annotation_record{};
    _record.name = record_name(id);
    _in_record = true;
    // An offset holds only within its record.
    _offset = 0;
  }

  // The open feature is closed first, so that it goes into the record before this is moved out.
  void end_record() {
    close_feature();
    if (!_in_record) return;
    _in_record = false;
    _emit(std::move(_record));
    _record = annotation_record{};
  }

  // [offset=N]
  void offset_line(std::string_view text) {
    static constexpr std::string_view prefix = "[offset=";
    std::string_view rest = text;
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    if (!rest.starts_with(prefix) || !rest.ends_with("]")) throw error("a line beginning with [ that is no [offset=N]");
    const std::string_view digits = rest.substr(prefix.size(), rest.size() - prefix.size() - 1);
    std::int64_t n = 0;
    if (!read_number(digits, n)) throw error("the offset is no whole number: '" + std::string(digits) + "'");
    _offset = n;
  }

  static bool read_number(std::string_view s, std::int64_t& n) {
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
      negative = true;
      s.remove_prefix(1);
    }
    // At most 15 digits, so neither the number nor its sum with an offset can overflow 64 bits.
    if (s.empty() || s.size() > 15) return false;
    n = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    if (negative) n = -n;
    return true;
  }

  // A position with its partial mark (`<1`, `>900`) or a site mark (`100^`).
  std::int64_t position(std::string_view text, std::string_view which) const {
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (!s.empty() && (s.front() == '<' || s.front() == '>')) s.remove_prefix(1);
    if (!s.empty() && s.back() == '^') s.remove_suffix(1);
    std::int64_t n = 0;
    // read_number takes a minus sign for the sake of offsets, so a negative position is refused
    // here.
    if (s.empty() || s[0] == '-' || !read_number(s, n))
      throw error("the " + std::string(which) + " position is no number: '" + std::string(text.substr(0, 40)) + "'");
    // After `[offset=100]`, position 1 becomes 101. The range is tested after the shift, since a
    // negative offset can move a position below 1.
    n += _offset;
    if (n < 1) throw error("the " + std::string(which) + " position lies before the sequence: '" + std::string(text) + "'");
    return n;
  }

  // line() has refused single-column lines, so the second column exists. The order of the
  // positions gives the strand: `900 300` becomes 300..900 on -1, and equal positions count as +1.
  void location_line() {
    const std::int64_t start = position(_columns[0], "start");
    const std::int64_t stop = position(_columns[1], "stop");
    location_part part;
    part.start = std::min(start, stop);
    part.end = std::max(start, stop);
    part.strand = start > stop ? -1 : 1;
    const std::string_view key = _columns.size() >= 3 ? _columns[2] : std::string_view();
    if (_columns.size() > 3) throw error("a location line holds more than start, stop and key");
    // Without a key the line adds a part to the open feature, as for the next exon.
    if (blank(key)) {
      if (!_in_feature) throw error("a location line without a key, and no feature before it to continue");
      if (_keep) _parts.push_back(part);
      return;
    }
    // Must come before `_feature` and `_parts` are reset, since the previous feature is still held
    // in them.
    close_feature();
    _feature = annotated_feature{};
    const std::optional<annotated_feature::kind> type = feature_kind(key);
    _keep = type.has_value();
    if (_keep) _feature.type = *type;
    _in_feature = true;
    _parts.clear();
    if (_keep) _parts.push_back(part);
  }

  void qualifier_line() {
    if (!_in_feature) throw error("a qualifier line before any feature");
    if (!_keep) return;
    std::string* target = qualifier_target(_feature, _columns[3]);
    // Fewer than five columns means a qualifier without a value, which leaves the field as it was.
    if (target == nullptr || _columns.size() < 5) return;
    if (!target->empty()) append_qualifier_text(*target, "; ");
    append_qualifier_text(*target, _columns[4]);
    for (size_t k = 5; k < _columns.size(); ++k) {  // a value holding tabs
      append_qualifier_text(*target, " ");
      append_qualifier_text(*target, _columns[k]);
    }
  }

  // Placing waits until here because only now are all parts known. Minus-strand lines `900 700`
  // then `500 300` are held as 700..900, 300..500 and turned round to begin with 300..500. Parts
  // on mixed strands keep their order.
  void close_feature() {
    if (!_in_feature) return;
    _in_feature = false;
    if (!_keep) return;
    // the parts of a minus-strand feature come in its own direction, the last part in the record
    // first; GenBank writes complement(join(...)) from the first, and places features the same way
    if (std::all_of(_parts.begin(), _parts.end(), [](const location_part& p) { return p.strand < 0; }))
      std::reverse(_parts.begin(), _parts.end());
    place_feature(_parts, 0, _feature);
    _record.features.push_back(std::move(_feature));
    _feature = annotated_feature{};
  }

  // This and `_emit` are references, so the caller's name and function must outlive the parser.
  const std::string& _source;
  const std::function<void(annotation_record&&)>& _emit;
  size_t _line = 0;
  bool _in_record = false, _in_feature = false, _keep = false;
  std::int64_t _offset = 0;
  annotation_record _record;
  annotated_feature _feature;
  std::vector<location_part> _parts;
  std::vector<std::string_view> _columns;
};

}  // namespace

void read_feature_table(line_source& lines, const std::function<void(annotation_record&&)>& emit) {
  feature_table_parser parser(lines.name(), emit);
  std::string_view line;
  while (lines.next(line)) {
    // A line too long to be held whole is not parsed, as its columns could be incomplete.
    if (lines.cut()) lines.fail_too_long();
    parser.line(line, lines.number());
  }
  parser.finish();
}

void read_feature_table(std::istream& in, const std::string& source,
                        const std::function<void(annotation_record&&)>& emit) {
  line_source lines(in, source, {.cr_ends_lines = true});
  read_feature_table(lines, emit);
}
