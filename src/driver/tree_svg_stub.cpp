// Throwaway stand-in of the tree picture until the real one lands.
#include "picture/tree_svg.h"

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
