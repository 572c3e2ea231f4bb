#include "tables/counts.h"

#include <climits>
#include <cstdlib>
#include <string_view>

#include "costs/operation_weights.h"
#include "operations/basic.h"
#include "operations/operation.h"
#include "operations/scenarios.h"
#include "support/failure.h"

namespace {

// The column of a basic operation. A type without one is an internal error, never left out.
printed_type column_of(const operation& r) {
  switch (r.type()) {
    case INVERSION: return printed_inversion;
    case TRANSPOSITION: return printed_transposition;
    case INVERSE_TRANSPOSITION: return printed_inverse_transposition;
    case TDRL: return printed_tdrl;
    case INDEL: return static_cast<const indel&>(r).is_deletion() ? printed_deletion : printed_insertion;
  }
  raise_failure("internal error: no count column for the operation type " + r.type_name(0));
}

// The operation's genes from its one-line text "name(genes)": every gene is followed by a blank
// and every block of a multi-block operation by a comma.
std::string operation_genes(const operation& r) {
  std::string text;
  r.append_text(text, 0, 1, std::string());
  const std::size_t open = r.type_name(1).size() + 1;
  const std::string_view inner = std::string_view(text).substr(open, text.size() - open - 1);
  std::string genes;
  std::size_t start = 0;
  while (start < inner.size()) {
    std::size_t end = inner.find(" ,", start);
    const bool block = end != std::string_view::npos;
    if (!block) end = inner.size();
    std::string_view part = inner.substr(start, end - start);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!genes.empty()) genes += ", ";
    genes += part;
    start = block ? end + 2 : end;
  }
  return genes;
}

// One basic operation as a row of the lists: a deletion or an insertion with the genes lost or
// gained in their order, without the frames its text shows.
operation_entry entry_of(const operation& r, const operation_weights* weights) {
  const float w = weights != nullptr ? weights->price(r) : 0.0f;
  if (r.type() != INDEL) return {r.type_name(0), r.type_name(1), operation_genes(r), w};
  const indel& d = static_cast<const indel&>(r);
  std::vector<int> run = d.run_genes();
  for (int& x : run) x = std::abs(x);
  std::string genes;
  append_gene_text(genes, run, d.gene_names());
  if (!genes.empty()) genes.pop_back();
  return {d.is_deletion() ? "deletion" : "insertion", d.is_deletion() ? "del" : "ins", std::move(genes), w};
}

}  // namespace

void list_operations(const operation& scen, const operation_weights* weights, std::vector<operation_entry>& out) {
  std::vector<const operation*> ops;
  scen.counted_operations(ops);
  for (const operation* r : ops) out.push_back(entry_of(*r, weights));
}

operation_counts count_operations(const operation& scen, const operation_weights* weights) {
  std::vector<const operation*> ops;
  scen.counted_operations(ops);
  operation_counts c;
  for (const operation* r : ops) {
    ++c.of[column_of(*r)];
    if (weights != nullptr) c.weight += weights->price(*r);
  }
  return c;
}
