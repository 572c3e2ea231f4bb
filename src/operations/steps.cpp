/*
 * Walks a scenario tree depth first and records a snapshot after each basic operation. One working
 * gene order runs through the whole recursion, so an operation acts on the result of those before
 * it. A separate lookup switches on type() to collect the genes of a single basic operation.
 */
#include "operations/steps.h"

#include <stdexcept>

#include "operations/rearrangements.h"

namespace {

void flatten_into(const operation& op, gene_order& g, std::vector<scenario_step>& steps) {
  switch (op.type()) {
    case EMPTY:
      return;
    case UNORDERED:
      for (const auto& m : static_cast<const unordered&>(op).members()) flatten_into(*m, g, steps);
      return;
    case ORDERED:
      for (const auto& m : static_cast<const ordered&>(op).members()) flatten_into(*m, g, steps);
      return;
    case ALTERNATIVE: {
      const auto& members = static_cast<const alternative&>(op).members();
      if (members.empty()) throw std::invalid_argument("scenario holds an alternative without members");
      const unsigned shortest = op.length(1);
      for (const auto& m : members) {
        // With member lengths 3, 2, 2 and an alternative length of 2, the second member is walked
        // and the return skips the third.
        if (m->length(1) == shortest) {
          flatten_into(*m, g, steps);
          return;
        }
      }
      return;
    }
    default:
      op.apply(g);
      // Stores the address of the node itself but a copy of g, so later operations leave this
      // snapshot unchanged.
      steps.push_back({&op, g});
      return;
  }
}

}  // namespace

std::vector<scenario_step> flatten_scenario(const operation& scen, const gene_order& src) {
  std::vector<scenario_step> steps;
  // Working on a copy keeps src as the caller passed it.
  gene_order g = src;
  flatten_into(scen, g, steps);
  return steps;
}

std::set<int> moved_genes(const operation& op) {
  std::set<int> genes;
  switch (op.type()) {
    case INVERSION: {
      const auto& inverted = static_cast<const inversion&>(op).genes();
      genes.insert(inverted.begin(), inverted.end());
      break;
    }
    case TRANSPOSITION:
      for (const auto& b : static_cast<const transposition&>(op).blocks()) genes.insert(b.begin(), b.end());
      break;
    case INVERSE_TRANSPOSITION:
      for (const auto& b : static_cast<const inverse_transposition&>(op).blocks()) genes.insert(b.begin(), b.end());
      break;
    case TDRL:
      for (const auto& grp : static_cast<const tdrl&>(op).groups()) genes.insert(grp.begin(), grp.end());
      break;
    case INDEL:
      genes = static_cast<const indel&>(op).gene();
      break;
    // Composite scenarios also end here, since their members are not searched.
    default:
      break;
  }
  return genes;
}
