#include "reader/embl_reader.h"

#include <cstdint>
#include <string_view>

#include "reader/genbank_reader.h"
#include "reader/line_source.h"
#include "reader/text_lines.h"

namespace {

bool blank(std::string_view s) { return s.find_first_not_of(" \t\f") == std::string_view::npos; }

std::string_view trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  s.remove_prefix(first);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The first word of an ID or AC line's content: up to the first ';' or blank.
std::string_view first_word(std::string_view content) {
  content = trimmed(content);
  const size_t end = content.find_first_of("; ");
  return content.substr(0, end);
}

// Translates the lines of EMBL records into the GenBank lines that say the same and hands
// them to the GenBank reader; lines that carry nothing the reader keeps are not handed on.
class embl_translator {
 public:
  embl_translator(const std::string& source, const std::function<void(annotation_record&&)>& emit)
      : _source(source), _genbank(source, emit) {}

  void line(std::string_view text, size_t number) {
    drop_carriage_return(text);
    if (holds_binary(text)) throw error(number, "bytes that are no text");
    const std::string_view code = text.substr(0, 2);
    const std::string_view content = text.size() > 5 ? text.substr(5) : std::string_view();
    if (_state == state::outside) {
      if (code == "ID") {
        start_record(content, number);
      } else if (!blank(text) && !_seen_record && _stray == 0) {
        _stray = number;
      }
      return;
    }
    if (code == "//") {
      _genbank.line("//", number);
      _state = state::outside;
      return;
    }
    if (code == "ID") throw error(number, "record without // before the next ID line");
    if (_state == state::sequence) {
      // the GenBank reader takes the letters of a line as bases, skipping blanks and counts
      if (text.starts_with(" ")) _genbank.line(text, number);
      return;
    }
    if (code == "AC") {
      if (_accession.empty()) {
        _accession = first_word(content);
        if (!_accession.empty()) forward("ACCESSION   ", _accession, number);
      }
    } else if (code == "OS") {
      if (!_organism_seen) {
        _organism_seen = true;
        forward("  ORGANISM  ", without_common_name(trimmed(content)), number);
      }
    } else if (code == "OC") {
      forward("            ", trimmed(content), number);
    } else if (code == "FT") {
      if (!_features) {
        _features = true;
        _genbank.line("FEATURES             Location/Qualifiers", number);
      }
      forward("  ", text.substr(2), number);
    } else if (code == "SQ") {
      _state = state::sequence;
      _genbank.line("ORIGIN", number);
    }
  }

  bool in_sequence() const { return _state == state::sequence; }
  // More of a sequence line too long to be held whole.
  void more_sequence(std::string_view piece) { _genbank.more_sequence(piece); }

  void finish() {
    if (_seen_record) {
      _genbank.finish();  // a record left open is named by the GenBank reader, at its ID line
      return;
    }
    if (_stray != 0) throw input_error(_source, _stray, "", "no ID line: not an EMBL record");
  }

 private:
  enum class state { outside, header, sequence };

  annotation_error error(size_t number, std::string_view what) const {
    const std::string_view label = _accession.empty() ? std::string_view(_label) : std::string_view(_accession);
    return input_error(_source, number, _state == state::outside ? std::string_view() : label, what);
  }

  void forward(std::string_view prefix, std::string_view rest, size_t number) {
    _out.assign(prefix);
    _out.append(rest);
    _genbank.line(_out, number);
  }

  // "Homo sapiens (human)": the common name ENA adds after the scientific one is no part of
  // the gene order's name.
  static std::string_view without_common_name(std::string_view organism) {
    if (organism.size() > 2 && organism.back() == ')') {
      const size_t open = organism.rfind(" (");
      if (open != std::string_view::npos && open > 0) return organism.substr(0, open);
    }
    return organism;
  }

  // ID   NC_012920; SV 1; circular; genomic DNA; STD; MAM; 16569 BP.
  // ID   HSMTCG     standard; circular DNA; HUM; 16569 BP.   (the older form)
  void start_record(std::string_view content, size_t number) {
    _state = state::header;
    _seen_record = true;
    _features = false;
    _organism_seen = false;
    _accession.clear();
    _label = std::string(first_word(content));
    std::string_view topology;
    std::string_view length;
    std::string_view previous;
    size_t pos = 0;
    while (pos < content.size()) {
      while (pos < content.size() && (content[pos] == ' ' || content[pos] == ';')) ++pos;
      size_t end = pos;
      while (end < content.size() && content[end] != ' ' && content[end] != ';') ++end;
      const std::string_view word = content.substr(pos, end - pos);
      if (word == "circular" || word == "linear") topology = word;
      if ((word == "BP." || word == "BP") && !previous.empty()) length = previous;
      if (!word.empty()) previous = word;
      pos = end;
    }
    _out = "LOCUS       ";
    _out.append(_label);
    if (!length.empty()) {
      _out.append(" ");
      _out.append(length);
      _out.append(" bp DNA");
    }
    if (!topology.empty()) {
      _out.append(" ");
      _out.append(topology);
    }
    _genbank.line(_out, number);
  }

  const std::string& _source;
  genbank_line_reader _genbank;
  state _state = state::outside;
  bool _seen_record = false, _features = false, _organism_seen = false;
  size_t _stray = 0;        // the first line of content before any record
  std::string _label;       // the record's ID, for messages
  std::string _accession;
  std::string _out;         // the GenBank line being made
};

}  // namespace

void read_embl(line_source& lines, const std::function<void(annotation_record&&)>& emit) {
  embl_translator translator(lines.name(), emit);
  feed_flat_file(lines, translator);
}

void read_embl(std::istream& in, const std::string& source, const std::function<void(annotation_record&&)>& emit) {
  line_source lines(in, source, {.cr_ends_lines = true});
  read_embl(lines, emit);
}
