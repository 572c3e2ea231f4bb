// The gene orders the ancestor search meets and the weights of the scenarios between them:
// every order once (interned), every ordered pair computed once (cached), batches of pairs
// computed in parallel by workers that keep their own scratch.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ancestors/ancestors.h"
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
  struct genes_hash {
    std::size_t operator()(const std::vector<int>& v) const noexcept;
  };
  // The index of the orders by their genes holds only their numbers (the genes once, in
  // `_orders`); it is looked up by a gene vector as well.
  struct id_hash {
    using is_transparent = void;
    const std::vector<gene_order>* orders;
    std::size_t operator()(std::uint32_t id) const noexcept { return genes_hash{}((*orders)[id].genes()); }
    std::size_t operator()(const std::vector<int>& v) const noexcept { return genes_hash{}(v); }
  };
  struct id_equal {
    using is_transparent = void;
    const std::vector<gene_order>* orders;
    const std::vector<int>& genes(std::uint32_t id) const { return (*orders)[id].genes(); }
    static const std::vector<int>& genes(const std::vector<int>& v) { return v; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return genes(a) == genes(b);
    }
  };
  // The number of the order `genes` (also a leaf's under its normalised reading), none if unseen.
  std::optional<std::uint32_t> find(const std::vector<int>& genes) const;
  std::uint32_t add_new(gene_order g);
  std::vector<gene_order> _orders;
  std::vector<std::uint32_t> _content_of;
  std::vector<gene_set> _contents;
  std::unordered_set<std::uint32_t, id_hash, id_equal> _ids;
  // leaves' orders normalised as built orders are, where that differs from the leaf's reading
  std::unordered_map<std::vector<int>, std::uint32_t, genes_hash> _normalised_leaves;
  std::unordered_map<std::vector<int>, std::uint32_t, genes_hash> _content_ids;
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
  branch_weights(order_pool& pool, const ancestor_settings& settings);
  ~branch_weights();

  // Computes the weights of the listed pairs (parent order first) that are not known yet.
  void compute(const std::vector<order_pair>& pairs);
  // Computes the listed pairs' scenarios and the gene orders they pass through, interning
  // them; their weights become known as well.
  void compute_paths(const std::vector<order_pair>& pairs);

  // The weight of the scenario a -> b; 0 when a == b. Computed before.
  float weight(std::uint32_t a, std::uint32_t b) const;
  // The breakpoints between a and b: adjacencies of a (read around the circle for circular
  // orders, between the ends and the frame otherwise) that b lacks. Computed with the weight.
  unsigned breakpoints(std::uint32_t a, std::uint32_t b) const;
  bool known(std::uint32_t a, std::uint32_t b) const { return a == b || _weights.count(key(a, b)) != 0; }
  // The gene orders the scenario a -> b passes through, without a and b. Computed before.
  const std::vector<std::uint32_t>& path(std::uint32_t a, std::uint32_t b) const;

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
  struct known_pair {
    float weight;
    unsigned breakpoints;
  };
  std::unordered_map<std::uint64_t, known_pair> _weights;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> _paths;
  const std::vector<std::uint32_t> _no_path;
};
