// Datasets for the iTOL tree viewer, for the tree of --tree-out: every node's gene order as
// protein-domain shapes, and the operations of every branch as text on it.
#pragma once

#include <string>
#include <vector>

#include "gene_order/gene_order.h"

// A kind of gene as the dataset's legend shows it: its colour and what it stands for.
struct itol_gene_kind {
  std::string colour;  // "#9ecae1"
  std::string label;   // "protein-coding"
};

// A DATASET_DOMAINS file (tab-separated): one row per node, its name as the tree file writes
// it (`names[v]`), the gene order `*orders[v]` as shapes of equal width in its order, a forward
// gene pointing right (PR), an inverted one left (PL), coloured by `kinds[kind_of[g]]` for
// gene number g (1..) and labelled by its name; a legend of the kinds. A tab or '|' in a gene name is written as '_'.
std::string itol_domains(const std::vector<std::string>& names, const std::vector<const gene_order*>& orders,
                         const std::vector<std::string>& gene_names, const std::vector<unsigned>& kind_of,
                         const std::vector<itol_gene_kind>& kinds);

// A DATASET_TEXT file (tab-separated): for every node v whose branch has operations
// (`labels[v]` not empty), a row that writes them, joined by "; ", in the middle of the branch
// above v. Tabs in the labels are written as blanks.
std::string itol_branch_texts(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& labels);
