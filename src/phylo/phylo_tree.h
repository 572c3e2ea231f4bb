// A rooted phylogeny read from Newick or built from lineages, and its Newick text.
#pragma once

#include <cstddef>
#include <functional>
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

// The first tree of a Newick text (whatever follows its ';' is not read; a ';' missing at the
// very end of the text is tolerated). `file` names the source in messages. A malformed tree
// throws a run_failure (status 1) naming the file and the position (line and column):
// "error: FILE, line L, column C: what is wrong".
phylo_tree parse_newick(std::string_view text, const std::string& file);

// A text handed over in pieces (the lines of a file with their '\n', say), for readers that
// never hold the whole of it.
class text_pieces {
 public:
  virtual ~text_pieces() = default;
  // The next piece; false at the end. The view stays valid until the next call.
  virtual bool next(std::string_view& piece) = 0;
};

// Every tree of a tree file's text, `file` naming it in messages. A Nexus text (its first word
// `#NEXUS`) gives the trees of its TREES blocks, leaves renamed by their TRANSLATE tables.
// Otherwise Newick: the first tree starts right away (after blanks and comments) or, in a
// gene-order file, on the first line that starts with '('; every further tree starts right
// after the ';' of one before or on a later line that starts with '('. A file that holds no
// tree, a malformed tree and a NUL byte throw a run_failure (status 1) naming the file, and the
// line and column where the tree goes wrong. With `first_only` the further trees are read
// (and their faults reported) but not kept, so memory holds one tree however many follow.
std::vector<phylo_tree> read_trees(text_pieces& text, const std::string& file, bool first_only = false);

// The tree rooted on the branch above the smallest clade holding every node of `leaves`
// (an outgroup). Throws a run_failure when the outgroup is the whole tree.
// The new root (unlabelled, no length) has two children: the clade first, then the rest, in
// which every node keeps its children in their order and a node reached from below has its old
// parent in the place of the child it was reached from. The branch above the clade is cut in
// half, one half on each side; an old root left with one child is dropped and its two branches
// become one (lengths added), and nodes left without a leaf below them (a chain of single
// children above the clade) are dropped. Labels stay with their nodes. A tree already rooted on that
// branch is returned as it is. A tree written unrooted (three or more children at its root)
// may be rooted on any branch: an outgroup spread over several of the root's children is the
// tree without its largest subtree holding none of the outgroup (the first such in pre-order
// on a tie), and the root goes on the branch above that subtree.
phylo_tree reroot_above(const phylo_tree& tree, const std::vector<int>& leaves);

// A tree built from the lineages of gene order names ("name, Phylum, Class, ..."; ';' separates
// taxa too, as in a GenBank record's lineage): gene order i is a leaf named by its short name
// (its node in `*leaf_of_name`, when given); one inner node per clade of taxa, a taxon's clade
// being the names whose lineage holds it or a taxon that some lineage puts below it, so
// lineages that start at different levels or leave levels out meet at the taxa they share (a
// name that stands for no one group, such as "environmental samples", "unclassified ..." or
// "... incertae sedis", is one taxon per taxon above it);
// children in order of first appearance; multifurcating where the lineages say nothing; names
// without a lineage hang at the root. Taxa of the same clade are one node labelled by the deepest;
// a level with only one child is left out (its child takes its place), so every inner node
// branches and the root is the deepest level all names share (unlabelled when they share none).
// A clade that crosses a larger one is left out. `*unplaced`, when given, receives the names
// whose lineage shares no taxon with any other (they hang at the root) when all the others
// share one taxon; otherwise none.
phylo_tree taxonomy_tree(const std::vector<std::string>& names, std::vector<int>* leaf_of_name = nullptr,
                         std::vector<int>* unplaced = nullptr);

// Newick text of `tree` with `names` as node labels (quoted where needed; `tree.label` when
// `names` is empty), `lengths` as branch
// lengths (none when empty) and `comments[v]` written as "[...]" after node v when not empty;
// ends in ";\n".
std::string newick_text(const phylo_tree& tree, const std::vector<std::string>& names,
                        const std::vector<double>& lengths, const std::vector<std::string>& comments);

// A name with every character that breaks a leaf name in some reader written as '_': blanks,
// ( ) [ ] : ; , quotes, control characters and UTF-8 white space (no-break and typographic
// spaces, line separators; each one '_'). The matrix name of the distance matrix.
std::string plain_name(const std::string& name);

// Whether node `v` may be written under the plain form `plain` of its name.
using plain_name_check = std::function<bool(std::size_t v, const std::string& plain)>;

// `names` for a Newick file that every reader takes alike: a name that would need quotes (the
// quoting readers differ on) is written as its plain_name, unless that is another name, still
// needs quotes, or `usable` (when given) refuses it (then it stays, to be quoted).
std::vector<std::string> unquoted_names(const std::vector<std::string>& names, const plain_name_check& usable = {});
