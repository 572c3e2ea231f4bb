// Ancestral gene content: which genes every inner node holds, by small parsimony on each gene's
// presence, a gain priced above a loss.
#pragma once

#include <vector>

#include "gene_order/gene_order.h"
#include "phylo/phylo_tree.h"

// Per node the genes it holds (ascending absolute numbers): leaves their own; every inner node
// by a Sankoff labelling of each gene's presence in which a loss costs `loss` and a gain `gain`
// on a branch. Ties: the root holds the gene, a child takes its parent's state. The result
// depends only on the tree and the leaves' contents.
std::vector<gene_set> ancestral_content(const phylo_tree& tree, const std::vector<const gene_order*>& leaf_orders,
                                        double loss, double gain);

// The content changes of a labelling counted one per gene per branch (its tree's parsimony
// length on presence).
unsigned content_changes(const phylo_tree& tree, const std::vector<gene_set>& content);

// `g` turned into an order of exactly the genes `content`: the genes content lacks removed, and
// each gene g lacks placed next to the gene before it in the first of `refs` that holds it (on
// the strand g reads that gene), so that runs of such genes stay together as they stand there.
std::vector<int> projected_order(const std::vector<int>& g, const gene_set& content,
                                 const std::vector<const std::vector<int>*>& refs, bool circular);
