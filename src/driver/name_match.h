// Finding the gene order a name stands for, in any form the outputs write it.
#pragma once

#include <map>
#include <string>
#include <vector>

// The gene orders of a run by the names the outputs give them: the short name (up to the first
// comma, as the per-pair output, the Newick, iTOL and tree-picture files write it), the matrix
// name (blanks, control characters, brackets, colons, semicolons, commas and quotes as '_'),
// the strict PHYLIP id of --phylip-strict (computed over the same gene orders, so for the same
// input; none when two matrix names coincide, as no matrix is written then), the matrix name
// cut to its first 100 bytes (as quicktree writes a longer one in its tree), and the table's
// name (a tab as '_'). An exact short name wins; a name that is only another form stands for
// the gene orders having it in that form.
class name_index {
 public:
  explicit name_index(const std::vector<std::string>& names);

  // The gene orders `name` stands for, in file order: those of that short name if any, else
  // those that have it as another form, else those that its matrix name names so (a name
  // whose underscores a tool wrote as blanks); empty when none.
  const std::vector<int>& find(const std::string& name) const;
  // Whether `name` is the short name of a gene order.
  bool is_short_name(const std::string& name) const { return _exact.count(name) != 0; }
  // The short name of gene order i.
  const std::string& short_name_of(int i) const { return _short[static_cast<std::size_t>(i)]; }

 private:
  std::vector<std::string> _short;
  std::map<std::string, std::vector<int>> _exact, _other;
};

// "a", "a and b", "a, b and c".
std::string listed_with_and(const std::vector<std::string>& items);
// The items joined by ", ".
std::string joined(const std::vector<std::string>& items);

struct phylo_tree;

// Matches every leaf of `tree` to one gene order of `index` and renames it to that gene order's
// short name; returns per node the gene order of a leaf, -1 for inner nodes. Throws one
// run_failure listing every problem of `what` (such as "the tree t.nwk"): leaves that name no
// gene order, several (by one short name, or by another form several have), unnamed leaves and
// several leaves of one gene order.
std::vector<int> match_leaves(phylo_tree& tree, const name_index& index, const std::string& what);
