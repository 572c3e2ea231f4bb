// A scenario as the sequence of basic operations that apply() carries out, with the gene
// order after each of them.
#pragma once

#include <set>
#include <vector>

#include "gene_order/gene_order.h"
#include "operations/operation.h"

struct scenario_step {
  const operation* op;  // a basic operation inside the scenario (not owned)
  gene_order after;     // the gene order after the operation
};

// The basic operations of `scen` in the order apply() applies them to `src`: the members of
// unordered sets in set order, of ordered scenarios in sequence, and of an alternative only
// the member apply() chooses (its first member of the alternative's length). The steps
// point into `scen`, which must outlive them. Throws std::invalid_argument for an
// alternative without members (apply() would end the process).
std::vector<scenario_step> flatten_scenario(const operation& scen, const gene_order& src);

// The genes (absolute numbers) that a basic operation moves: the inverted stretch, both
// blocks of a (inverse) transposition, the whole stretch of a TDRL, the gene deleted or
// inserted; empty for anything else.
std::set<int> moved_genes(const operation& op);
