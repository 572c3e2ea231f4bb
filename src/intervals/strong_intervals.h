// Strong intervals of two gene orders and the strong interval tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "gene_order/gene_order.h"

using interval_t = std::pair<int, int>;  // 0-based positions, both inclusive

// Scratch arrays of the functions below, kept by their owner between pairs (with the tree
// they build, or beside it) and passed in: while the gene count stays the same, nothing is
// allocated. Every entry that a call reads is written earlier in the same call, except
// p_inv[0] (always 0), the arrays of strong_intervals and the quotient buckets, which are
// returned to their fill values as they are consumed.
struct interval_workspace {
  std::vector<int> p, p_inv, lmax, rmax, lmin, rmin, m, M;  // generator
  std::vector<int> rsup, lsup, rc, lc;                       // canonical_generator
  std::vector<std::uint64_t> support_words;  // support: positions grouped by their bound
  std::vector<int> a, alb, tlb, trb;         // strong_intervals: the bracket word
  std::vector<int> stack;  // the bracket and bound stacks, used by one function at a time
  std::vector<int> sort_count;           // sort_intervals
  std::vector<interval_t> sort_tmp;
  std::vector<int> bucket;  // quotient_permutation

  // Data pointer and capacity of every array; lets callers check that calls with an
  // unchanged gene count reuse the storage.
  std::vector<std::pair<const void*, std::size_t>> buffers() const;
};

// Generator pair of the relabelled gene order g (sup = r, inf = l, indices 1..n).
void generator(const gene_order& g, std::vector<int>& sup, std::vector<int>& inf, interval_workspace& ws);
void support(const std::vector<int>& r, const std::vector<int>& l, std::vector<int>& rsup, std::vector<int>& lsup,
             interval_workspace& ws);
void canonical_generator(std::vector<int>& r, std::vector<int>& l, interval_workspace& ws);
// strong_int must hold exactly 2n entries on entry.
void strong_intervals(const std::vector<int>& r, const std::vector<int>& l, std::vector<interval_t>& strong_int,
                      bool uniq, bool trivial, interval_workspace& ws);
void strong_intervals(const gene_order& g1, const gene_order& g2, std::vector<int>& r, std::vector<int>& l,
                      std::vector<interval_t>& strong_int, bool uniq, bool trivial, interval_workspace& ws);
void sort_intervals(std::vector<interval_t>& intervals, interval_workspace& ws);
bool cmp_interval_first(const interval_t& a, const interval_t& b);
bool cmp_interval_second(const interval_t& a, const interval_t& b);
// Replaces the entries of quot by the ranks 1..m of their absolute values (all positive).
void quotient_permutation(gene_order& quot, unsigned n, interval_workspace& ws);

// The strong interval tree in one array: the root is node 0 and every node's number is above
// its parent's; the children of node v are kids[first_kid .. first_kid + kid_count) of the
// tree, left to right. Nodes are numbered in pre-order with the children taken right to left,
// so that the numbers from the last to the first visit the tree in post-order, children left
// to right.
struct flat_interval_node {
  interval_t i{0, 0};
  int parent = -1;  // -1 for the root
  int type = -1;    // 1 prime, 0 linear
  int sign = -1;
  unsigned first_kid = 0;
  unsigned kid_count = 0;
};

// The tree of a pair with its storage, kept by its owner between pairs so that building a
// tree allocates nothing once the gene count has been seen.
struct flat_interval_tree {
  std::vector<flat_interval_node> nodes;
  std::vector<unsigned> kids;
  gene_order relabelled;  // g2 relabelled so that g1 is the identity
  gene_order relabelled_inverse;  // g1 relabelled so that g2 is the identity
  std::vector<int> r, l;
  std::vector<int> r_count, open;  // brackets per position, open brackets
  std::vector<unsigned> done;      // nodes made and not yet given a parent
  std::vector<int> done_first;     // the first position of each of them
  interval_workspace work;         // the generators' scratch

  std::size_t size() const { return nodes.size(); }
  const flat_interval_node& operator[](std::size_t v) const { return nodes[v]; }
  // Number of the k-th child of node v.
  unsigned kid(std::size_t v, std::size_t k) const { return kids[nodes[v].first_kid + k]; }
  const flat_interval_node& child(std::size_t v, std::size_t k) const { return nodes[kid(v, k)]; }
  // Data pointer and capacity of every array of the tree and its scratch.
  std::vector<std::pair<const void*, std::size_t>> buffers() const;
};

// Builds the tree of (g1, g2), both over the genes 1..n with n = g1.size(), into t, typed
// and signed by assign_types_and_signs. No nodes when there are no genes.
void flat_tree(const gene_order& g1, const gene_order& g2, flat_interval_tree& t);

// Types and signs of the nodes of t, parents before children, from the canonical generator
// (r, l) of the pair and g, the target relabelled so that the source is the identity. A node
// of at most two children is linear; one of more is linear exactly when its first two
// children together form a common interval. A leaf's sign is 1 when g is negative at its
// position; a linear node's is 1 when the gene of g at its second child's first position is
// at most the one at its first child's. A prime node takes its parent's sign: 0 at the root,
// -1 below a prime node.
void assign_types_and_signs(flat_interval_tree& t, const std::vector<int>& r, const std::vector<int>& l,
                            const gene_order& g);
