// Trees for the ancestor tests, built from their nodes' parents.
#pragma once

#include <cmath>
#include <vector>

#include "phylo/phylo_tree.h"

// A tree from the parents of its nodes in pre-order (-1 for the root).
inline phylo_tree tree_of(const std::vector<int>& parents) {
  phylo_tree t;
  t.parent = parents;
  t.children.resize(parents.size());
  t.label.resize(parents.size());
  t.length.assign(parents.size(), NAN);
  for (std::size_t v = 1; v < parents.size(); ++v) t.children[static_cast<std::size_t>(parents[v])].push_back(static_cast<int>(v));
  return t;
}
