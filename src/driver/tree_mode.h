// Tree mode: ancestral gene orders on a phylogeny and the scenario of every branch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ancestors/ancestors.h"
#include "driver/settings.h"
#include "gene_order/gene_order.h"
#include "phylo/phylo_tree.h"

// The tree of the run (--tree, rooted by --root) with its leaves matched to gene orders.
struct run_tree {
  phylo_tree tree;
  std::vector<int> order_of;       // per node: the gene order of a leaf, -1 for inner nodes
  std::vector<std::string> names;  // per node: leaves their label, inner nodes a usable label or N1, N2, ...
};

// Reads and roots the tree and matches its leaves to `names` (by short name or any other name the
// outputs write: name_index), each leaf then labelled by its gene order's short name. Throws a
// run_failure for a malformed tree, leaves that name no gene order or several, repeated or
// unnamed leaves, and --root names that are no leaf. Notes on standard error (`notes`) that the
// tree is unrooted and how many gene orders are no leaf. With `more_trees`, the further trees of
// the file are prepared alike into it.
run_tree prepare_tree(const run_settings& settings, const std::vector<std::string>& names, std::string& notes,
                      std::vector<run_tree>* more_trees = nullptr);

// The names of the nodes: leaves keep their label; an inner node its label when it is a usable
// name (not empty, not a number, which is a support value, without commas, control characters or
// surrounding blanks, on no other node), otherwise the first of N1, N2, ... no node has.
std::vector<std::string> node_names(const phylo_tree& tree);

// A tree's ancestors inferred and its branches ready for the pair loop.
struct inferred_tree {
  // in the file's gene numbering; its scenarios (the branches' final ones) read the orders as
  // they are shown
  ancestor_labelling lab;
  // lab.orders as the inference numbered them (genes by name), for computing more scenarios
  std::vector<gene_order> inferred_orders;
  std::unique_ptr<std::vector<std::string>> inferred_names;  // their name table
  rename_map to_file;  // per gene of that numbering its number in the file's
  std::vector<gene_order> node_orders;                          // per node: leaves their own
  std::vector<std::pair<std::uint32_t, std::uint32_t>> branches;  // parent -> child, children in pre-order
};

// The inference of the run, for the tree of the run and every further tree of a tree file
// alike: the leaves numbered by gene name and read from gene 1 (nothing depends on the gene the
// file starts with), the ancestors of any gene content, the labelling in the file's numbering.
// `progress` may be empty.
inferred_tree infer_tree(const run_tree& rt, const std::vector<gene_order>& genomes, const std::vector<std::string>& nmap,
                         const run_settings& settings, unsigned threads,
                         const std::function<void(ancestor_stage, unsigned)>& progress);

// The tree mode run: the branches on standard output in the mode's format and the tree outputs.
// Returns the exit status.
int run_tree_mode(const std::vector<gene_order>& genomes, const std::vector<std::string>& names,
                  const std::vector<std::string>& nmap, const run_settings& settings);
