// The weighted method over the readings of two circular gene orders: the strong interval tree
// is built on a linear reading of each, so the scenario depends on where the circles are cut
// and which strand is read. This takes the lightest scenario over the readings that cut both
// circles at a breakpoint, with a tie-break on the genes' names, so that the result depends on
// the circular orders alone, not on the gene they are written from.
#pragma once

#include <memory>

#include "costs/operation_weights.h"
#include "gene_order/gene_order.h"
#include "methods/weighted.h"

struct circular_reading {
  gene_order source, target;  // the two orders as the scenario reads them
  std::unique_ptr<weighted_scenario> scenario;  // from `source` to `target`
  float weight = 0;
};

// Linear orders are read as they are. For circular ones a reading cuts g1 at a breakpoint
// against g2 and reads it on either strand, g2 from the same signed gene (a cut inside an
// adjacency both share moves a gene that stays beside its neighbour from one end of both
// readings to the other; over 3,800 generated pairs of 37 genes, 1 to 14 operations apart, no
// such cut was lighter than the best breakpoint cut); farther pairs are cut only beside their
// longest shared strips. The reading from the first-named gene on its forward strand is tried
// too. Among readings of equal weight: fewer operations, then that reading, then a forward
// strand, then the first gene's name.
// `narrow`: the reading from the first-named gene alone (trees of many leaves, below).
circular_reading circular_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type,
                                   weighted_workspace& work, bool narrow = false);

// Whether a tree whose leaves hold `orders` distinct gene orders reads each circular pair from
// the first-named gene alone: the readings at the breakpoints cost about three times the
// weighted method's time, which small and medium trees spend for lighter trees, and trees of
// many thousand distinct orders cannot (20,000 simulated leaves with content changes at one
// event per unit branch length: 246 s with the readings, 78 s without). By the leaves alone,
// so the result depends on nothing else.
constexpr std::size_t narrow_reading_orders = 5000;
inline bool narrow_readings(std::size_t orders) { return orders > narrow_reading_orders; }

// The reading from the first-named gene on its forward strand (for methods that take one
// reading, as the exact mode): g1 and g2 as they are when linear.
void first_named_reading(const gene_order& g1, const gene_order& g2, gene_order& source, gene_order& target);
