#include "tables/counts.h"

#include <climits>

#include "costs/operation_weights.h"
#include "operations/operation.h"
#include "operations/scenarios.h"

namespace {

template <typename Members>
void count_each(const Members& members, const operation_weights* weights, operation_counts& c);

void count(const operation& r, const operation_weights* weights, operation_counts& c) {
  switch (r.type()) {
    case EMPTY: return;
    case ALTERNATIVE: {
      // the member alternative::length(1) and basic_operations(., 1) choose: the first shortest one
      const operation* chosen = nullptr;
      unsigned shortest = UINT_MAX;
      for (const auto& m : static_cast<const alternative&>(r).members()) {
        const unsigned len = m->length(1);
        if (len < shortest) {
          shortest = len;
          chosen = m.get();
        }
      }
      if (chosen != nullptr) count(*chosen, weights, c);
      return;
    }
    case UNORDERED: count_each(static_cast<const unordered&>(r).members(), weights, c); return;
    case ORDERED: count_each(static_cast<const ordered&>(r).members(), weights, c); return;
    case INVERSION: ++c.of[printed_inversion]; break;
    case TRANSPOSITION: ++c.of[printed_transposition]; break;
    case INVERSE_TRANSPOSITION: ++c.of[printed_inverse_transposition]; break;
    case TDRL: ++c.of[printed_tdrl]; break;
    case INDEL: ++c.of[r.type_name(1) == "iD" ? printed_deletion : printed_insertion]; return;
    default: return;
  }
  if (weights != nullptr) c.weight += weights->price(r);
}

template <typename Members>
void count_each(const Members& members, const operation_weights* weights, operation_counts& c) {
  for (const auto& m : members) count(*m, weights, c);
}

}  // namespace

operation_counts count_operations(const operation& scen, const operation_weights* weights) {
  operation_counts c;
  count(scen, weights, c);
  return c;
}
