// Reading and writing Newick text.
//
// The reader takes what real tree files hold: multifurcations, branch lengths, support values
// or names on inner nodes, quoted labels ('...' with '' for a quote, "..." with "" likewise),
// [...] comments anywhere between tokens (NHX ones included, all skipped), any white space and
// line ends between tokens. Unquoted labels are kept exactly as written (underscores stay
// underscores, as gene order names hold them) and may hold inner blanks (trailing ones are
// dropped); they end at a line end or at one of ( ) [ ] : ; ,. A ';' missing at the very end
// of the text (only blanks and comments after the tree) is tolerated. The text comes in pieces
// (tree_stream), so a file is never held whole, and the parser keeps its own stack, so a deep
// tree (a caterpillar of many thousands of leaves) needs no deep recursion.
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "phylo/tree_stream.h"
#include "support/failure.h"

namespace {

constexpr double no_length = std::numeric_limits<double>::quiet_NaN();

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Characters that end an unquoted label or a branch length (the end of the text too).
bool ends_token(int c) {
  return c < 0 || c == '(' || c == ')' || c == '[' || c == ']' || c == ':' || c == ';' || c == ',' || c == '\n' ||
         c == '\r';
}

std::string shown(int c) {
  if (c < 0x20 || c == 0x7f) return "a control character";
  return std::string("'") + static_cast<char>(c) + "'";
}

class newick_parser {
 public:
  explicit newick_parser(tree_stream& s) : _s(s) {}

  phylo_tree parse() {
    skip_tree_blanks(_s);
    if (_s.peek() < 0) _s.fail(_s.place(), "no tree");
    if (_s.peek() == ';') _s.fail(_s.place(), "no tree before ';'");
    // the nodes whose ')' is still to come, innermost last
    std::vector<int> open;
    begin_node(open);
    for (;;) {
      skip_tree_blanks(_s);
      const int c = _s.peek();
      if (c < 0) {
        if (!open.empty()) _s.fail(_s.place(), "missing ')': the text ends inside the tree");
        break;  // a final ';' left out
      }
      if (c == ',') {
        if (open.empty()) _s.fail(_s.place(), "',' outside the parentheses");
        _s.get();
        begin_node(open);
      } else if (c == ')') {
        if (open.empty()) _s.fail(_s.place(), "')' without a matching '('");
        _s.get();
        const int v = open.back();
        open.pop_back();
        read_label_and_length(v);
      } else if (c == ';') {
        if (!open.empty()) _s.fail(_s.place(), "missing ')' before ';'");
        _s.get();
        break;
      } else {
        _s.fail(_s.place(), "expected ',', ')' or ';' but found " + shown(c));
      }
    }
    return std::move(_tree);
  }

 private:
  int new_node(int parent) {
    const int v = static_cast<int>(_tree.parent.size());
    _tree.parent.push_back(parent);
    _tree.children.emplace_back();
    _tree.label.emplace_back();
    _tree.length.push_back(no_length);
    if (parent >= 0) _tree.children[static_cast<std::size_t>(parent)].push_back(v);
    return v;
  }

  // A node starts: an inner one at each '(' (opened further while '(' follow), else a leaf
  // with its label and length.
  void begin_node(std::vector<int>& open) {
    for (;;) {
      skip_tree_blanks(_s);
      const int v = new_node(open.empty() ? -1 : open.back());
      if (_s.peek() == '(') {
        _s.get();
        open.push_back(v);
        continue;
      }
      read_label_and_length(v);
      return;
    }
  }

  void read_label_and_length(int v) {
    skip_tree_blanks(_s);
    std::string& label = _tree.label[static_cast<std::size_t>(v)];
    if (_s.peek() == '\'' || _s.peek() == '"') {
      label = quoted();
    } else {
      while (!ends_token(_s.peek())) label += _s.get();
      while (!label.empty() && is_blank(label.back())) label.pop_back();
    }
    skip_tree_blanks(_s);
    if (_s.peek() == ':') {
      const text_place colon = _s.place();
      _s.get();
      skip_tree_blanks(_s);
      const text_place b = _s.place();
      std::string& token = _token;
      token.clear();
      while (!ends_token(_s.peek()) && !is_blank(_s.peek())) token += _s.get();
      if (token.empty()) _s.fail(colon, "missing branch length after ':'");
      double x = 0;
      const char* first = token.data();
      const char* last = first + token.size();
      if (*first == '+' && token.size() > 1) ++first;  // from_chars takes no leading '+'
      const auto [end, ec] = std::from_chars(first, last, x);
      if (ec != std::errc() || end != last || !std::isfinite(x)) _s.fail(b, "bad branch length '" + token + "'");
      _tree.length[static_cast<std::size_t>(v)] = x;
    }
  }

  // A label in quotes; a doubled quote inside stands for one.
  std::string quoted() {
    const text_place start = _s.place();
    const char q = _s.get();
    std::string s;
    for (;;) {
      if (_s.peek() < 0) _s.fail(start, "quoted label never closed");
      const char c = _s.get();
      if (c != q) {
        s += c;
      } else if (_s.peek() == q) {
        s += _s.get();
      } else {
        break;
      }
    }
    const text_place after = _s.place();
    skip_tree_blanks(_s);
    if (!ends_token(_s.peek())) _s.fail(after, "text after the closing quote of a label");
    return s;
  }

  tree_stream& _s;
  phylo_tree _tree;
  std::string _token;
};

// The text of parse_newick as one piece.
class one_piece : public text_pieces {
 public:
  explicit one_piece(std::string_view text) : _text(text) {}
  bool next(std::string_view& piece) override {
    if (_given) return false;
    _given = true;
    piece = _text;
    return true;
  }

 private:
  std::string_view _text;
  bool _given = false;
};

// Skips the rest of the line and the lines after it up to one that starts (after spaces and
// tabs) with '('; false when no line does.
bool to_tree_line(tree_stream& s) {
  for (;;) {
    for (int c = s.peek(); c != '\n'; c = s.peek()) {
      if (c < 0) return false;
      s.get();
    }
    s.get();
    while (s.peek() == ' ' || s.peek() == '\t') s.get();
    if (s.peek() == '(') return true;
  }
}

// Whether the next word is "#NEXUS" (in any case); it is then taken.
bool nexus_word(tree_stream& s) {
  static constexpr std::string_view word = "#nexus";
  std::string seen;
  while (seen.size() < word.size()) {
    const int c = s.peek();
    if (c < 0 || std::tolower(c) != word[seen.size()]) return false;
    seen += s.get();
  }
  const int c = s.peek();
  return c < 0 || is_blank(c) || c == '[' || c == ';';
}

// The length of the UTF-8 white space other than ASCII (no-break and typographic spaces, line
// and paragraph separators) at `at`, 0 if there is none: Newick readers built on Unicode
// regular expressions (Biopython's) split a leaf name there.
std::size_t unicode_blank(const std::string& s, std::size_t at) {
  const auto byte = [&](std::size_t k) { return at + k < s.size() ? static_cast<unsigned char>(s[at + k]) : 0u; };
  const unsigned a = byte(0), b = byte(1), c = byte(2);
  if (a == 0xc2 && (b == 0x85 || b == 0xa0)) return 2;
  if (a == 0xe1 && b == 0x9a && c == 0x80) return 3;  // U+1680
  if (a == 0xe2 && b == 0x80 && ((c >= 0x80 && c <= 0x8a) || c == 0xa8 || c == 0xa9 || c == 0xaf)) return 3;
  if (a == 0xe2 && b == 0x81 && c == 0x9f) return 3;  // U+205F
  if (a == 0xe3 && b == 0x80 && c == 0x80) return 3;  // U+3000
  return 0;
}

// Characters that break a leaf name: blanks split names in PHYLIP readers; brackets, colons,
// semicolons, commas and quotes end or quote a leaf name in Newick; control characters are
// white space to C readers (\v, \f) or to Python's (\x1c-\x1f).
bool breaks_a_name(char ch) {
  switch (ch) {
    case ' ': case '(': case ')': case '[': case ']': case ':': case ';': case ',': case '\'': case '"':
      return true;
    default:
      return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
  }
}

bool needs_quotes(const std::string& s) {
  // a byte-order mark would be taken for the file's own at the start of the text
  if (s.starts_with("\xEF\xBB\xBF")) return true;
  for (const char ch : s) {
    const int c = static_cast<unsigned char>(ch);
    if (is_blank(c) || ends_token(c) || c == '\'' || c == '"' || c < 0x20) return true;
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (unicode_blank(s, i) > 0) return true;
  }
  return false;
}

void append_label(std::string& out, const std::string& s) {
  if (!needs_quotes(s)) {
    out += s;
    return;
  }
  out += '\'';
  for (const char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
}

void append_length(std::string& out, double x) {
  char buf[64];
  // the shortest text that reads back as the same number
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  out += ':';
  out.append(buf, ec == std::errc() ? end : buf);
}

}  // namespace

phylo_tree parse_newick(std::string_view text, const std::string& file) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  one_piece pieces(text);
  tree_stream s(pieces, file);
  return newick_parser(s).parse();
}

void tree_stream::fail(text_place at, const std::string& what) const {
  raise_failure("error: " + _file + ", line " + std::to_string(at.line) + ", column " + std::to_string(at.column) +
                ": " + what);
}

bool is_tree_blank(int c) { return is_blank(c); }

void skip_tree_blanks(tree_stream& s) {
  for (;;) {
    const int c = s.peek();
    if (is_blank(c)) {
      s.get();
    } else if (c == '[') {
      const text_place open = s.place();
      s.get();
      for (std::size_t depth = 1; depth > 0;) {
        const int d = s.peek();
        if (d < 0) s.fail(open, "comment '[' never closed by ']'");
        const char e = s.get();
        if (e == ']') --depth;
        if (e == '[' && s.nested_comments) ++depth;
      }
    } else {
      return;
    }
  }
}

phylo_tree parse_newick_tree(tree_stream& s) { return newick_parser(s).parse(); }

std::vector<phylo_tree> read_trees(text_pieces& text, const std::string& file, bool first_only) {
  tree_stream s(text, file);
  skip_tree_blanks(s);
  if (s.peek() == '#' && nexus_word(s)) return parse_nexus_trees(s, first_only);
  std::vector<phylo_tree> trees;
  if (s.peek() != '(' && !to_tree_line(s)) raise_failure("error: " + file + ": no tree (no line starts with '(')");
  for (;;) {
    phylo_tree t = newick_parser(s).parse();
    if (!first_only || trees.empty()) trees.push_back(std::move(t));  // else read for its errors only
    while (s.peek() == ' ' || s.peek() == '\t' || s.peek() == '\r' || s.peek() == '\n') s.get();
    if (s.peek() != '(' && !to_tree_line(s)) return trees;
  }
}

std::string plain_name(const std::string& name) {
  std::string m;
  m.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    if (const std::size_t blank = unicode_blank(name, i); blank > 0) {
      m += '_';
      i += blank;
    } else {
      m += breaks_a_name(name[i]) ? '_' : name[i];
      ++i;
    }
  }
  return m;
}

std::vector<std::string> unquoted_names(const std::vector<std::string>& names, const plain_name_check& usable) {
  std::vector<std::string> out = names;
  std::set<std::string> taken(names.begin(), names.end());
  for (std::size_t v = 0; v < out.size(); ++v) {
    if (!needs_quotes(out[v])) continue;
    std::string plain = plain_name(out[v]);
    if (needs_quotes(plain) || taken.count(plain) != 0 || (usable && !usable(v, plain))) continue;
    taken.insert(plain);
    out[v] = std::move(plain);
  }
  return out;
}

std::string newick_text(const phylo_tree& tree, const std::vector<std::string>& names,
                        const std::vector<double>& lengths, const std::vector<std::string>& comments) {
  std::string out;
  if (tree.size() == 0) return ";\n";
  // Pre-order walk with an explicit stack: a positive entry v opens node v, ~v closes it.
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const int e = stack.back();
    stack.pop_back();
    if (e >= 0) {
      const std::vector<int>& ch = tree.children[static_cast<std::size_t>(e)];
      if (!ch.empty()) {
        out += '(';
        stack.push_back(~e);
        for (std::size_t i = ch.size(); i-- > 0;) {
          stack.push_back(ch[i]);
          if (i > 0) stack.push_back(std::numeric_limits<int>::min());  // a ',' between children
        }
        continue;
      }
    } else if (e == std::numeric_limits<int>::min()) {
      out += ',';
      continue;
    } else {
      out += ')';
    }
    const std::size_t v = static_cast<std::size_t>(e >= 0 ? e : ~e);
    const std::string& label = v < names.size() ? names[v] : tree.label[v];
    const bool has_length = v < lengths.size() && !std::isnan(lengths[v]);
    append_label(out, label);
    // a lone node with neither label nor length: an empty quoted label, as ";" is no tree
    if (tree.size() == 1 && label.empty() && !has_length) out += "''";
    if (has_length) append_length(out, lengths[v]);
    if (v < comments.size() && !comments[v].empty()) out += '[' + comments[v] + ']';
  }
  out += ";\n";
  return out;
}
