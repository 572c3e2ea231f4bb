// Scenarios between gene orders of different gene content (tree mode's branches): the genes
// lost deleted, the weighted method's scenario on the genes both hold, the genes gained
// inserted.
#pragma once

#include <utility>
#include <vector>

#include "costs/operation_weights.h"
#include "gene_order/gene_order.h"
#include "methods/weighted.h"
#include "operations/operation.h"

// A scenario with the two orders as it reads them: circular orders rotated, or read on the
// other strand, from where the scenario cuts them (linear ones as they are).
struct read_scenario {
  gene_order source, target;
  operation_ptr scenario;  // from `source` to `target`
};

// The scenario of a branch whose parent and child hold the same genes (numbered 1..n:
// branch_scenario renumbers them when they are not): the lightest over the readings of two
// circular orders (methods/circular_readings.h). Every scenario of a tree-mode branch on shared
// genes, in the search, in the final branches and for the support, is made here.
read_scenario shared_genes_scenario(const gene_order& parent, const gene_order& child, const operation_weights* weights,
                                    weighted_workspace& ws, bool narrow = false);

// The content change of a branch: the runs of genes the parent has and the child lacks (each
// run adjacent in the parent's order, read around the circle for circular orders), and the runs
// the child has and the parent lacks (adjacent in the child's), signed as they stand, in the
// order they start there.
struct content_runs {
  std::vector<std::vector<int>> lost;
  std::vector<std::vector<int>> gained;
};
content_runs content_change_runs(const gene_order& parent, const gene_order& child);

// True when both orders hold the same genes.
bool same_gene_content(const gene_order& a, const gene_order& b, std::vector<unsigned char>& held);

// `g` without the genes `other` lacks, in g's order; `held` is scratch.
gene_order restricted_to(const gene_order& g, const gene_order& other, std::vector<unsigned char>& held);

// The scenario parent -> child: when both hold the same genes, `shared(parent, child)` itself;
// otherwise one deletion per lost run, `shared` between the orders restricted to their common
// genes, and one insertion per gained run, in that order. `shared` returns a read_scenario;
// parent and child are read from where it reads the shared genes. `held` is scratch (a
// worker's, so that a pair allocates nothing for it).
template <class Shared>
read_scenario branch_scenario(const gene_order& parent, const gene_order& child, const Shared& shared,
                              std::vector<unsigned char>& held);
template <class Shared>
read_scenario branch_scenario(const gene_order& parent, const gene_order& child, const Shared& shared) {
  std::vector<unsigned char> held;
  return branch_scenario(parent, child, shared, held);
}

// --- implementation of the template

// When the genes of a (which b holds as well) are not 1..n: a and b with their genes
// renumbered 1..n in ascending order into a2 and b2, `back` (unless nullptr) the map to the
// former numbers, and true. The methods number genes from 1 without gaps.
bool compact_numbering(const gene_order& a, const gene_order& b, gene_order& a2, gene_order& b2, rename_map* back);
// The scenario found between renumbered orders, in the former gene numbers.
operation_ptr renamed_back(operation_ptr scen, const rename_map& back, const gene_order& a);
// The scenario and its readings of a and b found between renumbered orders, in the former
// gene numbers.
read_scenario renamed_back(read_scenario r, const rename_map& back, const gene_order& a, const gene_order& b);

template <class Shared>
read_scenario shared_numbered(const gene_order& a, const gene_order& b, const Shared& shared) {
  gene_order a2, b2;
  rename_map back;
  if (!compact_numbering(a, b, a2, b2, &back)) return shared(a, b);
  return renamed_back(shared(a2, b2), back, a, b);
}

// For weights without the scenario (see branch_weights): the number of runs lost (the
// parent's genes the child lacks) and gained.
std::pair<unsigned, unsigned> content_run_counts(const gene_order& parent, const gene_order& child,
                                                 std::vector<unsigned char>& held);
// The same in one pass for a pair of different gene content: false when a and b hold the same
// genes; otherwise a and b restricted to the genes both hold into ra and rb (their storage
// reused) and the numbers of runs lost and gained. `held` is scratch of this function alone:
// it is left all zero, so that each call touches only the pair's genes.
bool restricted_pair(const gene_order& a, const gene_order& b, std::vector<unsigned char>& held, gene_order& ra,
                     gene_order& rb, unsigned& lost, unsigned& gained);
// The weight of `deletions` deletions, the operations of `middle` and `insertions` insertions,
// summed in that order (as count_operations sums the branch scenario's).
float content_change_weight(unsigned deletions, const operation& middle, unsigned insertions,
                            const operation_weights* weights);

operation_ptr assemble_branch_scenario(const gene_order& parent, const gene_order& child, const content_runs& runs,
                                       operation_ptr middle);
// g read as `reading` reads its shared genes: a circular g read from reading's first gene (on
// its strand); g itself when linear or when `reading` is empty.
gene_order read_like(const gene_order& g, const gene_order& reading);

template <class Shared>
read_scenario branch_scenario(const gene_order& parent, const gene_order& child, const Shared& shared,
                              std::vector<unsigned char>& held) {
  if (same_gene_content(parent, child, held)) return shared_numbered(parent, child, shared);
  const gene_order a = restricted_to(parent, child, held);
  const gene_order b = restricted_to(child, parent, held);
  read_scenario middle = shared_numbered(a, b, shared);
  read_scenario out;
  out.source = read_like(parent, middle.source);
  out.target = read_like(child, middle.target);
  out.scenario = assemble_branch_scenario(out.source, out.target, content_change_runs(out.source, out.target),
                                          std::move(middle.scenario));
  return out;
}

