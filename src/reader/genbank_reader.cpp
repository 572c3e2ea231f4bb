/*
 * Turns GenBank flat-file text into annotation records, one line at a time. genbank_parser goes
 * from outside a record to its header, feature table and sequence, and back outside at `//`, where
 * the finished record is handed to the callback. A feature is gathered over several lines and
 * closed by the line that follows it, when its location text is parsed and placed. The features
 * have to be complete before the sequence starts, because the bases pass by once and only wanted
 * stretches are kept. read_genbank pulls lines from a source, while genbank_line_reader has them
 * pushed in and ends with finish.
 */
#include "reader/genbank_reader.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <utility>
#include <stdexcept>

#include "reader/text_lines.h"
#include "reader/trna_anticodon.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Recursive descent over one location with its blanks removed.
class location_parser {
 public:
  // Keeps a view, not a copy, so the text has to outlive the parser.
  explicit location_parser(std::string_view text) : _text(text) {}

  // The whole text must be used up, so `1..5x` fails. At least one part must lie in this record,
  // so a location of remote parts alone fails too.
  std::vector<location_part> parse() {
    std::vector<location_part> parts;
    location(parts, 0);
    if (_pos != _text.size()) fail();
    if (parts.empty()) fail();
    return parts;
  }

 private:
  [[noreturn]] void fail() const { throw std::invalid_argument("location does not parse"); }

  bool take(std::string_view word) {
    if (_text.substr(_pos).starts_with(word)) {
      _pos += word.size();
      return true;
    }
    return false;
  }

  void location(std::vector<location_part>& parts, int depth) {
    // Bounds the recursion, so that deeply nested text ends in an error and not in a stack
    // overflow.
    if (depth > 50) fail();
    if (take("complement(")) {
      // Parts before `first` belong to an enclosing join and keep their strand. In
      // `join(1..3,complement(5..9))` first is 1, so 1..3 stays on strand 1 and 5..9 gets -1.
      // Nested complements cancel out, and the parts keep their written order.
      const size_t first = parts.size();
      location(parts, depth + 1);
      if (!take(")")) fail();
      for (size_t i = first; i < parts.size(); ++i) parts[i].strand = -parts[i].strand;
      return;
    }
    if (take("join(") || take("order(")) {
      location(parts, depth + 1);
      while (take(",")) location(parts, depth + 1);
      if (!take(")")) fail();
      return;
    }
    range(parts);
  }

  std::int64_t number() {
    take("<") || take(">");
    const size_t begin = _pos;
    std::int64_t n = 0;
    while (_pos < _text.size() && is_digit(_text[_pos])) {
      // Checked before the multiplication: ten times a value of at most max / 20, plus a digit,
      // still fits in 64 bits.
      if (n > std::numeric_limits<std::int64_t>::max() / 20) fail();
      n = n * 10 + (_text[_pos] - '0');
      ++_pos;
    }
    if (_pos == begin) fail();
    return n;
  }

  void range(std::vector<location_part>& parts) {
    // a part of another record ("AB123.1:1..50") is not a place in this one
    size_t colon = _pos;
    while (colon < _text.size() && _text[colon] != ':' && _text[colon] != ',' && _text[colon] != ')') ++colon;
    // The scan stops at a comma or parenthesis, so in `1..5,AB1:7..9` the colon of the second part
    // does not make the first one remote.
    const bool remote = colon < _text.size() && _text[colon] == ':';
    // A remote part is still read to its end, so that the rest of a join can follow.
    if (remote) _pos = colon + 1;
    location_part p;
    p.start = number();
    p.end = p.start;
    // `..` is tried before `.`, as otherwise `1..5` would leave `.5` and number() would fail. With
    // no separator, as in `5`, the part is one base with start and end 5.
    if (take("..")) {
      p.end = number();
    } else if (take("^") || take(".")) {
      p.end = number();
    }
    if (p.end < p.start) std::swap(p.start, p.end);
    if (!remote) parts.push_back(p);
  }

  std::string_view _text;
  size_t _pos = 0;
};

// The value of a qualifier line's value as read so far: quotes removed, "" as ".
struct qualifier_value {
  std::string* target = nullptr;  // where the value goes; nullptr: skipped (translation, ...)
  bool open_quote = false;        // a quoted value continues on the next line
};

// Appends `piece` (a value's text on one line) to `q`, tracking the closing quote.
void add_value_text(qualifier_value& q, std::string_view piece, bool first) {
  if (first && !piece.empty() && piece[0] == '"') {
    q.open_quote = true;
    piece.remove_prefix(1);
  } else if (first) {
    q.open_quote = false;
  }
  // A continued line is joined on by one blank. The first line adds none, because the caller has
  // already written any separator.
  if (q.target != nullptr && !first && !q.target->empty()) append_qualifier_text(*q.target, " ");
  if (!q.open_quote) {
    if (q.target != nullptr) append_qualifier_text(*q.target, piece);
    return;
  }
  for (size_t i = 0; i < piece.size(); ++i) {
    // A doubled quote is one literal quote and a single one ends the value: `"a ""b"" c"` gives `a
    // "b" c`. Text after the closing quote is dropped.
    if (piece[i] == '"') {
      if (i + 1 < piece.size() && piece[i + 1] == '"') {
        if (q.target != nullptr) append_qualifier_text(*q.target, "\"");
        ++i;
        continue;
      }
      q.open_quote = false;
      return;
    }
    // Bytes past the limit are dropped, but the loop runs on: the closing quote must still be
    // found to know where the value ends.
    if (q.target != nullptr && q.target->size() < max_qualifier_bytes) q.target->push_back(piece[i]);
  }
}

// One instance reads many records in turn; start_record resets what belongs to a single record.
// Source and callback are held by reference and must outlive the parser.
class genbank_parser {
 public:
  genbank_parser(const std::string& source, const std::function<void(annotation_record&&)>& emit)
      : _source(source), _emit(emit) {}

  void line(std::string_view text, size_t number) {
    _line = number;
    drop_carriage_return(text);
    if (holds_binary(text)) throw error("bytes that are no text");
    if (_state == state::outside) {
      // Text ahead of the first LOCUS is passed over, but its first non-blank line is remembered
      // so that finish can report it if no record ever comes.
      if (text.starts_with("LOCUS"))
        start_record(text);
      else if (!blank(text) && !_seen_record)
        _stray = _stray == 0 ? _line : _stray;
      return;
    }
    // Tested before the sequence and feature states, since `//` ends a record from either.
    // Qualifier text is indented by 21 blanks and so is not mistaken for it.
    if (text.starts_with("//")) {
      end_record();
      return;
    }
    if (_state == state::sequence) {
      if (_stretches.wanted()) _stretches.add_bases(text);
      return;
    }
    if (_state == state::features) {
      // Exactly five blanks and then text is a feature key. Open quotes are not looked at here, so
      // a value that is never closed ends at the next key.
      if (text.size() > 5 && text.starts_with("     ") && text[5] != ' ') {
        close_feature();
        start_feature(text);
        return;
      }
      if (text.starts_with("                     ")) {
        feature_line(text.substr(21));
        return;
      }
      if (blank(text)) return;
      // The line that ends the table is also a header line. The last feature goes into the record
      // first, so that header_line, given this same line, finds the features complete if it is
      // ORIGIN.
      close_feature();
      _state = state::header;  // ORIGIN, CONTIG, BASE COUNT ...
    }
    header_line(text);
  }

  bool in_sequence() const { return _state == state::sequence; }
  // More of a sequence line too long to be held whole.
  void more_sequence(std::string_view piece) {
    if (holds_binary(piece)) throw error("bytes that are no text");
    if (_stretches.wanted()) _stretches.add_bases(piece);
  }

  void finish() {
    if (_state != state::outside) {
      // The message names the LOCUS line, where the unfinished record begins, not the last line of
      // the text.
      _line = _locus_line;
      throw error("record without // before the end of the text");
    }
    if (!_seen_record && _stray != 0) {
      _line = _stray;
      throw error("no LOCUS line: not a GenBank record");
    }
  }

 private:
  enum class state { outside, header, features, sequence };

  static bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\f'; });
  }

  annotation_error error(std::string_view what) const {
    // Outside a record the fields still hold the previous record's names, so no label is given.
    const std::string label = _state == state::outside ? std::string() : _record_label();
    return input_error(_source, _line, label, what);
  }

  std::string _record_label() const { return _accession.empty() ? _locus : _accession; }

  void start_record(std::string_view text) {
    _state = state::header;
    _seen_record = true;
    _locus_line = _line;
    _record = annotation_record{};
    _stretches.clear();
    _accession.clear();
    _organism.clear();
    _length = 0;
    _in_organism = false;
    std::vector<std::string_view> tokens;
    size_t pos = 5;
    while (pos < text.size()) {
      while (pos < text.size() && text[pos] == ' ') ++pos;
      size_t end = pos;
      while (end < text.size() && text[end] != ' ') ++end;
      if (end > pos) tokens.push_back(text.substr(pos, end - pos));
      pos = end;
    }
    _locus = tokens.empty() ? std::string() : std::string(tokens[0]);
    // Starts behind the name, so that a record called `linear` does not set its own shape.
    for (size_t i = 1; i < tokens.size(); ++i) {
      if (tokens[i] == "circular") _record.shape = annotation_record::topology::circular;
      if (tokens[i] == "linear") _record.shape = annotation_record::topology::linear;
      // The length stands before its unit: in `LOCUS X1 16569 bp DNA circular` token 2 is `bp` and
      // token 1 gives 16569. A token that is not all digits, or is too large, gives 0, which
      // place_feature takes as unknown.
      if ((tokens[i] == "bp" || tokens[i] == "aa") && i >= 2) {
        std::int64_t n = 0;
        for (char c : tokens[i - 1]) {
          if (!is_digit(c) || n > (std::int64_t{1} << 50)) {
            n = 0;
            break;
          }
          n = n * 10 + (c - '0');
        }
        _length = n;
      }
    }
  }

  void header_line(std::string_view text) {
    if (text.starts_with("FEATURES")) {
      _in_organism = false;
      _state = state::features;
      return;
    }
    if (text.starts_with("ORIGIN")) {
      _in_organism = false;
      _state = state::sequence;
      _stretches.clear();
      want_trna_bases(_record, _stretches);
      return;
    }
    if (text.starts_with("ACCESSION")) {
      _in_organism = false;
      std::string_view rest = text.substr(9);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      const size_t end = rest.find(' ');
      _accession = std::string(rest.substr(0, end));
      return;
    }
    if (text.starts_with("  ORGANISM")) {
      std::string_view rest = text.substr(10);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
      _organism = std::string(rest);
      _in_organism = true;
      _record.lineage.clear();
      return;
    }
    if (_in_organism && text.starts_with("            ")) {
      std::string_view rest = text.substr(12);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
      // As Bio.GenBank reads it: the lineage starts at the first line holding a ';' (a long
      // organism name goes on over the lines before it); a lone "." stands for no lineage.
      if (_record.lineage.empty() && rest.find(';') == std::string_view::npos) {
        if (rest != "." && !rest.empty()) {
          _organism.push_back(' ');
          _organism.append(rest);
        }
        return;
      }
      if (!_record.lineage.empty()) _record.lineage.push_back(' ');
      _record.lineage.append(rest);
      return;
    }
    // Any other header line ends the organism block; otherwise the indented lines of a later
    // COMMENT would join the lineage.
    _in_organism = false;
  }

  void start_feature(std::string_view text) {
    size_t end = 5;
    while (end < text.size() && text[end] != ' ') ++end;
    const std::string_view key = text.substr(5, end - 5);
    _feature = annotated_feature{};
    const std::optional<annotated_feature::kind> type = feature_kind(key);
    _keep = type.has_value();
    if (_keep) _feature.type = *type;
    _in_feature = true;
    _feature_line = _line;
    _location.clear();
    _in_location = true;
    _value = qualifier_value{};
    if (_keep) {
      std::string_view loc = end < text.size() ? text.substr(end) : std::string_view();
      append_location(loc);
    }
  }

  void append_location(std::string_view piece) {
    for (char c : piece)
      if (c != ' ') _location.push_back(c);
  }

  void feature_line(std::string_view text) {
    if (!_in_feature) return;
    // Has to come first: inside quotes, a line that starts with `/` is text and not a new
    // qualifier.
    if (_value.open_quote) {
      add_value_text(_value, text, false);
      return;
    }
    if (!text.empty() && text[0] == '/') {
      _in_location = false;
      if (!_keep) {
        // only the end of a quoted value matters in a skipped feature
        const size_t eq = text.find('=');
        _value = qualifier_value{};
        if (eq != std::string_view::npos) add_value_text(_value, text.substr(eq + 1), true);
        return;
      }
      const size_t eq = text.find('=');
      // In `/gene="ND1"` the `=` is at 5, so the key is the 4 characters from 1. A flag without
      // `=` takes the whole rest as its key and adds no text.
      const std::string_view key = text.substr(1, eq == std::string_view::npos ? std::string_view::npos : eq - 1);
      _value = qualifier_value{};
      _value.target = target_of(key);
      // Values that go to the same target are joined, so `a` and `b` become `a; b`.
      if (_value.target != nullptr && !_value.target->empty()) append_qualifier_text(*_value.target, "; ");
      if (eq != std::string_view::npos) add_value_text(_value, text.substr(eq + 1), true);
      return;
    }
    // Up to the first qualifier, lines continue the location: `join(1..5,` and `8..9)` become one
    // text.
    if (_in_location) {
      if (_keep) append_location(text);
      return;
    }
    // an unquoted value continued (rare); append to the value read last
    if (_value.target != nullptr) add_value_text(_value, text, false);
  }

  std::string* target_of(std::string_view key) { return qualifier_target(_feature, key); }

  void close_feature() {
    if (!_in_feature) return;
    _in_feature = false;
    if (!_keep) return;
    std::vector<location_part> parts;
    try {
      parts = parse_location(_location);
    } catch (const std::invalid_argument&) {
      // The failure shows only at the line that closes the feature, so the line where the feature
      // began is put in for the message.
      const size_t here = _line;
      _line = _feature_line;
      annotation_error e = error("location does not parse: " + _location.substr(0, 80));
      _line = here;
      throw e;
    }
    place_feature(parts, _length, _feature);
    _record.features.push_back(std::move(_feature));
    _feature = annotated_feature{};
  }

  void end_record() {
    // A `//` straight after the feature table finds the last feature still open; it must be in the
    // record before the bases are filled in.
    close_feature();
    fill_trna_bases(_record, _stretches);
    _stretches.clear();
    std::string organism = _organism;
    static constexpr std::string_view mito = "mitochondrion ";
    if (organism.size() > mito.size() && std::equal(mito.begin(), mito.end(), organism.begin(), [](char a, char b) {
          return a == std::tolower(static_cast<unsigned char>(b));
        }))
      organism.erase(0, mito.size());
    const std::string id = _record_label();
    std::string name = underscored(organism);
    // Organism and id are joined by `_`, and either stands alone if the other is empty. With
    // neither, the line of the `//` gives the name, such as record_812.
    if (!id.empty()) name += (name.empty() ? "" : "_") + id;
    if (name.empty()) name = "record_" + std::to_string(_line);
    _record.name = name;
    while (!_record.lineage.empty() && (_record.lineage.back() == '.' || _record.lineage.back() == ' '))
      _record.lineage.pop_back();
    // Changed only now, so that an error thrown while closing the last feature still carries the
    // record's label.
    _state = state::outside;
    _emit(std::move(_record));
    _record = annotation_record{};
  }

  const std::string& _source;
  const std::function<void(annotation_record&&)>& _emit;
  size_t _line = 0;
  size_t _stray = 0;
  size_t _locus_line = 0;  // where the record being read begins
  bool _seen_record = false;
  state _state = state::outside;
  annotation_record _record;
  std::string _locus, _accession, _organism;
  std::int64_t _length = 0;
  bool _in_organism = false;
  bool _in_feature = false, _keep = false, _in_location = false;
  size_t _feature_line = 0;
  std::string _location;
  annotated_feature _feature;
  qualifier_value _value;
  sequence_stretches _stretches;  // the bases of the record's leucine and serine tRNAs
};

}  // namespace

std::vector<location_part> parse_location(std::string_view text) {
  std::string compact;
  for (char c : text)
    if (c != ' ' && c != '\t') compact.push_back(c);
  return location_parser(compact).parse();
}

// `parts` must not be empty; parse_location throws rather than return an empty list.
void place_feature(const std::vector<location_part>& parts, std::int64_t length, annotated_feature& feature) {
  feature.strand = parts.front().strand;
  feature.mixed_strands = false;
  std::int64_t lo = parts.front().start, hi = parts.front().end;
  for (const location_part& p : parts) {
    if (p.strand != feature.strand) feature.mixed_strands = true;
    lo = std::min(lo, p.start);
    hi = std::max(hi, p.end);
  }
  feature.start = lo;
  feature.end = hi;
  // across the origin: one part ends at the last base, another begins at the first
  const location_part* before_origin = nullptr;
  bool from_one = false;
  for (const location_part& p : parts) {
    // With a known length the order of the parts does not matter: for `join(14997..15057,1..7)`
    // and length 15057, the part ending at 15057 lies before the origin.
    if (length > 0 ? p.end == length : false) before_origin = &p;
    if (p.start == 1) from_one = true;
  }
  // With the length unknown, the written order is the only sign: a part from 1 directly behind one
  // that starts later.
  if (length == 0 && parts.size() > 1 && !feature.mixed_strands) {
    for (size_t i = 0; i + 1 < parts.size(); ++i)
      if (parts[i + 1].start < parts[i].start && parts[i + 1].start == 1) before_origin = &parts[i];
  }
  // The size test leaves a single part over the whole record, 1 to `length`, as it is.
  if (before_origin != nullptr && from_one && parts.size() > 1) {
    // The crossing shows as a start greater than the end: the example gives start 14997 and end 7,
    // the greatest end among parts that start before 14997.
    feature.start = before_origin->start;
    std::int64_t end = 0;
    for (const location_part& p : parts)
      if (p.start < before_origin->start) end = std::max(end, p.end);
    feature.end = end;
  }
}

class genbank_line_reader::parser : public genbank_parser {
 public:
  using genbank_parser::genbank_parser;
};

// The parser gets the members, not the moved-from parameters, because it keeps references to them.
// They must be constructed before _parser and stay in place while it lives.
genbank_line_reader::genbank_line_reader(std::string source, std::function<void(annotation_record&&)> emit)
    : _source(std::move(source)), _emit(std::move(emit)), _parser(std::make_unique<parser>(_source, _emit)) {}

genbank_line_reader::~genbank_line_reader() = default;

void genbank_line_reader::line(std::string_view text, size_t number) { _parser->line(text, number); }

void genbank_line_reader::finish() { _parser->finish(); }

bool genbank_line_reader::in_sequence() const { return _parser->in_sequence(); }

void genbank_line_reader::more_sequence(std::string_view piece) { _parser->more_sequence(piece); }

void read_genbank(line_source& lines, const std::function<void(annotation_record&&)>& emit) {
  genbank_parser parser(lines.name(), emit);
  feed_flat_file(lines, parser);
}

void read_genbank(std::istream& in, const std::string& source, const std::function<void(annotation_record&&)>& emit) {
  line_source lines(in, source, {.cr_ends_lines = true});
  read_genbank(lines, emit);
}
