// A small XML reader for the picture tests: it accepts only well-formed documents (one root
// element, matching tags, quoted attributes without repeats, known entities, valid UTF-8)
// and returns the element tree.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Children are held by value, so the root owns the whole tree and copying an element copies
// everything below it.
struct xml_element {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::vector<xml_element> children;
  std::string text;  // character data directly inside the element, entities resolved

  // Gives an empty string both for a missing attribute and for one whose value is empty; look in
  // attrs where the difference matters.
  std::string attr(const std::string& key) const {
    auto it = attrs.find(key);
    return it == attrs.end() ? std::string() : it->second;
  }
  bool has_class(const std::string& c) const {
    // The padding makes the search match whole class names: "gene" is found in "gene left" but not
    // in "genes".
    const std::string cls = " " + attr("class") + " ";
    return cls.find(" " + c + " ") != std::string::npos;
  }
  // Every element below this one (depth first, in document order) for which pred holds.
  template <typename Pred>
  void collect(Pred pred, std::vector<const xml_element*>& out) const {
    for (const auto& c : children) {
      // The pointers lead into the children vectors, so they hold only as long as the tree lives
      // and is not changed. The search goes on below a match, so nested matches are collected too.
      if (pred(c)) out.push_back(&c);
      c.collect(pred, out);
    }
  }
  std::vector<const xml_element*> with_class(const std::string& c) const {
    std::vector<const xml_element*> out;
    collect([&](const xml_element& e) { return e.has_class(c); }, out);
    return out;
  }
  // The text of this element and of all elements below it, in document order.
  std::string all_text() const {
    std::string s = text;
    for (const auto& c : children) s += c.all_text();
    return s;
  }
};

// Recursive descent over the bytes of _s. The position _p only moves forward and is not reset, so
// a reader serves for one call of document(). Every failure throws std::runtime_error, so a tree
// is returned only for a fully read document.
class xml_reader {
 public:
  explicit xml_reader(const std::string& doc) : _s(doc) {}

  xml_element document() {
    // This comes first because the later steps compare single bytes: in valid UTF-8 a byte such as
    // '<' cannot be part of a longer character.
    check_utf8();
    skip_space();
    // The declaration is skipped without a look at its content. A DOCTYPE is not skipped:
    // element() rejects it with "bad name".
    if (starts("<?xml")) skip_past("?>");
    skip_misc();
    if (!starts("<")) fail("no root element");
    xml_element root = element();
    skip_misc();
    if (_p != _s.size()) fail("content after the root element");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("not well-formed XML at byte " + std::to_string(_p) + ": " + what);
  }
  // Near the end of the text compare() sees a shorter piece, which is unequal, so no length test
  // is needed as long as _p is at most _s.size().
  bool starts(const char* t) const { return _s.compare(_p, std::char_traits<char>::length(t), t) == 0; }
  void skip_space() {
    while (_p < _s.size() && (_s[_p] == ' ' || _s[_p] == '\n' || _s[_p] == '\t' || _s[_p] == '\r')) ++_p;
  }
  void skip_past(const char* t) {
    const size_t e = _s.find(t, _p);
    if (e == std::string::npos) fail(std::string("missing ") + t);
    _p = e + std::char_traits<char>::length(t);
  }
  void skip_misc() {
    for (;;) {
      skip_space();
      if (starts("<!--")) skip_past("-->");
      else if (starts("<?")) skip_past("?>");
      else return;
    }
  }
  // Names are limited to ASCII. A colon is an ordinary character here, so a prefix stays part of
  // the name.
  static bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
  }
  std::string name() {
    const size_t b = _p;
    while (_p < _s.size() && name_char(_s[_p])) ++_p;
    if (_p == b || (_s[b] >= '0' && _s[b] <= '9') || _s[b] == '-' || _s[b] == '.') fail("bad name");
    return _s.substr(b, _p - b);
  }
  // Character data up to `stop`, with entities resolved.
  std::string chars(char stop) {
    std::string out;
    // Stops at `stop` without consuming it, or at the end of the text; the callers check _p to
    // tell the two apart.
    while (_p < _s.size() && _s[_p] != stop) {
      const char c = _s[_p];
      // Reached only inside attribute values: with '<' as `stop` the loop has ended before this
      // test.
      if (c == '<') fail("'<' in character data");
      if (c == '&') {
        const size_t e = _s.find(';', _p);
        if (e == std::string::npos) fail("unterminated entity");
        const std::string ent = _s.substr(_p + 1, e - _p - 1);
        static const std::map<std::string, std::string> known{
            {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
        if (auto it = known.find(ent); it != known.end()) {
          out += it->second;
        } else if (ent.size() > 1 && ent[0] == '#') {
          const bool hex = ent[1] == 'x';
          const std::string digits = ent.substr(hex ? 2 : 1);
          if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                                    std::string::npos) {
            fail("bad character reference");
          }
          // A valid reference such as &#x41; is checked (hex digits "41") but not decoded: it
          // gives '?', so expected texts must contain '?' in its place.
          out += '?';
        } else {
          fail("unknown entity &" + ent + ";");
        }
        _p = e + 1;
      } else {
        out += c;
        ++_p;
      }
    }
    return out;
  }
  xml_element element() {
    ++_p;  // '<'
    xml_element e;
    e.name = name();
    for (;;) {
      // Remembers whether white space was passed: <a/> needs none, but a="1"b="2" fails at b.
      const size_t before = _p;
      skip_space();
      if (starts("/>")) {
        _p += 2;
        return e;
      }
      if (starts(">")) {
        ++_p;
        break;
      }
      if (_p == before) fail("no space before an attribute");
      const std::string key = name();
      skip_space();
      if (!starts("=")) fail("attribute without value");
      ++_p;
      skip_space();
      if (_p >= _s.size() || (_s[_p] != '"' && _s[_p] != '\'')) fail("unquoted attribute value");
      // The value ends at the quote character that opened it, so the other kind may stand inside.
      const char q = _s[_p++];
      std::string value = chars(q);
      if (_p >= _s.size()) fail("unterminated attribute value");
      ++_p;
      if (!e.attrs.emplace(key, value).second) fail("repeated attribute " + key);
    }
    for (;;) {
      e.text += chars('<');
      if (_p >= _s.size()) fail("unclosed element " + e.name);
      if (starts("</")) {
        _p += 2;
        if (name() != e.name) fail("end tag does not match " + e.name);
        skip_space();
        if (!starts(">")) fail("bad end tag");
        ++_p;
        return e;
      }
      // Comments are the only markup skipped inside an element. CDATA sections and processing
      // instructions reach element() and fail there as a bad name.
      if (starts("<!--")) {
        skip_past("-->");
        continue;
      }
      e.children.push_back(element());
    }
  }
  void check_utf8() const {
    for (size_t i = 0; i < _s.size();) {
      const auto b = static_cast<unsigned char>(_s[i]);
      // The high bits of the first byte give the length: 0xC3 & 0xE0 is 0xC0, so two bytes. A
      // stray continuation byte such as 0x80 gives 0.
      const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
      if (len == 0 || i + len > _s.size()) throw std::runtime_error("invalid UTF-8");
      for (size_t k = 1; k < len; ++k) {
        if ((static_cast<unsigned char>(_s[i + k]) & 0xC0) != 0x80) throw std::runtime_error("invalid UTF-8");
      }
      if (len == 1 && b < 0x20 && b != '\n' && b != '\t' && b != '\r') {
        throw std::runtime_error("control character in XML");
      }
      i += len;
    }
  }

  // A reference, not a copy: the document text must outlive the reader.
  const std::string& _s;
  size_t _p = 0;
};

inline xml_element parse_xml(const std::string& doc) { return xml_reader(doc).document(); }
