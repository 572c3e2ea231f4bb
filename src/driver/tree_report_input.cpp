#include "driver/tree_report_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "exact/exact.h"
#include "methods/weighted.h"
#include "operations/basic.h"
#include "operations/steps.h"
#include "tables/counts.h"

namespace {

std::string weight_text(float w) {
  std::ostringstream s;
  s << w;
  return s.str();
}

// The steps `scen` takes from `src`, each with its operation's genes and the order after it;
// none unless they end at `tgt`.
std::vector<report_step> steps_of(const operation& scen, const gene_order& src, const gene_order& tgt) {
  std::vector<report_step> out;
  for (const scenario_step& step : flatten_scenario(scen, src)) {
    report_step r;
    r.type = step.op->type() == INDEL ? (static_cast<const indel&>(*step.op).is_deletion() ? "deletion" : "insertion")
                                      : step.op->type_name(0);
    for (const int g : moved_genes(*step.op)) r.genes.push_back(std::abs(g));
    r.after = step.after.genes();
    out.push_back(std::move(r));
  }
  if (!out.empty() && out.back().after != tgt.genes()) return {};
  return out;
}

// Steps of a scenario that reads circular orders from elsewhere, read as the nodes' orders are
// shown: each from the parent's first gene (the child's where it lacks that gene), the last one
// the child's order itself.
void as_shown(std::vector<report_step>& steps, const gene_order& src, const gene_order& tgt) {
  if (steps.empty() || src.size() == 0) return;
  gene_order g = src;
  for (report_step& step : steps) {
    g.genes() = step.after;
    const bool held = std::any_of(g.genes().begin(), g.genes().end(), [&](int x) { return std::abs(x) == std::abs(src[0]); });
    if (held) {
      g.normalize(src[0]);
    } else if (tgt.size() > 0) {
      g.normalize(tgt[0]);
    }
    step.after = g.genes();
  }
  steps.back().after = tgt.genes();
}

bool same_gene_content(const gene_order& a, const gene_order& b) {
  std::vector<int> x, y;
  for (const int g : a.genes()) x.push_back(std::abs(g));
  for (const int g : b.genes()) y.push_back(std::abs(g));
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return x == y;
}

// The scenario from `src` to `tgt` computed once more by the run's method, as its steps, when
// it lists the operations `listed`; else none. The methods need equal gene content: a branch
// that loses or gains genes gets no steps here (its final scenario has them).
std::vector<report_step> recomputed_steps(const gene_order& src, const gene_order& tgt,
                                          const std::vector<operation_entry>& listed, const run_settings& s,
                                          weighted_workspace& weighted, exact_workspace& exact) {
  if (!same_gene_content(src, tgt)) return {};
  std::optional<weighted_scenario> approx;
  exact_result ex;
  if (s.exact) {
    ex = exact_scenario(src, tgt, &s.weights, s.exact_limit, exact::default_budget, s.exact_seconds, exact);
  } else {
    approx.emplace(src, tgt, &s.weights, weighted);
  }
  const operation& scen = s.exact ? *ex.scenario : static_cast<const operation&>(*approx);
  std::vector<operation_entry> again;
  list_operations(scen, &s.weights, again);
  bool same = again.size() == listed.size();
  for (std::size_t k = 0; same && k < again.size(); ++k) same = again[k].type == listed[k].type && again[k].genes == listed[k].genes;
  if (!same) return {};
  return steps_of(scen, src, tgt);
}

}  // namespace

report_data tree_report_input(const phylo_tree& tree, const std::vector<std::string>& names,
                              const std::vector<gene_order>& node_orders, const std::vector<pair_result>& results,
                              const std::vector<std::vector<double>>& support, const std::vector<double>& node_support,
                              const run_settings& settings, const std::vector<std::vector<double>>* shares,
                              unsigned tree_count, const std::vector<const read_scenario*>& final_scenarios) {
  const std::size_t n = tree.size();
  report_data d;
  d.title = "Phylogeny with ancestral gene orders";
  d.facts.push_back(std::string(settings.exact ? "exact scenarios" : "weighted method") + " \xC2\xB7 weights I " +
                    weight_text(settings.weights.inversion) + ", T " + weight_text(settings.weights.transposition) +
                    ", iT " + weight_text(settings.weights.inverse_transposition) + ", TDRL " +
                    weight_text(settings.weights.tdrl));
  d.facts.push_back(settings.tree == "taxonomy" ? "the tree of the lineages" : "the tree " + settings.tree);
  d.trees = tree_count;
  d.parent = tree.parent;
  d.names = names;
  d.length = tree.length;
  if (n > 0 && node_orders[0].gene_names() != nullptr) d.gene_names = *node_orders[0].gene_names();
  d.orders.reserve(n);
  for (const gene_order& g : node_orders) d.orders.push_back(g.genes());
  d.support.assign(n, NAN);
  for (std::size_t v = 0; v < n && v < node_support.size(); ++v)
    if (!tree.is_leaf(static_cast<int>(v))) d.support[v] = node_support[v];

  d.branches.resize(n);
  weighted_workspace weighted;
  exact_workspace exact;
  // branches of the same pair of gene orders share their steps
  std::map<std::pair<std::vector<int>, std::vector<int>>, std::vector<report_step>> known;
  for (std::size_t v = 1; v < n; ++v) {
    const std::vector<operation_entry>& ops = results[v - 1].operations;
    if (ops.empty()) continue;
    report_branch& b = d.branches[v];
    for (std::size_t k = 0; k < ops.size(); ++k)
      b.events.push_back({ops[k].type, ops[k].genes, ops[k].weight, k < support[v].size() ? support[v][k] : NAN,
                          shares != nullptr && k < (*shares)[v].size() ? (*shares)[v][k] : -1});
    const gene_order& src = node_orders[static_cast<std::size_t>(tree.parent[v])];
    const gene_order& tgt = node_orders[v];
    if (v - 1 < final_scenarios.size() && final_scenarios[v - 1] != nullptr) {
      const read_scenario& r = *final_scenarios[v - 1];
      b.steps = steps_of(*r.scenario, r.source, r.target);
      if (src.circular() != 0) as_shown(b.steps, src, tgt);
      continue;
    }
    auto key = std::make_pair(src.genes(), tgt.genes());
    auto it = known.find(key);
    if (it == known.end())
      it = known.emplace(std::move(key), recomputed_steps(src, tgt, ops, settings, weighted, exact)).first;
    b.steps = it->second;
  }
  return d;
}
