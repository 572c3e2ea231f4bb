// Strong intervals of two gene orders and the strong interval tree.
#pragma once

#include <cstddef>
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
void interval_tree_nodes(interval_node* p, std::vector<interval_node*>& result, bool leaves);
// Replaces the entries of quot by the ranks 1..m of their absolute values (all positive).
void quotient_permutation(gene_order& quot, unsigned n);

// The strong interval tree in one array: the root is node 0 and every node's number is above
// its parent's; the children of node v are kids[first_kid .. first_kid + kid_count) of the
// tree, left to right.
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

  std::size_t size() const { return nodes.size(); }
  const flat_interval_node& operator[](std::size_t v) const { return nodes[v]; }
  // Number of the k-th child of node v.
  unsigned kid(std::size_t v, std::size_t k) const { return kids[nodes[v].first_kid + k]; }
  const flat_interval_node& child(std::size_t v, std::size_t k) const { return nodes[kid(v, k)]; }
};

// Builds the tree of (g1, g2), both over the genes 1..n with n = g1.size(), into t: the same
// nodes, children, types and signs as interval_tree. No nodes when there are no genes.
void flat_tree(const gene_order& g1, const gene_order& g2, flat_interval_tree& t);

// Data pointer and capacity of every scratch array of this module in the calling thread;
// lets callers check that calls with an unchanged gene count reuse the storage.
std::vector<std::pair<const void*, std::size_t>> intervals_scratch_buffers();
