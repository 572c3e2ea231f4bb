// The search for ancestral gene orders.
//
// 1. Clades whose leaves all share one gene order take that order at every node: they need no
//    search. What is left is the reduced tree, whose leaves are those clades (fixed orders).
// 2. Small parsimony (Sankoff) over candidate orders gives the labelling of least tree weight
//    among the candidates, exactly. The first round's candidates are the distinct orders of the
//    reduced tree's leaves, shared by every node (or, when they are too many, the ones nearest
//    to each node).
// 3. Then rounds: every inner node collects the gene orders that the scenarios between its
//    neighbours' orders and its own pass through, scores each with its neighbours fixed, and
//    keeps the best few besides its current order; small parsimony over these per-node sets
//    lets neighbouring nodes move together. Rounds go on while the measure goes down; then a
//    small parsimony over the best orders of all nodes shared by every node, and rounds again
//    while that helps.
// 4. The measure is the tree weight plus a price per broken adjacency along the branches, and
//    steps 2-3 run in phases of falling prices (1, 0.3, 0.2). On branches of a few operations
//    many labellings are lighter than the true ancestors, mostly through orders that break
//    more adjacencies than the operations need; starting at a high price keeps the search
//    among adjacency-conserving orders, the lower prices then take the weight down from there
//    without leaving that neighbourhood. On simulated trees this took exact ancestors at two
//    events per unit branch length from 0.62 to 0.70 while the weight found stayed below the
//    true labelling's; a last phase at price 0 lost most of the gain. With branch weights over
//    the circles' readings, ending at 0.2 rather than 0.1 took them from 0.76 to 0.77 (higher
//    last prices went further, but left the weight above the true labelling's on some trees,
//    and metazoa37 under its lineages above 756). A last phase that does not take the weight
//    down is undone: its labelling only breaks fewer adjacencies at the same weight or more.
//    Without rounds (candidates given, no search) the price is 0: the least tree weight among
//    the candidates, exactly.
// 5. The rounds start from the lighter of the first small parsimony and an adjacency parsimony
//    labelling (circular orders; see adjacency_parsimony.h), which holds orders no leaf has.
//    On simulated trees at two events per unit branch length this took exact ancestors from
//    0.71 to 0.75, and the search got faster (fewer rounds from a better start).
// 6. Every round also offers a node of three or more neighbours the adjacency median of their
//    orders (see adjacency_parsimony.h): a median that no scenario between two of them need
//    pass through. On the same trees: exact ancestors at rate 2 from 0.75 to 0.76, and fewer
//    breakpoints to the truth.
#include "ancestors/ancestors.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>

#include "ancestors/adjacency_parsimony.h"
#include "ancestors/branch_weights.h"
#include "ancestors/flat_tables.h"
#include "ancestors/wide_nodes.h"
#include "ancestors/gene_content.h"
#include "methods/circular_readings.h"
#include "support/failure.h"

namespace {

constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
// The first round shares one candidate set among all nodes while it holds at most this many
// orders (its weights are all pairs of them).
constexpr std::size_t shared_candidates = 600;
// Otherwise each node takes this many orders of the leaves nearest to it.
constexpr std::size_t nearest_candidates = 24;
// The orders kept per node in a round besides its current one.
constexpr std::size_t round_candidates = 10;
// The candidates from which a round looks towards the neighbours once more.
constexpr std::size_t median_starts = 6;
// The best candidates of each neighbour a node takes into its own set (its current order
// included).
constexpr std::size_t shared_with_neighbours = 2;
// Nodes with more neighbours than this take the scenarios between neighbours only from the
// parent to each child and between consecutive children.
constexpr std::size_t all_pairs_degree = 6;
// The candidates a node of many neighbours scores and keeps besides its current order.
constexpr std::size_t wide_candidates = 16;
// The candidates of every node (its current order included) that the shared small parsimony
// after the rounds takes.
constexpr std::size_t pooled_per_node = 2;
// The largest table the adjacency parsimony may use (bytes).
constexpr std::size_t adjacency_table = std::size_t{1} << 26;
// The price of a broken adjacency in the search's phases. Many labellings are lighter than the
// true ancestors once branches carry a few operations each, mostly by orders that break more
// adjacencies; a high price first keeps the search among orders that conserve adjacencies,
// the lower ones then bring the tree weight down from there.
constexpr double breakpoint_prices[] = {1, 0.3, 0.2};
// Equal-weight labellings kept besides the chosen one.
constexpr std::size_t equal_labellings_kept = 8;
// The pairs whose weights are computed together where a step reads many (a batch keeps the
// list of pairs short; the workers share each batch).
constexpr std::size_t listed_batch = std::size_t{1} << 20;
// Weights are sums of a few operation weights: differences below this are rounding.
constexpr double tolerance = 1e-6;

// The measure the search minimises: the tree weight plus a price per broken adjacency (the
// breakpoints of every branch), and among labellings of equal measure the one whose branches
// break fewer adjacencies (orders in the middle of their neighbours rather than at one end).
// The search runs in phases of falling prices (see the top of this file); a price of 0 is the
// tree weight alone.
struct cost {
  double w = 0;
  double bp = 0;
  cost& operator+=(const cost& o) {
    w += o.w;
    bp += o.bp;
    return *this;
  }
  friend cost operator+(cost a, const cost& b) { return a += b; }
};

bool lighter(const cost& a, const cost& b, double price) {
  const double x = a.w + price * a.bp, y = b.w + price * b.bp;
  return x < y - tolerance || (x <= y + tolerance && a.bp < b.bp);
}

const cost unreachable{std::numeric_limits<double>::infinity(), 0};

// A candidate order of a node and its measure with the neighbours fixed.
struct scored_order {
  cost c;
  std::uint32_t id;
};

using scored_orders = std::vector<std::vector<scored_order>>;

// The tree without the clades of one gene order: node r stands for the original node node[r];
// nodes are in pre-order, so parents come before children.
struct reduced_tree {
  std::vector<int> node;
  std::vector<int> parent;  // -1 at the root
  std::vector<std::vector<int>> children;
  std::vector<std::uint32_t> fixed;  // the clade's order; none for nodes the search labels

  std::size_t size() const { return node.size(); }
};

class search {
 public:
  // `content`: per node of the reduced tree the number (in the pool) of the gene content its
  // order must have; empty when every order holds the same genes.
  search(const reduced_tree& tree, branch_weights& weights, order_pool& pool, bool medians,
         std::vector<std::uint32_t> content)
      : _t(tree), _w(weights), _pool(pool), _medians(medians), _content(std::move(content)) {}

  bool variable_content() const { return !_content.empty(); }
  // Order x as a candidate of node r: x itself when it has r's gene content, otherwise x
  // projected onto it, genes x lacks placed as they stand in the references.
  std::uint32_t fit(std::uint32_t x, std::size_t r, const std::vector<const std::vector<int>*>& refs);
  // (The label's form is used within one gather alone, which keeps its results.)
  std::uint32_t fit(std::uint32_t x, std::size_t r, const std::vector<std::uint32_t>& label) {
    if (_content.empty() || _pool.content(x) == _content[r]) return x;
    const std::uint64_t k = (std::uint64_t{x} << 32) | r;
    if (const std::uint32_t* known = _fitted.find(k)) return *known;
    const std::uint32_t y = fit(x, r, std::vector<const std::vector<int>*>{&_pool[label[r]].genes()});
    _fitted.emplace(k, y);
    return y;
  }

  // The price of a broken adjacency in the measure that the next steps minimise.
  void set_price(double price) { _price = price; }

  bool lighter(const cost& a, const cost& b) const { return ::lighter(a, b, _price); }

  // Small parsimony over per-node candidate sets (`shared`: every inner node has the same
  // set, sets[0]). Writes the best labelling to `label` and returns its weight. Ties go to the
  // earlier candidate.
  cost sankoff(const std::vector<std::vector<std::uint32_t>>& sets, bool shared, std::vector<std::uint32_t>& label);

  // One round of candidates around `label`; the per-node sets of the next small parsimony
  // (current order first) into `sets`, every scored order and its score into `scored`.
  void gather(const std::vector<std::uint32_t>& label, std::vector<std::vector<std::uint32_t>>& sets,
              scored_orders& scored);
  // Every node's candidates scored with its neighbours fixed, the first (its current order)
  // first, the others lightest first.
  // Nodes of many neighbours score only the candidates that keep most of their adjacencies.
  void score(const std::vector<std::uint32_t>& label, std::vector<std::vector<std::uint32_t>>& cand,
             scored_orders& scored);
  void neighbour_orders(const std::vector<std::uint32_t>& label, std::size_t r, std::vector<std::uint32_t>& nb) const;
  // The scenarios whose intermediate orders are candidates for a node of order x whose
  // neighbours have the orders nb: both ways between x and each neighbour and between the
  // neighbours.
  static void scenario_pairs(std::uint32_t x, const std::vector<std::uint32_t>& nb, std::vector<order_pair>& out);

  cost total(const std::vector<std::uint32_t>& label) const {
    cost s;
    for (std::size_t r = 1; r < _t.size(); ++r) s += branch(label[static_cast<std::size_t>(_t.parent[r])], label[r]);
    return s;
  }

  cost branch(std::uint32_t a, std::uint32_t b) const {
    const auto [w, bp] = _w.weight_and_breakpoints(a, b);
    return {static_cast<double>(w), static_cast<double>(bp)};
  }

 private:
  const reduced_tree& _t;
  branch_weights& _w;
  order_pool& _pool;
  bool _medians;  // circular orders: the adjacency median of the neighbours is a candidate
  std::vector<std::uint32_t> _content;
  double _price = 0;
  // within one gather: the fitted order of (order, node), as (order << 32 | node)
  pair_table<std::uint32_t> _fitted;
};

std::uint32_t search::fit(std::uint32_t x, std::size_t r, const std::vector<const std::vector<int>*>& refs) {
  if (_content.empty() || _pool.content(x) == _content[r]) return x;
  return _pool.add_genes(
      projected_order(_pool[x].genes(), _pool.content_genes(_content[r]), refs, _pool[x].circular() != 0));
}

// The adjacency median of orders of one gene content (any gene numbers): computed on the
// genes renumbered 1..n and numbered back.
std::vector<int> median_of(const std::vector<const std::vector<int>*>& orders, const std::vector<int>& prefer) {
  gene_set genes;
  for (int x : prefer) genes.push_back(std::abs(x));
  sort_unique_genes(genes);
  bool compact = true;
  for (std::size_t k = 0; k < genes.size() && compact; ++k) compact = genes[k] == static_cast<int>(k + 1);
  if (compact) return adjacency_median(orders, prefer);
  std::vector<int> to(static_cast<std::size_t>(genes.back()) + 1, 0);
  for (std::size_t k = 0; k < genes.size(); ++k) to[static_cast<std::size_t>(genes[k])] = static_cast<int>(k + 1);
  auto renumbered = [&](const std::vector<int>& o) {
    std::vector<int> r;
    r.reserve(o.size());
    for (int x : o) r.push_back(x < 0 ? -to[static_cast<std::size_t>(-x)] : to[static_cast<std::size_t>(x)]);
    return r;
  };
  std::vector<std::vector<int>> held;
  held.reserve(orders.size());
  for (const auto* o : orders) held.push_back(renumbered(*o));
  std::vector<const std::vector<int>*> of;
  for (const auto& o : held) of.push_back(&o);
  std::vector<int> m = adjacency_median(of, renumbered(prefer));
  for (int& x : m) x = x < 0 ? -genes[static_cast<std::size_t>(-x - 1)] : genes[static_cast<std::size_t>(x - 1)];
  return m;
}

cost search::sankoff(const std::vector<std::vector<std::uint32_t>>& sets, bool shared,
                       std::vector<std::uint32_t>& label) {
  const std::size_t n = _t.size();
  // the weights every branch needs
  std::vector<order_pair> pairs;
  if (shared) {
    const std::vector<std::uint32_t>& c = sets[0];
    std::vector<std::uint32_t> leaves;
    for (std::size_t r = 0; r < n; ++r)
      if (_t.fixed[r] != none) leaves.push_back(_t.fixed[r]);
    std::sort(leaves.begin(), leaves.end());
    leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());
    for (std::uint32_t a : c)
      for (std::uint32_t b : c) pairs.emplace_back(a, b);
    for (std::uint32_t a : c)
      for (std::uint32_t b : leaves) pairs.emplace_back(a, b);
  }
  // per-node sets: every branch's weights in one table, read in the order listed
  // (block[r]: where the pairs of the branch above r start, parent's candidate first)
  std::vector<branch_weights::pair_weight> listed;
  std::vector<std::size_t> block;
  if (shared) {
    _w.compute(pairs);
  } else {
    // computed a batch at a time: the list of pairs stays short beside the table
    block.assign(n, 0);
    std::size_t count = 0;
    for (std::size_t r = 1; r < n; ++r) {
      block[r] = count;
      count += sets[static_cast<std::size_t>(_t.parent[r])].size() * sets[r].size();
    }
    listed.reserve(count);
    for (std::size_t r = 1; r < n; ++r) {
      for (std::uint32_t a : sets[static_cast<std::size_t>(_t.parent[r])])
        for (std::uint32_t b : sets[r]) pairs.emplace_back(a, b);
      if (pairs.size() >= listed_batch || r + 1 == n) {
        _w.compute(pairs, listed);
        pairs.clear();
      }
    }
  }
  pairs.clear();
  pairs.shrink_to_fit();
  auto listed_cost = [&](std::size_t r, std::size_t i, std::size_t j) {
    const branch_weights::pair_weight& p = listed[block[r] + i * sets[r].size() + j];
    return cost{static_cast<double>(p.weight), static_cast<double>(p.breakpoints)};
  };

  // a dense table of the shared set's weights: the inner loop then reads no hash table
  std::vector<cost> dense;
  std::size_t k = 0;
  if (shared) {
    const std::vector<std::uint32_t>& c = sets[0];
    k = c.size();
    dense.resize(k * k);
    for (std::size_t i = 0; i < k; ++i)
      for (std::size_t j = 0; j < k; ++j) dense[i * k + j] = branch(c[i], c[j]);
  }

  std::vector<std::vector<cost>> below(n);
  for (std::size_t r = n; r-- > 0;) {
    const std::vector<std::uint32_t>& sr = sets[r];
    below[r].assign(sr.size(), cost{});
    for (int c : _t.children[r]) {
      const std::size_t cc = static_cast<std::size_t>(c);
      const std::vector<std::uint32_t>& sc = sets[cc];
      const std::vector<cost>& costc = below[cc];
      for (std::size_t i = 0; i < sr.size(); ++i) {
        cost m = unreachable;
        if (shared && _t.fixed[cc] == none) {
          const cost* row = &dense[i * k];
          for (std::size_t j = 0; j < sc.size(); ++j) {
            const cost v = row[j] + costc[j];
            if (lighter(v, m)) m = v;
          }
        } else if (!shared) {
          for (std::size_t j = 0; j < sc.size(); ++j) {
            const cost v = listed_cost(cc, i, j) + costc[j];
            if (lighter(v, m)) m = v;
          }
        } else {
          for (std::size_t j = 0; j < sc.size(); ++j) {
            const cost v = branch(sr[i], sc[j]) + costc[j];
            if (lighter(v, m)) m = v;
          }
        }
        below[r][i] += m;
      }
    }
  }
  label.assign(n, none);
  std::vector<std::size_t> chosen(n, 0);  // the index of every node's order in its set
  {
    const std::vector<cost>& c0 = below[0];
    std::size_t bi = 0;
    for (std::size_t i = 1; i < c0.size(); ++i)
      if (lighter(c0[i], c0[bi])) bi = i;
    label[0] = sets[0][bi];
    chosen[0] = bi;
  }
  for (std::size_t r = 1; r < n; ++r) {
    const std::size_t p = static_cast<std::size_t>(_t.parent[r]);
    const std::uint32_t pl = label[p];
    const std::vector<std::uint32_t>& sr = sets[r];
    std::size_t bi = 0;
    cost bv = unreachable;
    for (std::size_t j = 0; j < sr.size(); ++j) {
      const cost v = (shared ? branch(pl, sr[j]) : listed_cost(r, chosen[p], j)) + below[r][j];
      if (lighter(v, bv)) {
        bv = v;
        bi = j;
      }
    }
    label[r] = sr[bi];
    chosen[r] = bi;
  }
  return total(label);
}

void search::neighbour_orders(const std::vector<std::uint32_t>& label, std::size_t r, std::vector<std::uint32_t>& nb) const {
  nb.clear();
  if (_t.parent[r] >= 0) nb.push_back(label[static_cast<std::size_t>(_t.parent[r])]);
  for (int c : _t.children[r]) nb.push_back(label[static_cast<std::size_t>(c)]);
}

void search::scenario_pairs(std::uint32_t x, const std::vector<std::uint32_t>& nb, std::vector<order_pair>& out) {
  for (std::uint32_t y : nb) {
    out.emplace_back(x, y);
    out.emplace_back(y, x);
  }
  auto both = [&](std::uint32_t a, std::uint32_t b) {
    out.emplace_back(a, b);
    out.emplace_back(b, a);
  };
  if (nb.size() <= all_pairs_degree) {
    for (std::size_t i = 0; i < nb.size(); ++i)
      for (std::size_t j = i + 1; j < nb.size(); ++j) both(nb[i], nb[j]);
  } else {
    for (std::size_t i = 1; i < nb.size(); ++i) {
      both(nb[0], nb[i]);
      if (i + 1 < nb.size()) both(nb[i], nb[i + 1]);
    }
  }
}

void search::score(const std::vector<std::uint32_t>& label, std::vector<std::vector<std::uint32_t>>& cand,
                   scored_orders& scored) {
  std::vector<order_pair> pairs;
  std::vector<std::uint32_t> nb;
  const std::size_t n = _t.size();
  // the weights in the order listed: per candidate the branch above, then those below (the
  // order a node's weight sums them in); computed a batch at a time
  std::vector<branch_weights::pair_weight> listed;
  for (std::size_t r = 0; r < n; ++r) {
    if (_t.fixed[r] == none) {
      neighbour_orders(label, r, nb);
      if (nb.size() > wide_degree) keep_adjacent_candidates(cand[r], nb, _pool, wide_candidates);
      const bool has_parent = _t.parent[r] >= 0;
      for (std::uint32_t y : cand[r]) {
        if (has_parent) pairs.emplace_back(nb[0], y);
        for (std::size_t i = has_parent ? 1 : 0; i < nb.size(); ++i) pairs.emplace_back(y, nb[i]);
      }
    }
    if (pairs.size() >= listed_batch || r + 1 == n) {
      _w.compute(pairs, listed);
      pairs.clear();
    }
  }
  pairs.shrink_to_fit();
  std::size_t at = 0;
  scored.assign(n, {});
  for (std::size_t r = 0; r < n; ++r) {
    if (_t.fixed[r] != none) continue;
    auto& sc = scored[r];
    const std::size_t branches = _t.children[r].size() + (_t.parent[r] >= 0 ? 1 : 0);
    for (std::uint32_t y : cand[r]) {
      cost c;
      for (std::size_t k = 0; k < branches; ++k, ++at)
        c += cost{static_cast<double>(listed[at].weight), static_cast<double>(listed[at].breakpoints)};
      sc.push_back({c, y});
    }
    // the current order stays first; the others lightest first, then by number
    std::sort(sc.begin() + 1, sc.end(), [this](const scored_order& x, const scored_order& y) {
      return lighter(x.c, y.c) || (!lighter(y.c, x.c) && x.id < y.id);
    });
  }
}

void search::gather(const std::vector<std::uint32_t>& label, std::vector<std::vector<std::uint32_t>>& sets,
                    scored_orders& scored) {
  const std::size_t n = _t.size();
  _fitted.clear();  // the fitted orders depend on the label
  std::vector<std::uint32_t> nb;
  std::vector<std::vector<std::uint32_t>> cand(n);
  // every node's candidates: its neighbours' orders and the orders the scenarios between
  // them and its own pass through
  std::vector<order_pair> paths;
  for (std::size_t r = 0; r < n; ++r) {
    if (_t.fixed[r] != none) continue;
    neighbour_orders(label, r, nb);
    scenario_pairs(label[r], nb, paths);
  }
  _w.compute_paths(paths);
  auto add_paths = [&](std::vector<std::uint32_t>& c, const std::vector<order_pair>& from, std::size_t r) {
    for (const order_pair& p : from) {
      const auto& steps = _w.path(p.first, p.second);
      if (!variable_content()) {
        c.insert(c.end(), steps.begin(), steps.end());
        continue;
      }
      for (std::uint32_t x : steps) c.push_back(fit(x, r, label));
    }
  };
  auto tidy = [&](std::vector<std::uint32_t>& c, std::uint32_t x) {
    std::sort(c.begin() + 1, c.end());
    c.erase(std::unique(c.begin() + 1, c.end()), c.end());
    c.erase(std::remove(c.begin() + 1, c.end(), x), c.end());
  };
  std::vector<order_pair> mine;
  for (std::size_t r = 0; r < n; ++r) {
    if (_t.fixed[r] != none) continue;
    neighbour_orders(label, r, nb);
    std::vector<std::uint32_t>& c = cand[r];
    c.push_back(label[r]);
    for (std::uint32_t y : nb) c.push_back(fit(y, r, label));
    mine.clear();
    scenario_pairs(label[r], nb, mine);
    add_paths(c, mine, r);
    // the adjacency median of the neighbours (on the node's genes)
    if (_medians && nb.size() >= 3 && (!variable_content() || _pool[label[r]].size() >= 3)) {
      std::vector<std::uint32_t> fitted;
      for (std::uint32_t y : nb) fitted.push_back(fit(y, r, label));
      std::vector<const std::vector<int>*> of;
      for (std::uint32_t y : fitted) of.push_back(&_pool[y].genes());
      c.push_back(_pool.add_genes(median_of(of, _pool[label[r]].genes())));
    }
    tidy(c, label[r]);
  }
  score(label, cand, scored);

  // second level: from the best few candidates of every node towards its neighbours again
  // (medians that no single scenario passes through)
  paths.clear();
  for (std::size_t r = 0; r < n; ++r) {
    if (_t.fixed[r] != none) continue;
    neighbour_orders(label, r, nb);
    const auto& sc = scored[r];
    for (std::size_t i = 1; i < sc.size() && i <= median_starts; ++i)
      for (std::uint32_t y : nb) {
        paths.emplace_back(sc[i].id, y);
        paths.emplace_back(y, sc[i].id);
      }
  }
  _w.compute_paths(paths);
  for (std::size_t r = 0; r < n; ++r) {
    if (_t.fixed[r] != none) continue;
    neighbour_orders(label, r, nb);
    const auto& sc = scored[r];
    mine.clear();
    for (std::size_t i = 1; i < sc.size() && i <= median_starts; ++i)
      for (std::uint32_t y : nb) {
        mine.emplace_back(sc[i].id, y);
        mine.emplace_back(y, sc[i].id);
      }
    add_paths(cand[r], mine, r);
    tidy(cand[r], label[r]);
  }
  score(label, cand, scored);

  sets.assign(n, {});
  for (std::size_t r = 0; r < n; ++r) {
    if (_t.fixed[r] != none) {
      sets[r] = {_t.fixed[r]};
      continue;
    }
    const auto& sc = scored[r];
    sets[r].push_back(label[r]);
    for (std::size_t i = 1; i < sc.size() && sets[r].size() <= round_candidates; ++i) sets[r].push_back(sc[i].id);
  }
  // neighbours' best candidates as well, so that neighbouring nodes can move together
  std::vector<std::vector<std::uint32_t>> own = sets;
  for (std::size_t r = 0; r < n; ++r) {
    if (_t.fixed[r] != none) continue;
    const bool wide = _t.children[r].size() + 1 > wide_degree;
    auto take = [&](int u) {
      if (u < 0 || _t.fixed[static_cast<std::size_t>(u)] != none) return;
      const auto& o = own[static_cast<std::size_t>(u)];
      for (std::size_t i = 0; i < o.size() && i <= shared_with_neighbours; ++i) {
        const std::uint32_t x = fit(o[i], r, label);
        if (wide || std::find(sets[r].begin(), sets[r].end(), x) == sets[r].end()) sets[r].push_back(x);
      }
    };
    take(_t.parent[r]);
    for (int c : _t.children[r]) take(c);
    if (wide) {
      tidy(sets[r], label[r]);
      neighbour_orders(label, r, nb);
      keep_adjacent_candidates(sets[r], nb, _pool, wide_candidates);
    }
  }
}

// The distinct orders of the reduced tree's leaves nearest to node r (breadth first from r).
std::vector<std::uint32_t> nearest_leaf_orders(const reduced_tree& t, int r, std::size_t count) {
  std::vector<std::uint32_t> found;
  std::vector<int> queue{r};
  std::vector<int> from{-2};
  for (std::size_t q = 0; q < queue.size() && found.size() < count; ++q) {
    const int v = queue[q];
    const std::size_t vv = static_cast<std::size_t>(v);
    if (t.fixed[vv] != none) {
      if (std::find(found.begin(), found.end(), t.fixed[vv]) == found.end()) found.push_back(t.fixed[vv]);
    }
    auto visit = [&](int u) {
      if (u >= 0 && u != from[q]) {
        queue.push_back(u);
        from.push_back(v);
      }
    };
    for (int c : t.children[vv]) visit(c);
    visit(t.parent[vv]);
  }
  return found;
}

}  // namespace

namespace {

// The tree without its clades of one order (see the top of the file); reduced_of[v] is v's node
// there, -1 for nodes inside such a clade below its top.
reduced_tree reduce_tree(const phylo_tree& tree, const std::vector<std::uint32_t>& label,
                         std::vector<int>& reduced_of) {
  const std::size_t n = tree.size();
  // the order shared by all leaves of each clade (none where they differ)
  std::vector<std::uint32_t> uniform(label);
  for (std::size_t v = n; v-- > 0;) {
    if (tree.is_leaf(static_cast<int>(v))) continue;
    std::uint32_t u = uniform[static_cast<std::size_t>(tree.children[v][0])];
    for (int c : tree.children[v])
      if (uniform[static_cast<std::size_t>(c)] != u) u = none;
    uniform[v] = u;
  }

  reduced_tree rt;
  reduced_of.assign(n, -1);
  for (std::size_t v = 0; v < n; ++v) {
    const int p = tree.parent[v];
    if (p >= 0 && uniform[static_cast<std::size_t>(p)] != none) continue;
    const int r = static_cast<int>(rt.size());
    reduced_of[v] = r;
    rt.node.push_back(static_cast<int>(v));
    rt.parent.push_back(p >= 0 ? reduced_of[static_cast<std::size_t>(p)] : -1);
    rt.children.emplace_back();
    if (p >= 0) rt.children[static_cast<std::size_t>(rt.parent.back())].push_back(r);
    rt.fixed.push_back(uniform[v]);
  }

  return rt;
}

// The number (in the pool) of the gene content of every node of the reduced tree when the
// leaves' contents differ: the clades' own, every other node's by per-gene parsimony
// (ancestral_content). Empty when every leaf holds the same genes.
std::vector<std::uint32_t> reduced_contents(const phylo_tree& tree, const std::vector<const gene_order*>& leaf_orders,
                                            const std::vector<std::uint32_t>& label, const reduced_tree& rt,
                                            order_pool& pool, const ancestor_settings& settings) {
  const std::size_t n = tree.size();
  std::vector<std::uint32_t> node_content;
  bool variable = false;
  for (std::size_t v = 0; v < n; ++v)
    if (tree.is_leaf(static_cast<int>(v)) && pool.content(label[v]) != pool.content(0)) variable = true;
  if (variable) {
    const std::vector<gene_set> content =
        ancestral_content(tree, leaf_orders, settings.weights->deletion, settings.weights->insertion);
    node_content.resize(rt.size());
    for (std::size_t r = 0; r < rt.size(); ++r)
      node_content[r] = rt.fixed[r] != none ? pool.content(rt.fixed[r])
                                            : pool.content_id(content[static_cast<std::size_t>(rt.node[r])]);
  }

  return node_content;
}

// The search on the reduced tree (steps 2 to 6 at the top of the file): its labelling into
// `rlabel`, the candidates its last round scored into `scored`.
// The first labelling of the reduced tree (steps 2 and 5 at the top of the file): small
// parsimony over the leaves' orders (every node's nearest ones, fitted to its content, when the
// contents differ), or the adjacency parsimony labelling when that is lighter. Returns its
// measure; the candidate sets into `sets`, the leaves' distinct orders into `leaves`.
cost first_labelling(const reduced_tree& rt, search& s, order_pool& pool, branch_weights& weights,
                     const ancestor_settings& settings, bool circular, const std::vector<std::uint32_t>& node_content,
                     std::vector<std::uint32_t>& rlabel, std::vector<std::vector<std::uint32_t>>& sets,
                     std::vector<std::uint32_t>& leaves) {
  const bool variable = !node_content.empty();
  cost found;
  // first round: the leaves' orders
  leaves.clear();
  for (std::size_t r = 0; r < rt.size(); ++r)
    if (rt.fixed[r] != none) leaves.push_back(rt.fixed[r]);
  for (const gene_order* g : settings.extra_candidates) leaves.push_back(pool.add_genes(g->genes()));
  // an adjacency parsimony labelling (circular orders): orders no leaf has, assembled from
  // the adjacencies the leaves agree on
  std::vector<std::uint32_t> adjacency(rt.size(), none);
  if (settings.rounds && circular) {
    std::vector<const std::vector<int>*> known(rt.size(), nullptr), content(rt.size(), nullptr);
    for (std::size_t r = 0; r < rt.size(); ++r) {
      if (rt.fixed[r] != none) known[r] = &pool[rt.fixed[r]].genes();
      if (variable) content[r] = &pool.content_genes(node_content[r]);
    }
    std::vector<std::vector<int>> built =
        variable ? adjacency_parsimony(rt.parent, rt.children, known, content, adjacency_table)
                 : adjacency_parsimony(rt.parent, rt.children, known, adjacency_table);
    for (std::size_t r = 0; r < built.size(); ++r)
      if (rt.fixed[r] == none) adjacency[r] = pool.add_genes(std::move(built[r]));
  }
  std::sort(leaves.begin(), leaves.end());
  leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());
  sets.assign(rt.size(), {});
  // one set for all nodes needs one gene content; otherwise every node the orders of its
  // nearest leaves, projected onto its content (genes a leaf lacks placed as the nearer
  // leaves that hold them place them)
  const bool shared = leaves.size() <= shared_candidates && !variable;
  for (std::size_t r = 0; r < rt.size(); ++r) {
    if (rt.fixed[r] != none) {
      sets[r] = {rt.fixed[r]};
    } else if (shared) {
      sets[r] = leaves;
    } else {
      sets[r] = nearest_leaf_orders(rt, static_cast<int>(r), nearest_candidates);
      if (variable) {
        // copies: fitting adds orders to the pool, which may move its orders
        std::vector<std::vector<int>> held;
        for (std::uint32_t x : sets[r]) held.push_back(pool[x].genes());
        std::vector<const std::vector<int>*> refs;
        for (const auto& h : held) refs.push_back(&h);
        std::vector<std::uint32_t> fitted;
        for (std::uint32_t x : sets[r]) {
          const std::uint32_t y = s.fit(x, r, refs);
          if (std::find(fitted.begin(), fitted.end(), y) == fitted.end()) fitted.push_back(y);
        }
        sets[r] = std::move(fitted);
      }
    }
  }
  // without rounds the labelling of least tree weight among these candidates, exactly
  if (settings.rounds) s.set_price(breakpoint_prices[0]);
  found = s.sankoff(sets, shared, rlabel);
  // the adjacency parsimony labelling instead when it is lighter
  if (adjacency[0] != none) {
    std::vector<std::uint32_t> start(rt.size());
    std::vector<order_pair> br;
    for (std::size_t r = 0; r < rt.size(); ++r) start[r] = rt.fixed[r] != none ? rt.fixed[r] : adjacency[r];
    for (std::size_t r = 1; r < rt.size(); ++r) br.emplace_back(start[static_cast<std::size_t>(rt.parent[r])], start[r]);
    weights.compute(br);
    const cost w = s.total(start);
    if (s.lighter(w, found)) {
      found = w;
      rlabel = std::move(start);
    }
  }
  return found;
}

// The progress callback of the settings at the stages of infer_ancestors, with the rounds
// done so far.
struct stage_progress {
  const ancestor_settings& settings;
  unsigned rounds = 0;
  void at(ancestor_stage stage) const {
    if (settings.progress) settings.progress(stage, rounds);
  }
  void round_done() {
    ++rounds;
    at(ancestor_stage::round);
  }
};

// The rounds of candidates around the labelling while the measure goes down, in phases of
// falling prices (steps 3 and 4 at the top of the file).
void search_rounds(const reduced_tree& rt, search& s, bool variable, const std::vector<std::uint32_t>& leaves,
                   std::vector<std::vector<std::uint32_t>>& sets, cost found, std::vector<std::uint32_t>& rlabel,
                   scored_orders& scored, stage_progress& progress) {
  // rounds of candidates around the labelling while the measure goes down, in phases of
  // falling prices
  std::vector<std::uint32_t> kept_label;
  double kept_weight = 0;
  for (std::size_t phase = 0; phase < std::size(breakpoint_prices) && !sets.empty(); ++phase) {
    if (phase + 1 == std::size(breakpoint_prices)) {
      kept_label = rlabel;
      kept_weight = found.w;
    }
    s.set_price(breakpoint_prices[phase]);
    for (bool pooled_helped = true; pooled_helped;) {
      for (;;) {
        s.gather(rlabel, sets, scored);
        std::vector<std::uint32_t> next;
        const cost w = s.sankoff(sets, false, next);
        progress.round_done();
        if (!s.lighter(w, found)) break;
        found = w;
        rlabel = std::move(next);
      }
      // then every order the labelling and the best candidates hold, shared by all nodes:
      // orders found in one part of the tree may serve in another
      std::vector<std::uint32_t> pooled(leaves);
      for (std::size_t r = 0; r < rt.size(); ++r) {
        if (rt.fixed[r] != none) continue;
        const auto& sc = scored[r];
        for (std::size_t i = 0; i < sc.size() && i <= pooled_per_node; ++i) pooled.push_back(sc[i].id);
      }
      std::sort(pooled.begin(), pooled.end());
      pooled.erase(std::unique(pooled.begin(), pooled.end()), pooled.end());
      pooled_helped = false;
      if (pooled.size() > shared_candidates || variable) break;
      std::vector<std::vector<std::uint32_t>> shared_sets(sets);
      for (std::size_t r = 0; r < rt.size(); ++r)
        if (rt.fixed[r] == none) shared_sets[r] = pooled;
      std::vector<std::uint32_t> next;
      const cost w = s.sankoff(shared_sets, true, next);
      if (!s.lighter(w, found)) break;
      found = w;
      rlabel = std::move(next);
      pooled_helped = true;
    }
  }
  // the labelling before the last phase when that phase did not take the weight down: it
  // keeps more adjacencies
  if (!kept_label.empty() && kept_label != rlabel && kept_weight <= found.w + tolerance) {
    rlabel = std::move(kept_label);
    s.set_price(0);
    found = s.total(rlabel);
    s.gather(rlabel, sets, scored);
  }
}

// The search on the reduced tree: its labelling into `rlabel`, the candidates its last round
// scored into `scored`.
void search_reduced(const reduced_tree& rt, search& s, order_pool& pool, branch_weights& weights,
                    const ancestor_settings& settings, bool circular, const std::vector<std::uint32_t>& node_content,
                    std::vector<std::uint32_t>& rlabel, scored_orders& scored, stage_progress& progress) {
  if (rt.fixed[0] != none) return;
  std::vector<std::vector<std::uint32_t>> sets;
  std::vector<std::uint32_t> leaves;
  const cost found = first_labelling(rt, s, pool, weights, settings, circular, node_content, rlabel, sets, leaves);
  if (settings.rounds) {
    search_rounds(rt, s, !node_content.empty(), leaves, sets, found, rlabel, scored, progress);
  } else {
    s.gather(rlabel, sets, scored);  // the candidates around the labelling, for its support
  }
}

// Every branch's weight and checked scenario (per node, nullptr at the root and where parent
// and child share one order).
std::vector<std::shared_ptr<const read_scenario>> checked_scenarios(const phylo_tree& tree,
                                                                    const std::vector<std::uint32_t>& label,
                                                                    branch_weights& weights) {
  const std::size_t n = tree.size();
  std::vector<order_pair> branches;
  for (std::size_t v = 1; v < n; ++v) {
    const std::uint32_t a = label[static_cast<std::size_t>(tree.parent[v])];
    if (a != label[v]) branches.emplace_back(a, label[v]);
  }
  std::sort(branches.begin(), branches.end());
  branches.erase(std::unique(branches.begin(), branches.end()), branches.end());
  weights.compute(branches);
  std::vector<std::shared_ptr<const read_scenario>> checked;
  for (read_scenario& scen : weights.check(branches)) checked.push_back(std::make_shared<read_scenario>(std::move(scen)));
  std::vector<std::shared_ptr<const read_scenario>> scenario(n, nullptr);
  for (std::size_t v = 1; v < n; ++v) {
    const order_pair b{label[static_cast<std::size_t>(tree.parent[v])], label[v]};
    if (b.first == b.second) continue;
    scenario[v] =
        checked[static_cast<std::size_t>(std::lower_bound(branches.begin(), branches.end(), b) - branches.begin())];
  }

  return scenario;
}

// Every inner node's support (see ancestor_labelling) into `support`, and the candidate that
// ties with its order (none where the support is above 0) into `tie`.
void node_support(const phylo_tree& tree, const reduced_tree& rt, const std::vector<int>& reduced_of,
                  const std::vector<std::uint32_t>& label, const scored_orders& scored, branch_weights& weights,
                  std::vector<double>& support, std::vector<std::uint32_t>& tie) {
  const std::size_t n = tree.size();
  support.assign(n, 0.0);
  tie.assign(n, none);
  // the top of the clade of one order every node lies in (the node itself when the search
  // labels it), in one pass down the tree
  std::vector<int> clade_top(n);
  for (std::size_t v = 0; v < n; ++v)
    clade_top[v] = reduced_of[v] >= 0 ? static_cast<int>(v) : clade_top[static_cast<std::size_t>(tree.parent[v])];
  std::vector<order_pair> clade_pairs;
  for (std::size_t v = 0; v < n; ++v) {
    if (tree.is_leaf(static_cast<int>(v))) continue;
    const int r = reduced_of[v];
    if (r >= 0 && rt.fixed[static_cast<std::size_t>(r)] == none) continue;
    // inside a clade of one order: the other candidate is the order above the clade
    const int top = clade_top[v];
    const int above = tree.parent[static_cast<std::size_t>(top)];
    if (above < 0) continue;
    const std::uint32_t o = label[v], p = label[static_cast<std::size_t>(above)];
    if (p != o) {
      clade_pairs.emplace_back(p, o);
      clade_pairs.emplace_back(o, p);
    }
  }
  weights.compute(clade_pairs);
  for (std::size_t v = 0; v < n; ++v) {
    if (tree.is_leaf(static_cast<int>(v))) continue;
    const int r = reduced_of[v];
    auto local = [&](std::uint32_t x) {
      double s2 = 0;
      if (tree.parent[v] >= 0) s2 += weights.weight(label[static_cast<std::size_t>(tree.parent[v])], x);
      for (int c : tree.children[v]) s2 += weights.weight(x, label[static_cast<std::size_t>(c)]);
      return s2;
    };
    double margin = std::numeric_limits<double>::infinity();
    if (r >= 0 && rt.fixed[static_cast<std::size_t>(r)] == none) {
      const auto& sc = scored[static_cast<std::size_t>(r)];
      const double own = sc.empty() ? 0 : sc[0].c.w;
      for (std::size_t i = 1; i < sc.size(); ++i) {
        if (sc[i].c.w - own < margin - tolerance) {
          margin = sc[i].c.w - own;
          tie[v] = sc[i].id;
        }
      }
    } else {
      const int above = tree.parent[static_cast<std::size_t>(clade_top[v])];
      if (above >= 0 && label[static_cast<std::size_t>(above)] != label[v])
        margin = local(label[static_cast<std::size_t>(above)]) - local(label[v]);
    }
    if (margin < tolerance) margin = 0;
    support[v] = margin;
    if (margin != 0) tie[v] = none;
  }
}

}  // namespace

ancestor_labelling infer_ancestors(const phylo_tree& tree, const std::vector<const gene_order*>& leaf_orders,
                                   const ancestor_settings& given) {
  const std::size_t n = tree.size();
  ancestor_labelling out;
  if (n == 0) return out;
  const gene_order* model = nullptr;
  for (std::size_t v = 0; v < n && model == nullptr; ++v)
    if (tree.is_leaf(static_cast<int>(v))) model = leaf_orders[v];
  order_pool pool(*model);
  std::vector<std::uint32_t> label(n, none);
  for (std::size_t v = 0; v < n; ++v)
    if (tree.is_leaf(static_cast<int>(v))) label[v] = pool.add(*leaf_orders[v]);
  const std::size_t leaf_order_count = pool.size();
  ancestor_settings settings = given;
  settings.narrow_readings = narrow_readings(leaf_order_count);
  out.narrow_readings = settings.narrow_readings;

  stage_progress progress{settings};
  progress.at(ancestor_stage::candidates);
  std::vector<int> reduced_of;
  const reduced_tree rt = reduce_tree(tree, label, reduced_of);
  const std::vector<std::uint32_t> node_content = reduced_contents(tree, leaf_orders, label, rt, pool, settings);
  branch_weights weights(pool, settings);
  search s(rt, weights, pool, model->circular() != 0, node_content);
  std::vector<std::uint32_t> rlabel(rt.size(), none);
  scored_orders scored(rt.size());
  search_reduced(rt, s, pool, weights, settings, model->circular() != 0, node_content, rlabel, scored, progress);

  // every node's order: the reduced tree's, the clade's inside clades of one order
  for (std::size_t v = 0; v < n; ++v) {
    if (reduced_of[v] >= 0) {
      const std::size_t r = static_cast<std::size_t>(reduced_of[v]);
      label[v] = rt.fixed[r] != none ? rt.fixed[r] : rlabel[r];
    } else {
      label[v] = label[static_cast<std::size_t>(tree.parent[v])];
    }
  }

  progress.at(ancestor_stage::branches);
  out.scenario = checked_scenarios(tree, label, weights);

  progress.at(ancestor_stage::support);
  std::vector<double> support;
  std::vector<std::uint32_t> tie;
  node_support(tree, rt, reduced_of, label, scored, weights, support, tie);

  // labellings of the same weight: one tied node changed at a time
  std::vector<std::vector<std::uint32_t>> equal;
  for (std::size_t v = 0; v < n && equal.size() < equal_labellings_kept; ++v) {
    if (tie[v] == none) continue;
    equal.push_back(label);
    equal.back()[v] = tie[v];
  }

  // the result's own numbering of orders: the leaves' first, then those the labellings use
  std::vector<std::uint32_t> renumber(pool.size(), none);
  std::vector<std::uint32_t> keep;
  for (std::uint32_t i = 0; i < leaf_order_count; ++i) {
    renumber[i] = i;
    keep.push_back(i);
  }
  auto number = [&](std::uint32_t id) {
    if (renumber[id] == none) {
      renumber[id] = static_cast<std::uint32_t>(keep.size());
      keep.push_back(id);
    }
    return renumber[id];
  };
  std::vector<gene_order> all = pool.release();
  out.chosen.resize(n);
  for (std::size_t v = 0; v < n; ++v) out.chosen[v] = number(label[v]);
  for (auto& e : equal)
    for (auto& x : e) x = number(x);
  out.orders.reserve(keep.size());
  for (std::uint32_t id : keep) out.orders.push_back(std::move(all[id]));
  out.branch_weight.assign(n, 0.0);
  out.total_weight = 0;
  for (std::size_t v = 1; v < n; ++v) {
    // the weights were computed before the pool handed its orders over
    out.branch_weight[v] = weights.weight(label[static_cast<std::size_t>(tree.parent[v])], label[v]);
    out.total_weight += out.branch_weight[v];
  }
  out.support = std::move(support);
  out.equal_labellings = std::move(equal);
  return out;
}
