// How often a branch's operations recur in the other trees of a tree file (bootstrap replicates,
// a posterior sample).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "driver/settings.h"
#include "driver/tree_mode.h"
#include "gene_order/gene_order.h"
#include "tables/pair_result.h"

// Per branch of `first` (by child node) and operation of `results` (the first tree's branches,
// in pre-order of the children): the share of all the trees, `first` and `others`, in which
// the same operation (same type, same genes) is placed on the branch above the same clade (the
// same set of gene orders below it). Each of `others` is inferred as the run infers `first`
// (its ancestors, then the scenario of every branch), the trees spread over the run's threads;
// `progress`, when given, is called with the number of trees done (0 at the start), one call at
// a time from any of the threads.
std::vector<std::vector<double>> tree_shares(const run_tree& first, const std::vector<pair_result>& results,
                                             const std::vector<run_tree>& others, const std::vector<gene_order>& genomes,
                                             const std::vector<std::string>& nmap, const run_settings& settings,
                                             const std::function<void(std::size_t)>& progress = {});
