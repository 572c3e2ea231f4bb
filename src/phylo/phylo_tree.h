// A rooted phylogeny read from Newick or built from lineages, and its Newick text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Nodes are numbered in pre-order from the root (node 0), children in the order written, so
// a node's parent always has a smaller number and every subtree is a range of numbers.
struct phylo_tree {
  std::vector<int> parent;                 // -1 for the root
  std::vector<std::vector<int>> children;  // in the order written
  std::vector<std::string> label;          // as written, unquoted; empty when the node has none
  std::vector<double> length;              // branch length above the node; NaN when none given

  std::size_t size() const { return parent.size(); }
  bool is_leaf(int v) const { return children[static_cast<std::size_t>(v)].empty(); }
};

// The first tree of a Newick text. `file` names the source in messages. A malformed tree
// throws a run_failure (status 1) naming the file and the position (line and column).
phylo_tree parse_newick(std::string_view text, const std::string& file);

// The first tree in the file at `path`: the whole file as Newick, or, in a gene-order file,
// the tree on its '(' line. A file that cannot be read or holds no tree throws a run_failure.
phylo_tree read_newick_file(const std::string& path);

// The tree rooted on the branch above the smallest clade holding every node of `leaves`
// (an outgroup). Throws a run_failure when the outgroup is the whole tree.
phylo_tree reroot_above(const phylo_tree& tree, const std::vector<int>& leaves);

// A tree built from the lineages of gene order names ("name, Phylum, Class, ..."): leaf i is
// gene order i, named by its short name; one inner node per distinct lineage prefix, labelled
// by its last taxon; multifurcating where the lineages say nothing.
phylo_tree taxonomy_tree(const std::vector<std::string>& names);

// Newick text of `tree` with `names` as node labels (quoted where needed), `lengths` as branch
// lengths (none when empty) and `comments[v]` written as "[...]" after node v when not empty;
// ends in ";\n".
std::string newick_text(const phylo_tree& tree, const std::vector<std::string>& names,
                        const std::vector<double>& lengths, const std::vector<std::string>& comments);
