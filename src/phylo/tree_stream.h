// The characters of a tree text, read piece by piece, with the line and column of each; shared
// by the Newick and the Nexus reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "phylo/phylo_tree.h"

struct text_place {
  std::size_t line = 1, column = 1;
};

class tree_stream {
 public:
  tree_stream(text_pieces& pieces, const std::string& file) : _pieces(pieces), _file(file) {}

  // The next character as an unsigned char, -1 at the end of the text.
  int peek() {
    if (_at == _piece.size() && !refill()) return -1;
    return static_cast<unsigned char>(_piece[_at]);
  }
  // Takes the character peek() showed; a NUL byte ends the reading: no tree file holds one.
  char get() {
    const char c = _piece[_at];
    if (c == '\0') fail(place(), "a NUL byte: this is a binary file, not a tree");
    ++_at;
    if (c == '\n') {
      ++_line;
      _column = 1;
    } else {
      ++_column;
    }
    return c;
  }
  // Where the next character stands.
  text_place place() const { return {_line, _column}; }
  const std::string& file() const { return _file; }

  // "error: FILE, line L, column C: what".
  [[noreturn]] void fail(text_place at, const std::string& what) const;

  // Whether a '[' inside a comment opens a comment within it, as in Nexus (not in Newick, whose
  // comments may hold a lone '[').
  bool nested_comments = false;

 private:
  bool refill() {
    while (_pieces.next(_piece)) {
      _at = 0;
      if (!_piece.empty()) return true;
    }
    _piece = {};
    _at = 0;
    return false;
  }

  text_pieces& _pieces;
  const std::string& _file;
  std::string_view _piece;
  std::size_t _at = 0;
  std::size_t _line = 1, _column = 1;
};

bool is_tree_blank(int c);
// Skips blanks and [...] comments (nested ones too where the stream says so).
void skip_tree_blanks(tree_stream& s);
// The tree that starts at the stream's place (blanks and comments before it skipped), read up to
// and with its ';' (or the end of the text, when only blanks and comments were left).
phylo_tree parse_newick_tree(tree_stream& s);
// The trees of the Nexus text after its "#NEXUS": those of every TREES block, leaves renamed
// by the block's TRANSLATE table (only the first with `first_only`; the others read for their faults).
std::vector<phylo_tree> parse_nexus_trees(tree_stream& s, bool first_only);
