// Rooting a phylogeny on the branch above an outgroup, and phylogenies built from lineages.
#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "gene_order/gene_order.h"
#include "phylo/phylo_tree.h"
#include "support/failure.h"

namespace {

constexpr double no_length = std::numeric_limits<double>::quiet_NaN();

std::size_t at(int v) { return static_cast<std::size_t>(v); }

// One node still to be written by the rerooting walk: the old node `node`, entered from its old
// neighbour `from` (its old parent when walking down, one of its old children when walking up
// towards the old root), hung below the new node `parent` by a branch of `length`.
struct step {
  int node, from, parent;
  double length;
};

class rerooter {
 public:
  explicit rerooter(const phylo_tree& tree) : _t(tree) {}

  // The tree with a new root of two children: the walks from `first` and `second`.
  phylo_tree build(step first, step second) {
    _out.parent.push_back(-1);
    _out.children.emplace_back();
    _out.label.emplace_back();
    _out.length.push_back(no_length);
    std::vector<step> stack;
    second.parent = first.parent = 0;
    push_expanded(stack, second);
    push_expanded(stack, first);
    while (!stack.empty()) {
      const step s = stack.back();
      stack.pop_back();
      const int v = static_cast<int>(_out.parent.size());
      _out.parent.push_back(s.parent);
      _out.children[at(s.parent)].push_back(v);
      _out.children.emplace_back();
      _out.label.push_back(_t.label[at(s.node)]);
      _out.length.push_back(s.length);
      // the node's new children: walking down its old ones; walking up the old ones but the one
      // it was entered from, whose place its old parent takes
      const std::vector<int>& ch = _t.children[at(s.node)];
      const int up = _t.parent[at(s.node)];
      std::vector<step> next;
      for (const int c : ch) {
        if (c != s.from || s.from == up) {
          next.push_back({c, s.node, v, _t.length[at(c)]});
        } else if (up >= 0) {
          next.push_back({up, s.node, v, _t.length[at(s.node)]});
        }
      }
      for (std::size_t i = next.size(); i-- > 0;) push_expanded(stack, next[i]);
    }
    return std::move(_out);
  }

 private:
  // The old root entered from one of its children keeps its other children; with only one
  // left it is no branching any more and its two branches become one.
  void push_expanded(std::vector<step>& stack, const step& s) {
    if (s.node == 0 && s.from >= 0) {
      const std::vector<int>& ch = _t.children[0];
      if (ch.size() == 1) return;
      if (ch.size() == 2) {
        const int other = ch[0] == s.from ? ch[1] : ch[0];
        stack.push_back({other, 0, s.parent, s.length + _t.length[at(other)]});
        return;
      }
    }
    stack.push_back(s);
  }

  const phylo_tree& _t;
  phylo_tree _out;
};

std::vector<std::string> lineage_of(const std::string& name) {
  std::vector<std::string> taxa;
  std::size_t i = name.find(',');
  if (i == std::string::npos) return taxa;
  ++i;
  while (i <= name.size()) {
    std::size_t e = name.find_first_of(",;", i);
    if (e == std::string::npos) e = name.size();
    std::size_t b = i;
    std::size_t f = e;
    while (b < f && (name[b] == ' ' || name[b] == '\t')) ++b;
    while (f > b && (name[f - 1] == ' ' || name[f - 1] == '\t' || name[f - 1] == '.')) --f;
    if (f > b) taxa.push_back(name.substr(b, f - b));
    i = e + 1;
  }
  return taxa;
}

}  // namespace

phylo_tree reroot_above(const phylo_tree& tree, const std::vector<int>& leaves) {
  if (leaves.empty()) raise_failure("error: the outgroup holds no leaf");
  const std::size_t n = tree.size();
  // leaves and outgroup nodes in every subtree; children come after their parent
  std::vector<std::size_t> leaf_count(n, 0), marked(n, 0);
  for (const int v : leaves) marked[at(v)] = 1;
  for (std::size_t v = n; v-- > 0;) {
    if (tree.children[v].empty()) leaf_count[v] = 1;
    if (v > 0) {
      leaf_count[at(tree.parent[v])] += leaf_count[v];
      marked[at(tree.parent[v])] += marked[v];
    }
  }
  // the smallest clade holding them: nodes are numbered in pre-order, so of two different nodes
  // the larger is never an ancestor of the smaller
  int clade = leaves.front();
  for (const int v : leaves) {
    int a = clade, b = v;
    while (a != b) (a > b ? a : b) = tree.parent[at(a > b ? a : b)];
    clade = a;
  }
  auto whole_tree = [&] {
    std::string which;
    for (const int v : leaves) which += (which.empty() ? "" : ", ") + tree.label[at(v)];
    raise_failure("error: the smallest clade holding the outgroup (" + which + ") is the whole tree");
  };
  rerooter r(tree);
  if (clade != 0) {
    if (leaf_count[at(clade)] == leaf_count[0]) whole_tree();
    const int p = tree.parent[at(clade)];
    // already rooted on that branch
    if (p == 0 && tree.children[0].size() == 2) return tree;
    const double half = tree.length[at(clade)] / 2;
    return r.build({clade, p, 0, half}, {p, clade, 0, half});
  }
  // Written unrooted (three or more branches at the top), the tree may be rooted on any
  // branch, so the outgroup may spread over several of the top's branches: the smallest clade
  // holding it is then everything but the largest subtree free of it.
  if (tree.children[0].size() < 3) whole_tree();
  int free_subtree = -1;
  for (std::size_t v = 1; v < n; ++v)
    if (marked[v] == 0 && (free_subtree < 0 || leaf_count[v] > leaf_count[at(free_subtree)]))
      free_subtree = static_cast<int>(v);
  if (free_subtree < 0) whole_tree();
  const int p = tree.parent[at(free_subtree)];
  const double half = tree.length[at(free_subtree)] / 2;
  return r.build({p, free_subtree, 0, half}, {free_subtree, p, 0, half});
}

phylo_tree taxonomy_tree(const std::vector<std::string>& names, std::vector<int>* leaf_of_name) {
  // the trie of lineages, children in order of first appearance; node 0 the root
  std::vector<std::vector<int>> children(1);
  std::vector<std::string> label(1);
  std::map<std::pair<int, std::string>, int> taxon_node;
  std::vector<int> leaf_node(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    int v = 0;
    for (std::string& taxon : lineage_of(names[i])) {
      auto [it, added] = taxon_node.try_emplace({v, taxon}, static_cast<int>(label.size()));
      if (added) {
        children[at(v)].push_back(it->second);
        children.emplace_back();
        label.push_back(std::move(taxon));
      }
      v = it->second;
    }
    leaf_node[i] = static_cast<int>(label.size());
    children[at(v)].push_back(leaf_node[i]);
    children.emplace_back();
    label.push_back(short_name(names[i]));
  }
  // A node with one child stands for the same ancestor as its child: it is left out, so the
  // clade is named by its deepest taxon and a lone leaf hangs where its group would.
  auto skip_single = [&](int v) {
    while (children[at(v)].size() == 1) v = children[at(v)][0];
    return v;
  };
  phylo_tree t;
  std::vector<int> new_index(label.size(), -1);
  std::vector<std::pair<int, int>> stack{{skip_single(0), -1}};
  while (!stack.empty()) {
    const auto [v, parent] = stack.back();
    stack.pop_back();
    const int w = static_cast<int>(t.parent.size());
    new_index[at(v)] = w;
    t.parent.push_back(parent);
    if (parent >= 0) t.children[at(parent)].push_back(w);
    t.children.emplace_back();
    t.label.push_back(label[at(v)]);
    t.length.push_back(no_length);
    for (std::size_t k = children[at(v)].size(); k-- > 0;) stack.push_back({skip_single(children[at(v)][k]), w});
  }
  if (leaf_of_name) {
    leaf_of_name->resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) (*leaf_of_name)[i] = new_index[at(leaf_node[i])];
  }
  return t;
}
