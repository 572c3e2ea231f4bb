// Throwaway stand-in of the inference until the real one lands: every inner node takes the
// gene order of its first leaf.
#include <map>

#include "ancestors/ancestors.h"

ancestor_labelling infer_ancestors(const phylo_tree& tree, const std::vector<const gene_order*>& leaf_orders,
                                   const ancestor_settings&) {
  ancestor_labelling r;
  const std::size_t n = tree.size();
  r.chosen.assign(n, 0);
  r.branch_weight.assign(n, 0);
  r.support.assign(n, 0);
  std::map<std::vector<int>, std::uint32_t> seen;
  for (std::size_t v = 0; v < n; ++v) {
    if (leaf_orders[v] == nullptr) continue;
    auto [it, added] = seen.emplace(leaf_orders[v]->genes(), static_cast<std::uint32_t>(r.orders.size()));
    if (added) r.orders.push_back(*leaf_orders[v]);
    r.chosen[v] = it->second;
  }
  for (std::size_t v = n; v-- > 0;) {
    if (!tree.is_leaf(static_cast<int>(v))) r.chosen[v] = r.chosen[static_cast<std::size_t>(tree.children[v][0])];
  }
  return r;
}
