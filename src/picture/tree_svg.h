// The picture of a phylogeny with its ancestral gene orders and the operations on its branches.
#pragma once

#include <string>
#include <vector>

#include "gene_order/gene_order.h"
#include "phylo/phylo_tree.h"

// One standalone SVG document: the rooted tree drawn left to right, every node with its name
// (`names`), every branch labelled with the operations on it (`branch_operations[v]` for the
// branch above node v, one short text per operation such as "T trnI trnM"), and the gene order
// of every node (`orders[v]`) drawn as a strip of genes coloured by kind. Large trees are
// shortened: clades whose gene orders are all identical are drawn as one collapsed leaf, and
// long operation lists are cut sensibly.
std::string tree_svg(const phylo_tree& tree, const std::vector<std::string>& names,
                     const std::vector<const gene_order*>& orders,
                     const std::vector<std::vector<std::string>>& branch_operations);
