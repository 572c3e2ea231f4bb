// Fuzz target: the Newick reader on arbitrary bytes. Malformed text may only end in a
// run_failure naming the position; a tree read must be numbered in pre-order, read back the
// same from the text the writer makes of it, and keep its leaves when rooted above one of them.
// The lines of the input, taken as gene order names, make a lineage tree: in pre-order, every
// inner node branching, every name on a leaf of its own. The same bytes as a tree file (Newick
// trees or Nexus), handed over in pieces cut anywhere, give the same trees or the same message
// as in one piece.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "gene_order/gene_order.h"
#include "phylo/phylo_tree.h"
#include "support/failure.h"

namespace {

// The text in pieces of `size` bytes (all of it at once when 0).
class cut_pieces : public text_pieces {
 public:
  cut_pieces(std::string_view text, std::size_t size) : _text(text), _size(size == 0 ? text.size() + 1 : size) {}
  bool next(std::string_view& piece) override {
    if (_at >= _text.size()) return false;
    piece = _text.substr(_at, _size);
    _at += piece.size();
    return true;
  }

 private:
  std::string_view _text;
  std::size_t _size, _at = 0;
};

// The trees of the text as read_trees reads them from pieces of `size` bytes, or its message.
std::string tree_file_reading(const std::string& text, std::size_t size);

bool same_tree(const phylo_tree& a, const phylo_tree& b) {
  if (a.parent != b.parent || a.children != b.children || a.label != b.label) return false;
  for (std::size_t v = 0; v < a.size(); ++v)
    if (!(a.length[v] == b.length[v] || (std::isnan(a.length[v]) && std::isnan(b.length[v])))) return false;
  return true;
}

void check_shape(const phylo_tree& t) {
  if (t.size() == 0 || t.parent[0] != -1) fuzz::fail("no root");
  if (t.children.size() != t.size() || t.label.size() != t.size() || t.length.size() != t.size())
    fuzz::fail("arrays of different sizes");
  // pre-order: every node's children follow it, each right after its previous sibling's subtree
  std::vector<std::size_t> end(t.size());
  for (std::size_t v = t.size(); v-- > 0;) {
    end[v] = v + 1;
    for (const int c : t.children[v]) {
      if (c <= static_cast<int>(v) || static_cast<std::size_t>(c) >= t.size() || t.parent[static_cast<std::size_t>(c)] != static_cast<int>(v))
        fuzz::fail("child numbering");
      end[v] = std::max(end[v], end[static_cast<std::size_t>(c)]);
    }
    std::size_t next = v + 1;
    for (const int c : t.children[v]) {
      if (static_cast<std::size_t>(c) != next) fuzz::fail("not in pre-order");
      next = end[static_cast<std::size_t>(c)];
    }
  }
}

void check_lineage_tree(const std::string& text) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i <= text.size();) {
    const std::size_t e = std::min(text.find('\n', i), text.size());
    names.push_back(text.substr(i, e - i));
    i = e + 1;
  }
  std::vector<int> leaf;
  const phylo_tree t = taxonomy_tree(names, &leaf);
  check_shape(t);
  if (leaf.size() != names.size()) fuzz::fail("a leaf per name");
  std::vector<char> taken(t.size(), 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto v = static_cast<std::size_t>(leaf[i]);
    if (v >= t.size() || !t.is_leaf(leaf[i]) || taken[v]++ || t.label[v] != short_name(names[i])) fuzz::fail("leaf of a name");
  }
  for (std::size_t v = 0; v < t.size(); ++v)
    if (t.children[v].size() == 1) fuzz::fail("inner node with one child");
}

std::string tree_file_reading(const std::string& text, std::size_t size) {
  cut_pieces pieces(text, size);
  try {
    std::string s;
    for (const phylo_tree& t : read_trees(pieces, "fuzz.nwk")) {
      check_shape(t);
      s += newick_text(t, {}, t.length, {});
    }
    return s;
  } catch (const run_failure& f) {
    const std::string& m = f.text().pieces.at(0).text;
    if (m.rfind("error: fuzz.nwk", 0) != 0) fuzz::fail("tree file message");
    return m;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check_lineage_tree(text);
  if (tree_file_reading(text, 0) != tree_file_reading(text, 1 + size % 7)) fuzz::fail("pieces read differently");
  phylo_tree t;
  try {
    t = parse_newick(text, "fuzz.nwk");
  } catch (const run_failure& f) {
    const std::string& m = f.text().pieces.at(0).text;
    if (m.rfind("error: fuzz.nwk, line ", 0) != 0 || m.find(", column ") == std::string::npos) fuzz::fail("message");
    return 0;
  }
  check_shape(t);
  if (!same_tree(parse_newick(newick_text(t, {}, t.length, {}), "again"), t)) fuzz::fail("written and read back");
  std::size_t leaves = 0;
  int last_leaf = 0;
  for (std::size_t v = 0; v < t.size(); ++v)
    if (t.is_leaf(static_cast<int>(v))) ++leaves, last_leaf = static_cast<int>(v);
  try {
    const phylo_tree r = reroot_above(t, {last_leaf});
    check_shape(r);
    std::size_t rooted_leaves = 0;
    for (std::size_t v = 0; v < r.size(); ++v) rooted_leaves += r.is_leaf(static_cast<int>(v));
    if (rooted_leaves != leaves) fuzz::fail("rooting changed the leaves");
  } catch (const run_failure&) {
    // an outgroup that is the whole tree
  }
  return 0;
}
