// Rooting a phylogeny on the branch above an outgroup, and phylogenies built from lineages.
#include <algorithm>
#include <cctype>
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
  rerooter(const phylo_tree& tree, const std::vector<std::size_t>& leaves) : _t(tree), _leaves(leaves) {}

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
  // A node entered from a child that holds every leaf has nothing but a chain of single
  // children above it: it is left out. The old root entered from one of its children keeps
  // its other children; with only one left it is no branching any more and its two branches
  // become one.
  void push_expanded(std::vector<step>& stack, const step& s) {
    const bool upwards = s.from >= 0 && s.from != _t.parent[at(s.node)];
    if (upwards && _leaves[at(s.from)] == _leaves[0]) return;
    if (upwards && s.node == 0) {
      const std::vector<int>& ch = _t.children[0];
      if (ch.size() == 2) {
        const int other = ch[0] == s.from ? ch[1] : ch[0];
        stack.push_back({other, 0, s.parent, s.length + _t.length[at(other)]});
        return;
      }
    }
    stack.push_back(s);
  }

  const phylo_tree& _t;
  const std::vector<std::size_t>& _leaves;  // leaves in every subtree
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

// A lineage level that names no one group but a place in another: the same name stands under
// many taxa.
bool placeholder_taxon(const std::string& taxon) {
  std::string lower(taxon);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("environmental samples") != std::string::npos || lower.find("incertae sedis") != std::string::npos ||
         lower.rfind("unclassified", 0) == 0 || lower.rfind("unidentified", 0) == 0;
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
  rerooter r(tree, leaf_count);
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

phylo_tree taxonomy_tree(const std::vector<std::string>& names, std::vector<int>* leaf_of_name,
                         std::vector<int>* unplaced) {
  // Taxa are matched by name, not by their place in a lineage: sources start their lineages at
  // different levels ("cellular organisms; ...", "Metazoa; ...") and leave different levels out.
  // Only names that stand for no one group ("environmental samples", "unclassified ...",
  // "... incertae sedis") are told apart by the taxon above them.
  std::map<std::string, int> taxon_id;
  std::vector<std::string> taxon_name;
  std::vector<std::vector<int>> lineage(names.size()), parents;
  for (std::size_t i = 0; i < names.size(); ++i) {
    int above = -1;
    for (std::string& taxon : lineage_of(names[i])) {
      std::string key = taxon;
      if (above >= 0 && placeholder_taxon(taxon)) key = std::to_string(above) + '\n' + taxon;
      auto [it, added] = taxon_id.try_emplace(std::move(key), static_cast<int>(taxon_name.size()));
      const int t = it->second;
      if (added) {
        taxon_name.push_back(std::move(taxon));
        parents.emplace_back();
      }
      if (std::find(lineage[i].begin(), lineage[i].end(), t) != lineage[i].end()) continue;
      lineage[i].push_back(t);
      if (above >= 0 && std::find(parents[at(t)].begin(), parents[at(t)].end(), above) == parents[at(t)].end())
        parents[at(t)].push_back(above);
      above = t;
    }
  }
  // Every taxon's ancestors as any lineage tells them (sorted ids).
  const std::size_t taxa = taxon_name.size();
  std::vector<std::vector<int>> ancestors(taxa);
  std::vector<char> state(taxa, 0);  // 0 new, 1 on the walk, 2 done
  for (std::size_t first = 0; first < taxa; ++first) {
    std::vector<std::pair<int, std::size_t>> walk;  // taxon, next parent to visit
    if (state[first] == 0) walk.push_back({static_cast<int>(first), 0});
    while (!walk.empty()) {
      auto& [t, k] = walk.back();
      state[at(t)] = 1;
      if (k < parents[at(t)].size()) {
        const int p = parents[at(t)][k++];
        if (state[at(p)] == 0) walk.push_back({p, 0});
        continue;
      }
      std::vector<int> all;
      for (const int p : parents[at(t)]) {
        if (state[at(p)] != 2) continue;  // a cycle of lineages that contradict each other
        all.push_back(p);
        all.insert(all.end(), ancestors[at(p)].begin(), ancestors[at(p)].end());
      }
      std::sort(all.begin(), all.end());
      all.erase(std::unique(all.begin(), all.end()), all.end());
      ancestors[at(t)] = std::move(all);
      state[at(t)] = 2;
      walk.pop_back();
    }
  }
  // the clade of every taxon: the names whose lineage holds it or a taxon below it
  std::vector<std::vector<int>> clade(taxa);
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::vector<int> all(lineage[i]);
    for (const int t : lineage[i]) all.insert(all.end(), ancestors[at(t)].begin(), ancestors[at(t)].end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (const int t : all) clade[at(t)].push_back(static_cast<int>(i));
  }
  if (unplaced) {
    // Names sharing no taxon with any other are out of place when all the others share one
    // (a lineage that lacks the common root of the batch); where the lineages start at the top
    // level the names share (phyla, say), a lone group is just one more branch at the root.
    unplaced->clear();
    std::vector<char> shares(names.size(), 0);
    for (const auto& c : clade)
      if (c.size() >= 2)
        for (const int i : c) shares[at(i)] = 1;
    const std::size_t sharing = static_cast<std::size_t>(std::count(shares.begin(), shares.end(), 1));
    const bool common_root = sharing >= 2 && std::any_of(clade.begin(), clade.end(), [&](const std::vector<int>& c) {
      return c.size() >= sharing && std::all_of(c.begin(), c.end(), [&](int i) { return shares[at(i)] != 0; });
    });
    if (common_root)
      for (std::size_t i = 0; i < names.size(); ++i)
        if (!shares[i]) unplaced->push_back(static_cast<int>(i));
  }
  // Taxa of one clade are one node, named by the deepest (the one with most ancestors). Clades
  // go in from the largest; one that crosses a clade already in is left out.
  std::vector<int> order;
  for (std::size_t t = 0; t < taxa; ++t)
    if (!clade[t].empty()) order.push_back(static_cast<int>(t));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return clade[at(a)].size() > clade[at(b)].size(); });
  std::vector<std::vector<int>> children(1);
  std::vector<std::string> label(1);
  std::vector<int> node_of(names.size(), 0), node_taxon(1, -1);
  std::map<std::vector<int>, int> node_of_clade;
  for (const int t : order) {
    const std::vector<int>& c = clade[at(t)];
    if (const auto it = node_of_clade.find(c); it != node_of_clade.end()) {
      const int v = it->second;
      if (ancestors[at(t)].size() > ancestors[at(node_taxon[at(v)])].size()) {
        node_taxon[at(v)] = t;
        label[at(v)] = taxon_name[at(t)];
      }
      continue;
    }
    const int above = node_of[at(c.front())];
    if (!std::all_of(c.begin(), c.end(), [&](int i) { return node_of[at(i)] == above; })) continue;
    const int v = static_cast<int>(label.size());
    children[at(above)].push_back(v);
    children.emplace_back();
    label.push_back(taxon_name[at(t)]);
    node_taxon.push_back(t);
    node_of_clade.emplace(c, v);
    for (const int i : c) node_of[at(i)] = v;
  }
  // children in order of first appearance: by the first name below them
  std::vector<int> first_name(label.size(), 0);
  for (const auto& [c, v] : node_of_clade) first_name[at(v)] = c.front();
  std::vector<int> leaf_node(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    leaf_node[i] = static_cast<int>(label.size());
    children[at(node_of[i])].push_back(leaf_node[i]);
    children.emplace_back();
    label.push_back(short_name(names[i]));
    first_name.push_back(static_cast<int>(i));
  }
  for (auto& ch : children)
    std::sort(ch.begin(), ch.end(), [&](int a, int b) { return first_name[at(a)] < first_name[at(b)]; });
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
