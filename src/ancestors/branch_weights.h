// The gene orders the ancestor search meets and the weights of the scenarios between them:
// every order once (interned), every ordered pair computed once (cached), batches of pairs
// computed in parallel by workers that keep their own scratch.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ancestors/ancestors.h"
#include "ancestors/flat_tables.h"
#include "exact/exact.h"
#include "gene_order/gene_order.h"
#include "methods/content_change.h"
#include "methods/weighted.h"

// The one normalisation of a circular order built by the search: rotated (and read on the
// other strand if need be) so that +`first` comes first, or, in an order without that gene,
// +its smallest gene number.
void normalise_circular(gene_order& g, int first);

// Distinct gene orders by number. Orders built by the search are normalised as the leaves are
// (a circular order starts with the gene the leaves start with), so equal orders get one number.
// Every order also has the number of its gene content (the set of its genes).
class order_pool {
 public:
  // `model` gives the circular flag, the name table and the normalisation gene of every order.
  explicit order_pool(const gene_order& model);
  order_pool(const order_pool&) = delete;  // its index refers to its own orders
  order_pool& operator=(const order_pool&) = delete;

  // The number of `g` as it is (leaves keep their gene orders); a new number when unseen.
  std::uint32_t add(const gene_order& g);
  // The number of the gene order `genes` after normalisation.
  std::uint32_t add_genes(std::vector<int> genes);

  const gene_order& operator[](std::uint32_t id) const { return _orders[id]; }
  // The number of the gene content of order `id`; orders of one content share it.
  std::uint32_t content(std::uint32_t id) const { return _content_of[id]; }
  // The number of a gene content (ascending absolute gene numbers), new when unseen.
  std::uint32_t content_id(const gene_set& genes);
  // The genes of content number c.
  const gene_set& content_genes(std::uint32_t c) const { return _contents[c]; }
  std::size_t size() const { return _orders.size(); }
  // Moves the orders out; the pool is empty afterwards.
  std::vector<gene_order> release();

 private:
  static std::size_t genes_hash(const std::vector<int>& v);
  // The number of the order `genes` of hash `hash` (also a leaf's under its normalised
  // reading), genes_index::none if unseen.
  std::uint32_t find(const std::vector<int>& genes, std::size_t hash) const;
  std::uint32_t add_new(gene_order g);
  std::vector<gene_order> _orders;
  std::vector<std::uint32_t> _content_of;
  std::vector<gene_set> _contents;
  genes_index _ids;  // the orders by their genes
  // leaves' orders normalised as built orders are, where that differs from the leaf's reading:
  // their genes and the leaf's number, indexed by the genes
  std::vector<std::pair<std::vector<int>, std::uint32_t>> _normalised_leaves;
  genes_index _normalised_index;
  struct vector_hash {
    std::size_t operator()(const std::vector<int>& v) const noexcept { return genes_hash(v); }
  };
  std::unordered_map<std::vector<int>, std::uint32_t, vector_hash> _content_ids;
  std::vector<std::string>* _names;
  char _circular;
  int _normalise_to;
};

using order_pair = std::pair<std::uint32_t, std::uint32_t>;

// The scenario a -> b of orders of the same genes by the run's method: the weighted method's
// lightest over the readings of circular orders, or exact mode's from the first-named gene.
read_scenario shared_scenario(const gene_order& a, const gene_order& b, const ancestor_settings& s,
                              weighted_workspace& weighted, exact_workspace& exact);
// The scenario a -> b of a tree-mode branch by the run's method (shared_scenario on the shared
// genes, with the content change around it), with a and b as it reads them. `held` is scratch.
read_scenario branch_scenario_of(const gene_order& a, const gene_order& b, const ancestor_settings& s,
                                 weighted_workspace& weighted, exact_workspace& exact, std::vector<unsigned char>& held);

class branch_weights {
 public:
  struct pair_weight {
    float weight;
    unsigned breakpoints;
  };

  branch_weights(order_pool& pool, const ancestor_settings& settings);
  ~branch_weights();

  // Computes the weights of the listed pairs (parent order first) that are not known yet.
  void compute(const std::vector<order_pair>& pairs);
  // The same, and every listed pair's weight and breakpoints appended to `out`, in list order
  // (each pair looked up once).
  void compute(const std::vector<order_pair>& pairs, std::vector<pair_weight>& out);
  // Computes the listed pairs' scenarios and the gene orders they pass through, interning
  // them; their weights become known as well.
  void compute_paths(const std::vector<order_pair>& pairs);

  // The weight of the scenario a -> b; 0 when a == b. Computed before.
  float weight(std::uint32_t a, std::uint32_t b) const;
  // The breakpoints between a and b: adjacencies of a (read around the circle for circular
  // orders, between the ends and the frame otherwise) that b lacks. Computed with the weight.
  unsigned breakpoints(std::uint32_t a, std::uint32_t b) const;
  // The weight and the breakpoints together, by one lookup.
  std::pair<float, unsigned> weight_and_breakpoints(std::uint32_t a, std::uint32_t b) const {
    if (a == b) return {0.0f, 0u};
    const known_pair& k = known_weight(a, b);
    return {k.weight, k.breakpoints};
  }
  bool known(std::uint32_t a, std::uint32_t b) const { return a == b || _weights.contains(key(a, b)); }
  // The gene orders the scenario a -> b passes through, without a and b. Computed before;
  // valid until the next compute_paths.
  std::span<const std::uint32_t> path(std::uint32_t a, std::uint32_t b) const;

  // Applies the scenario of every listed pair to its source and throws a run_failure for the
  // first pair (in list order) whose scenario does not reach its target; returns the scenarios.
  std::vector<read_scenario> check(const std::vector<order_pair>& pairs);

 private:
  struct worker;
  static std::uint64_t key(std::uint32_t a, std::uint32_t b) { return (std::uint64_t{a} << 32) | b; }
  // Runs job(i, worker) for every i below n, spread over the workers.
  template <class Job>
  void run(std::size_t n, const Job& job);

  order_pool& _pool;
  const ancestor_settings& _settings;
  std::vector<std::unique_ptr<worker>> _workers;
  using known_pair = pair_weight;
  // Computes the pairs of `todo`, which are not known yet (sorted here, repeats dropped).
  void compute_new(std::vector<order_pair>& todo);
  const known_pair& known_weight(std::uint32_t a, std::uint32_t b) const;
  pair_table<known_pair> _weights;
  // every path's orders one after the other in `_path_steps`
  struct path_span {
    std::size_t begin;
    std::size_t count;
  };
  pair_table<path_span> _paths;
  std::vector<std::uint32_t> _path_steps;
};
