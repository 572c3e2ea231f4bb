// Trees of a Nexus file: the TREES blocks (TRANSLATE tables, TREE and UTREE statements); every
// other block (TAXA, DATA, FigTree's settings, ...) is skipped word by word, so that quoted
// words and [...] comments in it cannot be taken for the end of the block.
#include <cctype>
#include <map>

#include "phylo/tree_stream.h"
#include "support/failure.h"

namespace {

bool punctuation(int c) { return c == ';' || c == '=' || c == ','; }

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One word of Nexus text after blanks and comments: a punctuation mark (; = ,), a quoted word
// ('...' with '' for a quote; `quoted` tells), or the characters up to a blank, a punctuation
// mark or a comment. Empty at the end of the text.
struct nexus_word {
  std::string text;
  bool quoted = false;
  text_place at;
};

nexus_word next_word(tree_stream& s) {
  skip_tree_blanks(s);
  nexus_word w;
  w.at = s.place();
  const int c = s.peek();
  if (c < 0) return w;
  if (punctuation(c)) {
    w.text = s.get();
  } else if (c == '\'' || c == '"') {
    const char q = s.get();
    w.quoted = true;
    for (;;) {
      if (s.peek() < 0) s.fail(w.at, "quoted word never closed");
      const char d = s.get();
      if (d != q) {
        w.text += d;
      } else if (s.peek() == q) {
        w.text += s.get();
      } else {
        break;
      }
    }
  } else {
    for (int d = s.peek(); d >= 0 && !is_tree_blank(d) && !punctuation(d) && d != '['; d = s.peek()) w.text += s.get();
  }
  return w;
}

bool is(const nexus_word& w, std::string_view lower) { return !w.quoted && lowered(w.text) == lower; }

// Skips words up to and with the next ';'.
void skip_statement(tree_stream& s) {
  for (nexus_word w = next_word(s); !w.text.empty() || w.quoted; w = next_word(s))
    if (is(w, ";")) return;
}

// The TRANSLATE table after its keyword: "key label, key label, ... ;".
void read_translate(tree_stream& s, std::map<std::string, std::string>& table) {
  for (;;) {
    const nexus_word key = next_word(s);
    if (is(key, ";")) return;
    if (key.text.empty() && !key.quoted) s.fail(key.at, "the TRANSLATE table never ends with ';'");
    const nexus_word label = next_word(s);
    if ((label.text.empty() && !label.quoted) || (!label.quoted && punctuation(label.text[0])))
      s.fail(label.at, "expected the label of '" + key.text + "' in the TRANSLATE table");
    table[key.text] = label.text;
    const nexus_word sep = next_word(s);
    if (is(sep, ";")) return;
    if (!is(sep, ",")) s.fail(sep.at, "expected ',' or ';' in the TRANSLATE table");
  }
}

}  // namespace

std::vector<phylo_tree> parse_nexus_trees(tree_stream& s, bool first_only) {
  s.nested_comments = true;
  std::vector<phylo_tree> trees;
  const text_place start = s.place();
  for (nexus_word w = next_word(s); !w.text.empty() || w.quoted; w = next_word(s)) {
    if (!is(w, "begin")) {
      if (!is(w, ";")) skip_statement(s);
      continue;
    }
    const nexus_word block = next_word(s);
    const bool tree_block = is(block, "trees");
    if (!is(block, ";")) skip_statement(s);
    std::map<std::string, std::string> translate;
    for (nexus_word x = next_word(s);; x = next_word(s)) {
      if (x.text.empty() && !x.quoted) {
        if (tree_block) s.fail(x.at, "the TREES block never ends (no END;)");
        break;  // an unfinished block of something else at the end of the file
      }
      if (is(x, "end") || is(x, "endblock")) {
        skip_statement(s);
        break;
      }
      if (is(x, ";")) continue;
      if (!tree_block) {
        skip_statement(s);
      } else if (is(x, "translate")) {
        read_translate(s, translate);
      } else if (is(x, "tree") || is(x, "utree")) {
        nexus_word name = next_word(s);
        if (is(name, "*")) name = next_word(s);
        const nexus_word eq = next_word(s);
        if (!is(eq, "=")) s.fail(eq.at, "expected '=' after the name of the tree");
        phylo_tree t = parse_newick_tree(s);
        if (first_only && !trees.empty()) continue;  // read for its errors only
        if (!translate.empty()) {
          for (std::size_t v = 0; v < t.size(); ++v) {
            if (!t.is_leaf(static_cast<int>(v))) continue;
            const auto it = translate.find(t.label[v]);
            if (it != translate.end()) t.label[v] = it->second;
          }
        }
        trees.push_back(std::move(t));
      } else {
        skip_statement(s);
      }
    }
  }
  if (trees.empty()) s.fail(start, "no tree in this Nexus file (no TREE statement in a TREES block)");
  return trees;
}
