// Strong intervals of two gene orders and the strong interval tree.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "gene_order/gene_order.h"

using interval_t = std::pair<int, int>;  // 0-based positions, both inclusive

// Generator pair of the relabelled gene order g (sup = r, inf = l, indices 1..n).
void generator(const gene_order& g, std::vector<int>& sup, std::vector<int>& inf);
void support(const std::vector<int>& r, const std::vector<int>& l, std::vector<int>& rsup, std::vector<int>& lsup);
void canonical_generator(std::vector<int>& r, std::vector<int>& l);
// strong_int must hold exactly 2n entries on entry.
void strong_intervals(const std::vector<int>& r, const std::vector<int>& l, std::vector<interval_t>& strong_int,
                      bool uniq, bool trivial);
void strong_intervals(const gene_order& g1, const gene_order& g2, std::vector<int>& r, std::vector<int>& l,
                      std::vector<interval_t>& strong_int, bool uniq, bool trivial);
void sort_intervals(std::vector<interval_t>& intervals);
bool cmp_interval_first(const interval_t& a, const interval_t& b);
bool cmp_interval_second(const interval_t& a, const interval_t& b);

// A node of the strong interval tree; it owns its children.
struct interval_node {
  interval_node() = default;
  interval_node(const interval_node&) = delete;
  interval_node& operator=(const interval_node&) = delete;
  // Releases the subtree without recursion, so that a tree of any depth can go.
  ~interval_node();

  interval_node* parent = nullptr;
  std::vector<std::unique_ptr<interval_node>> children;
  interval_t i{0, 0};
  int type = -1;  // 1 prime, 0 linear, -1 untyped
  int sign = -1;
};

// Builds the tree of (g1, g2), both over the genes 1..n, into itroot.
void interval_tree(const gene_order& g1, const gene_order& g2, unsigned n, std::unique_ptr<interval_node>& itroot);
// The same, and g2 relabelled so that g1 is the identity (g2.relabel(g1)), which the tree's
// typing reads, into `relabelled`.
void interval_tree(const gene_order& g1, const gene_order& g2, unsigned n, std::unique_ptr<interval_node>& itroot,
                   gene_order& relabelled);
void init_interval_node(const interval_t& i, interval_node* parent, std::unique_ptr<interval_node>& n);
void interval_tree_type(interval_node* p, const std::vector<int>& r, const std::vector<int>& l, const gene_order& g);
void interval_tree_sign(interval_node* p, const gene_order& g);
void interval_tree_free(std::unique_ptr<interval_node>& p);
// Appends the nodes of p's subtree in post-order; leaves only when `leaves`.
void interval_tree_nodes(interval_node* p, std::list<interval_node*>& result, bool leaves);
// Replaces the entries of quot by the ranks 1..m of their absolute values (all positive).
void quotient_permutation(gene_order& quot, unsigned n);

// Data pointer and capacity of every scratch array of this module in the calling thread;
// lets callers check that calls with an unchanged gene count reuse the storage.
std::vector<std::pair<const void*, std::size_t>> intervals_scratch_buffers();
