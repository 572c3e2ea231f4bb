/*
 * Rates each operation of the chosen labelling by the share of equally good labellings that have
 * the same operation on the same branch. Each alternative labelling is walked branch by branch,
 * its scenario is computed and checked, and its operations are reduced to text keys that are
 * matched against the given ones. Results are remembered per pair of order numbers, so a pair that
 * recurs on other branches or in other labellings is computed once.
 */
#include "ancestors/operation_support.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "ancestors/branch_weights.h"
#include "methods/scenario_check.h"

namespace {

// The key of an operation: the same type and genes make the same operation.
std::string operation_key(const operation_entry& e) { return e.type + '\t' + e.genes; }

}  // namespace

std::vector<std::vector<double>> operation_support(const phylo_tree& tree, const ancestor_labelling& lab,
                                                   const std::vector<gene_order>& orders,
                                                   const std::vector<std::vector<operation_entry>>& ops,
                                                   const ancestor_settings& settings, const rename_map* to_ops,
                                                   std::vector<std::string>* names) {
  std::vector<std::vector<double>> support(tree.size());
  const double labellings = 1.0 + static_cast<double>(lab.equal_labellings.size());
  std::vector<std::vector<unsigned>> shared(tree.size());
  // Counts start at 1 for the chosen labelling itself. The root has no branch, so its list stays
  // empty.
  for (std::size_t v = 1; v < tree.size(); ++v) shared[v].assign(ops[v].size(), 1);

  weighted_workspace weighted;
  exact_workspace exact;
  std::vector<unsigned char> held;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::set<std::string>> memo;
  for (const std::vector<std::uint32_t>& other : lab.equal_labellings) {
    for (std::size_t v = 1; v < tree.size(); ++v) {
      if (ops[v].empty()) continue;
      const auto p = static_cast<std::size_t>(tree.parent[v]);
      const std::pair<std::uint32_t, std::uint32_t> branch{other[p], other[v]};
      // The same pair of orders as in the chosen labelling means the same scenario, so all its
      // operations count without computing anything.
      if (branch == std::pair<std::uint32_t, std::uint32_t>{lab.chosen[p], lab.chosen[v]}) {
        for (unsigned& s : shared[v]) ++s;
        continue;
      }
      auto it = memo.find(branch);
      if (it == memo.end()) {
        std::set<std::string> keys;
        const gene_order& a = orders[branch.first];
        const gene_order& b = orders[branch.second];
        // Equal orders need no operations; the empty key set is still stored.
        if (a != b) {
          const read_scenario r = branch_scenario_of(a, b, settings, weighted, exact, held);
          gene_order reached = r.source;
          r.scenario->apply(reached);
          // Compared with r.target rather than b, because the scenario has its own reading of both
          // orders. This must come before the renaming, which changes the gene numbers in the
          // scenario.
          if (reached != r.target) throw scenario_not_reaching(r.source, reached, r.target);
          if (to_ops != nullptr && !r.scenario->is_empty())
            r.scenario->rename(*to_ops, names, static_cast<unsigned>(to_ops->size() - 1));
          std::vector<operation_entry> listed;
          list_operations(*r.scenario, settings.weights, listed);
          for (const operation_entry& e : listed) keys.insert(operation_key(e));
        }
        it = memo.emplace(branch, std::move(keys)).first;
      }
      // The keys form a set, so a labelling adds at most 1 to an operation, even if its scenario
      // repeats it.
      for (std::size_t k = 0; k < ops[v].size(); ++k) shared[v][k] += it->second.count(operation_key(ops[v][k])) != 0;
    }
  }
  for (std::size_t v = 1; v < tree.size(); ++v)
    for (unsigned s : shared[v]) support[v].push_back(s / labellings);
  return support;
}
