// Reading and writing Newick text.
//
// The reader takes what real tree files hold: multifurcations, branch lengths, support values
// or names on inner nodes, quoted labels ('...' with '' for a quote, "..." with "" likewise),
// [...] comments anywhere between tokens (NHX ones included, all skipped), any white space and
// line ends between tokens. Unquoted labels are kept exactly as written (underscores stay
// underscores, as gene order names hold them) and may hold inner blanks (trailing ones are
// dropped); they end at a line end or at one of ( ) [ ] : ; ,. Only the first tree is read:
// whatever follows its ';' is left alone, and a ';' missing at the very end of the text (only
// blanks and comments after the tree) is tolerated. The parser keeps its own stack, so a deep
// tree (a caterpillar of many thousands of leaves) needs no deep recursion.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "phylo/phylo_tree.h"
#include "support/failure.h"

namespace {

constexpr double no_length = std::numeric_limits<double>::quiet_NaN();

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Characters that end an unquoted label or a branch length.
bool ends_token(char c) {
  return c == '(' || c == ')' || c == '[' || c == ']' || c == ':' || c == ';' || c == ',' || c == '\n' || c == '\r';
}

class newick_parser {
 public:
  newick_parser(std::string_view text, std::size_t start, const std::string& file)
      : _text(text), _pos(start), _file(file) {}

  phylo_tree parse() {
    skip_blanks();
    if (_pos >= _text.size()) fail(_pos, "no tree");
    if (_text[_pos] == ';') fail(_pos, "no tree before ';'");
    // the nodes whose ')' is still to come, innermost last
    std::vector<int> open;
    begin_node(open);
    for (;;) {
      skip_blanks();
      if (_pos >= _text.size()) {
        if (!open.empty()) fail(_pos, "missing ')': the text ends inside the tree");
        break;  // a final ';' left out
      }
      const char c = _text[_pos];
      if (c == ',') {
        if (open.empty()) fail(_pos, "',' outside the parentheses");
        ++_pos;
        begin_node(open);
      } else if (c == ')') {
        if (open.empty()) fail(_pos, "')' without a matching '('");
        ++_pos;
        const int v = open.back();
        open.pop_back();
        read_label_and_length(v);
      } else if (c == ';') {
        if (!open.empty()) fail(_pos, "missing ')' before ';'");
        break;
      } else {
        fail(_pos, std::string("expected ',', ')' or ';' but found ") + shown(c));
      }
    }
    return std::move(_tree);
  }

 private:
  [[noreturn]] void fail(std::size_t at, const std::string& what) const {
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < at && i < _text.size(); ++i)
      if (_text[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    raise_failure("error: " + _file + ", line " + std::to_string(line) + ", column " +
                  std::to_string(at - line_start + 1) + ": " + what);
  }

  static std::string shown(char c) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "a control character";
    return std::string("'") + c + "'";
  }

  // Skips blanks and [...] comments.
  void skip_blanks() {
    while (_pos < _text.size()) {
      const char c = _text[_pos];
      if (is_blank(c)) {
        ++_pos;
      } else if (c == '[') {
        const std::size_t close = _text.find(']', _pos + 1);
        if (close == std::string_view::npos) fail(_pos, "comment '[' never closed by ']'");
        _pos = close + 1;
      } else {
        return;
      }
    }
  }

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
      skip_blanks();
      const int v = new_node(open.empty() ? -1 : open.back());
      if (_pos < _text.size() && _text[_pos] == '(') {
        ++_pos;
        open.push_back(v);
        continue;
      }
      read_label_and_length(v);
      return;
    }
  }

  void read_label_and_length(int v) {
    skip_blanks();
    std::string& label = _tree.label[static_cast<std::size_t>(v)];
    if (_pos < _text.size() && (_text[_pos] == '\'' || _text[_pos] == '"')) {
      label = quoted();
    } else {
      const std::size_t b = _pos;
      while (_pos < _text.size() && !ends_token(_text[_pos])) ++_pos;
      std::size_t e = _pos;
      while (e > b && is_blank(_text[e - 1])) --e;
      label.assign(_text.substr(b, e - b));
    }
    skip_blanks();
    if (_pos < _text.size() && _text[_pos] == ':') {
      const std::size_t colon = _pos++;
      skip_blanks();
      const std::size_t b = _pos;
      while (_pos < _text.size() && !ends_token(_text[_pos]) && !is_blank(_text[_pos])) ++_pos;
      if (_pos == b) fail(colon, "missing branch length after ':'");
      const std::string_view token = _text.substr(b, _pos - b);
      double x = 0;
      const char* first = token.data();
      const char* last = first + token.size();
      if (*first == '+' && token.size() > 1) ++first;  // from_chars takes no leading '+'
      const auto [end, ec] = std::from_chars(first, last, x);
      if (ec != std::errc() || end != last || !std::isfinite(x))
        fail(b, "bad branch length '" + std::string(token) + "'");
      _tree.length[static_cast<std::size_t>(v)] = x;
    }
  }

  // A label in quotes; a doubled quote inside stands for one.
  std::string quoted() {
    const char q = _text[_pos];
    const std::size_t start = _pos++;
    std::string s;
    for (;;) {
      if (_pos >= _text.size()) fail(start, "quoted label never closed");
      const char c = _text[_pos++];
      if (c != q) {
        s += c;
      } else if (_pos < _text.size() && _text[_pos] == q) {
        s += q;
        ++_pos;
      } else {
        break;
      }
    }
    const std::size_t after = _pos;
    skip_blanks();
    if (_pos < _text.size() && !ends_token(_text[_pos]))
      fail(after, "text after the closing quote of a label");
    return s;
  }

  std::string_view _text;
  std::size_t _pos;
  const std::string& _file;
  phylo_tree _tree;
};

std::size_t after_byte_order_mark(std::string_view text) { return text.starts_with("\xEF\xBB\xBF") ? 3 : 0; }

// Where the tree of a file begins: right away (after blanks and comments) for a Newick file,
// else at the first line that starts with '(' (a gene order file holds its tree there).
// npos when no line starts with '('.
std::size_t tree_start(std::string_view text) {
  std::size_t i = after_byte_order_mark(text);
  for (;;) {
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i < text.size() && text[i] == '[') {
      const std::size_t close = text.find(']', i);
      if (close == std::string_view::npos) break;
      i = close + 1;
      continue;
    }
    if (i < text.size() && text[i] == '(') return i;
    break;
  }
  for (std::size_t line = 0; line < text.size();) {
    std::size_t i = line;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '(') return i;
    const std::size_t nl = text.find('\n', line);
    if (nl == std::string_view::npos) break;
    line = nl + 1;
  }
  return std::string_view::npos;
}

bool needs_quotes(const std::string& s) {
  for (const char c : s)
    if (is_blank(c) || ends_token(c) || c == '\'' || c == '"' || static_cast<unsigned char>(c) < 0x20) return true;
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
  return newick_parser(text, after_byte_order_mark(text), file).parse();
}

phylo_tree read_newick_file(const std::string& path) {
  std::error_code ec;
  std::ifstream in;
  if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
  if (!in.is_open()) raise_failure("error: cannot read the tree file " + path);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) raise_failure("error: cannot read the tree file " + path);
  const std::string text = buffer.str();
  const std::size_t start = tree_start(text);
  if (start == std::string_view::npos) raise_failure("error: " + path + ": no tree (no line starts with '(')");
  return newick_parser(text, start, path).parse();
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
    append_label(out, v < names.size() ? names[v] : tree.label[v]);
    if (v < lengths.size() && !std::isnan(lengths[v])) append_length(out, lengths[v]);
    if (v < comments.size() && !comments[v].empty()) out += '[' + comments[v] + ']';
  }
  out += ";\n";
  return out;
}
