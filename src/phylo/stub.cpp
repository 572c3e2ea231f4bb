// Throwaway stand-in of the Newick reader and writer and the tree picture until the real ones land.
#include <cmath>
#include <fstream>
#include <sstream>

#include "phylo/phylo_tree.h"
#include "picture/tree_svg.h"
#include "support/failure.h"

namespace {

// One cursor, p, moves forward through t for all methods, and node() calls itself for each child,
// so the call stack mirrors the open parentheses. The text and the file name are borrowed and must
// outlive the reader.
struct reader {
  std::string_view t;
  std::size_t p = 0;
  const std::string& file;
  phylo_tree tree;

  [[noreturn]] void bad() { raise_failure("error: malformed tree in " + file + " at character " + std::to_string(p + 1)); }
  void blanks() {
    while (p < t.size() && (t[p] == ' ' || t[p] == '\n' || t[p] == '\r' || t[p] == '\t')) ++p;
  }
  // A node is appended before its children are read, so a parent's index is below its children's
  // and the root is 0: "(A,B)C;" gives C 0, A 1 and B 2. The four vectors grow together and share
  // this index.
  int node(int parent) {
    const int v = static_cast<int>(tree.size());
    tree.parent.push_back(parent);
    tree.children.emplace_back();
    tree.label.emplace_back();
    // NAN stays in place when the text gives the node no length.
    tree.length.push_back(NAN);
    blanks();
    if (p < t.size() && t[p] == '(') {
      ++p;
      for (;;) {
        const int c = node(v);
        // The vector is indexed afresh here because the recursive call appended to tree.children
        // and may have moved it; a reference taken before the call could dangle.
        tree.children[static_cast<std::size_t>(v)].push_back(c);
        blanks();
        if (p < t.size() && t[p] == ',') {
          ++p;
          continue;
        }
        if (p < t.size() && t[p] == ')') {
          ++p;
          break;
        }
        bad();
      }
    }
    blanks();
    std::string label;
    while (p < t.size() && std::string_view("(),:;[ \n\r\t").find(t[p]) == std::string_view::npos) label += t[p++];
    tree.label[static_cast<std::size_t>(v)] = label;
    blanks();
    if (p < t.size() && t[p] == ':') {
      ++p;
      std::size_t q = p;
      while (q < t.size() && std::string_view("(),:;[ \n\r\t").find(t[q]) == std::string_view::npos) ++q;
      // The characters are copied into a string because strtod needs a terminating NUL, which a
      // view into the text does not have.
      tree.length[static_cast<std::size_t>(v)] = std::strtod(std::string(t.substr(p, q - p)).c_str(), nullptr);
      p = q;
    }
    blanks();
    if (p < t.size() && t[p] == '[') {
      while (p < t.size() && t[p] != ']') ++p;
      if (p == t.size()) bad();
      ++p;
    }
    return v;
  }
};

}  // namespace

phylo_tree parse_newick(std::string_view text, const std::string& file) {
  reader r{text, 0, file, {}};
  r.blanks();
  if (r.p >= text.size() || text[r.p] != '(') r.bad();
  r.node(-1);
  r.blanks();
  if (r.p >= text.size() || text[r.p] != ';') r.bad();
  // A member of a local object is not moved implicitly on return; without the move the whole tree
  // would be copied.
  return std::move(r.tree);
}

phylo_tree read_newick_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) raise_failure("error: cannot read the tree " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  const std::size_t open = text.find('(');
  if (open == std::string::npos) raise_failure("error: no tree in " + path);
  return parse_newick(std::string_view(text).substr(open), path);
}

phylo_tree reroot_above(const phylo_tree& tree, const std::vector<int>&) { return tree; }

// Builds a star: node 0 is an unnamed root and names[i] becomes its child i + 1. A label ends
// before the first comma, and a name without one is kept whole, since find then gives npos.
phylo_tree taxonomy_tree(const std::vector<std::string>& names) {
  phylo_tree t;
  t.parent.push_back(-1);
  t.children.emplace_back();
  t.label.emplace_back();
  t.length.push_back(NAN);
  for (std::size_t i = 0; i < names.size(); ++i) {
    t.parent.push_back(0);
    t.children.emplace_back();
    t.children[0].push_back(static_cast<int>(i + 1));
    t.label.push_back(names[i].substr(0, names[i].find(',')));
    t.length.push_back(NAN);
  }
  return t;
}

namespace {
// Children are written before their parent's name, as in "(A:1,B:2)R". The vectors are indexed by
// node; an empty lengths vector leaves out all lengths, and the root, whose parent is negative,
// gets none.
void write_node(const phylo_tree& tree, int v, const std::vector<std::string>& names, const std::vector<double>& lengths,
                const std::vector<std::string>& comments, std::string& out) {
  const auto u = static_cast<std::size_t>(v);
  if (!tree.children[u].empty()) {
    out += '(';
    for (std::size_t k = 0; k < tree.children[u].size(); ++k) {
      if (k > 0) out += ',';
      write_node(tree, tree.children[u][k], names, lengths, comments, out);
    }
    out += ')';
  }
  out += names[u];
  if (!lengths.empty() && tree.parent[u] >= 0) {
    std::ostringstream l;
    // A stream's default precision applies, six significant digits: 0.12345678 is written as
    // 0.123457.
    l << lengths[u];
    out += ':' + l.str();
  }
  if (!comments[u].empty()) out += '[' + comments[u] + ']';
}
}  // namespace

std::string newick_text(const phylo_tree& tree, const std::vector<std::string>& names,
                        const std::vector<double>& lengths, const std::vector<std::string>& comments) {
  std::string out;
  write_node(tree, 0, names, lengths, comments, out);
  return out + ";\n";
}

std::string tree_svg(const phylo_tree& tree, const std::vector<std::string>& names, const std::vector<const gene_order*>&,
                     const std::vector<std::vector<std::string>>& branch_operations) {
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
  for (std::size_t v = 0; v < tree.size(); ++v) {
    s += "<text>" + names[v];
    for (const std::string& op : branch_operations[v]) s += " " + op;
    s += "</text>\n";
  }
  return s + "</svg>\n";
}
