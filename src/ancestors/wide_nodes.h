// Nodes of many neighbours (the stars that trees of lineages have where lineages stop early):
// scoring every candidate against every neighbour costs the product of the two, and both grow
// with the neighbours. Such a node scores only the candidates that keep the most adjacencies
// of its neighbours, a count made in one pass over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ancestors/branch_weights.h"

// Nodes with more neighbours than this are thinned.
constexpr std::size_t wide_degree = 16;

// Keeps cand[0] and the `keep` other candidates holding the most adjacencies of the
// neighbours' orders `nb` (counted with repeats; ties to the lower number), in their order.
void keep_adjacent_candidates(std::vector<std::uint32_t>& cand, const std::vector<std::uint32_t>& nb,
                              const order_pool& pool, std::size_t keep);
