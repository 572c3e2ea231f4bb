#include "tables/counts.h"

#include <climits>
#include <string_view>

#include "costs/operation_weights.h"
#include "operations/basic.h"
#include "operations/operation.h"
#include "operations/scenarios.h"

namespace {

template <typename Members>
void count_each(const Members& members, const operation_weights* weights, operation_counts& c);

// The member of an alternative that alternative::length(1) and basic_operations(., 1) choose:
// the first shortest one.
const operation* shortest_member(const alternative& a) {
  const operation* chosen = nullptr;
  unsigned shortest = UINT_MAX;
  for (const auto& m : a.members()) {
    const unsigned len = m->length(1);
    if (len < shortest) {
      shortest = len;
      chosen = m.get();
    }
  }
  return chosen;
}

void count(const operation& r, const operation_weights* weights, operation_counts& c) {
  switch (r.type()) {
    case EMPTY: return;
    case ALTERNATIVE: {
      const operation* chosen = shortest_member(static_cast<const alternative&>(r));
      if (chosen != nullptr) count(*chosen, weights, c);
      return;
    }
    case UNORDERED: count_each(static_cast<const unordered&>(r).members(), weights, c); return;
    case ORDERED: count_each(static_cast<const ordered&>(r).members(), weights, c); return;
    case INVERSION: ++c.of[printed_inversion]; break;
    case TRANSPOSITION: ++c.of[printed_transposition]; break;
    case INVERSE_TRANSPOSITION: ++c.of[printed_inverse_transposition]; break;
    case TDRL: ++c.of[printed_tdrl]; break;
    case INDEL: ++c.of[r.type_name(1) == "iD" ? printed_deletion : printed_insertion]; break;
    default: return;
  }
  if (weights != nullptr) c.weight += weights->price(r);
}

template <typename Members>
void count_each(const Members& members, const operation_weights* weights, operation_counts& c) {
  for (const auto& m : members) count(*m, weights, c);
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

void list(const operation& r, const operation_weights* weights, std::vector<operation_entry>& out) {
  switch (r.type()) {
    case EMPTY: return;
    case ALTERNATIVE: {
      const operation* chosen = shortest_member(static_cast<const alternative&>(r));
      if (chosen != nullptr) list(*chosen, weights, out);
      return;
    }
    case UNORDERED:
      for (const auto& m : static_cast<const unordered&>(r).members()) list(*m, weights, out);
      return;
    case ORDERED:
      for (const auto& m : static_cast<const ordered&>(r).members()) list(*m, weights, out);
      return;
    case INVERSION:
    case TRANSPOSITION:
    case INVERSE_TRANSPOSITION:
    case TDRL:
      out.push_back({r.type_name(0), r.type_name(1), operation_genes(r), weights != nullptr ? weights->price(r) : 0.0f});
      return;
    case INDEL: {
      // the genes lost or gained, in their order, without the frames
      const indel& d = static_cast<const indel&>(r);
      std::string genes;
      std::vector<int> run = d.run_genes();
      for (int& x : run) x = std::abs(x);
      append_gene_text(genes, run, d.gene_names());
      if (!genes.empty()) genes.pop_back();
      out.push_back({d.is_deletion() ? "deletion" : "insertion", d.is_deletion() ? "del" : "ins", std::move(genes),
                     weights != nullptr ? weights->price(r) : 0.0f});
      return;
    }
    default: return;
  }
}

}  // namespace

void list_operations(const operation& scen, const operation_weights* weights, std::vector<operation_entry>& out) {
  list(scen, weights, out);
}

operation_counts count_operations(const operation& scen, const operation_weights* weights) {
  operation_counts c;
  count(scen, weights, c);
  return c;
}
