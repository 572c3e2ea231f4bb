// The data of the tree report (`--report`), gathered from what tree mode has computed.
#pragma once

#include <string>
#include <vector>

#include "driver/settings.h"
#include "gene_order/gene_order.h"
#include "operations/operation.h"
#include "phylo/phylo_tree.h"
#include "report/tree_report.h"
#include "methods/content_change.h"
#include "tables/pair_result.h"

// `results[v - 1]` is the branch above node v with its operations listed, `support[v][k]` the
// support of its k-th operation (as --events gives it), `node_support[v]` an inner node's.
// A branch's steps (the gene orders its scenario passes through) come from
// `final_scenarios[v - 1]`, the scenario the run printed for it (with the orders as it reads
// them), when given; otherwise its
// scenario is computed once more by the run's method, which needs the parent and the child to
// have one gene content, and a scenario that comes out otherwise than listed (an exact search
// cut by time) or a branch that loses or gains genes is shown without its steps.
// `shares[v][k]`, when given, is the k-th operation's share of the `tree_count` trees of the
// file (the events' `trees` column).
report_data tree_report_input(const phylo_tree& tree, const std::vector<std::string>& names,
                              const std::vector<gene_order>& node_orders, const std::vector<pair_result>& results,
                              const std::vector<std::vector<double>>& support, const std::vector<double>& node_support,
                              const run_settings& settings, const std::vector<std::vector<double>>* shares = nullptr,
                              unsigned tree_count = 1, const std::vector<const read_scenario*>& final_scenarios = {});
