// Ancestral circular gene orders from the adjacencies of gene ends: for every gene end, the end
// it is adjacent to is a character on the tree, labelled by small parsimony (one change costs
// 1); every inner node's adjacencies are then assembled into one valid circular signed order,
// the adjacencies its parsimony labelling prefers first.
#pragma once

#include <vector>

// Nodes in pre-order (parents before children); `fixed[v]` is the gene order of a node whose
// order is known (the genes 1..n, each once, signed, read around the circle), nullptr for the
// nodes to label. Returns per node the assembled order starting with +1 (empty for fixed nodes),
// built top down so that a node prefers its parent's adjacencies among equally good ones.
// Returns nothing when the table it needs (nodes x (2n)^2 bytes) would be larger than
// `max_bytes`, or when there are fewer than three genes.
std::vector<std::vector<int>> adjacency_parsimony(const std::vector<int>& parent,
                                                  const std::vector<std::vector<int>>& children,
                                                  const std::vector<const std::vector<int>*>& fixed,
                                                  std::size_t max_bytes);

// The circular order (from +1) of the adjacencies most of `orders` share (orders of the genes
// 1..n, each once, n >= 3): adjacencies by falling number of orders holding them, those of
// `prefer` before others among equals, assembled greedily into one circle.
std::vector<int> adjacency_median(const std::vector<const std::vector<int>*>& orders, const std::vector<int>& prefer);

// The same over leaves of different gene content: `content[v]` the genes (ascending absolute
// numbers) of every node, the fixed ones' included. A gene end absent from a fixed order tells
// nothing about its neighbour there; every other node's order is assembled from adjacencies
// between its own genes and starts with its smallest gene. Nothing when the table (nodes x
// (2 x largest gene)^2 bytes) would be larger than `max_bytes`.
std::vector<std::vector<int>> adjacency_parsimony(const std::vector<int>& parent,
                                                  const std::vector<std::vector<int>>& children,
                                                  const std::vector<const std::vector<int>*>& fixed,
                                                  const std::vector<const std::vector<int>*>& content,
                                                  std::size_t max_bytes);
