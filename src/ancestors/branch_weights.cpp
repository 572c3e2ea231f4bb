#include "ancestors/branch_weights.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "methods/circular_readings.h"
#include "methods/content_change.h"
#include "methods/scenario_check.h"
#include "operations/steps.h"
#include "support/failure.h"
#include "tables/counts.h"

namespace {

// Below this many pairs a batch is computed on the calling thread: starting workers would cost
// more than it saves.
constexpr std::size_t serial_batch = 48;
// How many pairs ahead the loops over the weights' table ask for its slots.
constexpr std::size_t lookahead = 16;
// How many pairs ahead a worker asks for the gene orders of a pair.
constexpr std::size_t order_lookahead = 4;

}  // namespace

std::size_t order_pool::genes_hash(const std::vector<int>& v) {
  std::size_t h = 1469598103934665603ULL;
  for (int x : v) h = (h ^ static_cast<std::size_t>(static_cast<unsigned>(x))) * 1099511628211ULL;
  return h;
}

order_pool::order_pool(const gene_order& model)
    : _names(model.gene_names()),
      _circular(model.circular()),
      _normalise_to(model.size() > 0 ? std::abs(model[0]) : 1) {}

void normalise_circular(gene_order& g, int first) {
  if (g.size() == 0) return;
  int to = std::abs(first);
  bool held = false;
  int smallest = std::abs(g[0]);
  for (int x : g.genes()) {
    held = held || std::abs(x) == to;
    smallest = std::min(smallest, std::abs(x));
  }
  g.normalize(held ? to : smallest);
}

std::uint32_t order_pool::content_id(const gene_set& genes) {
  const auto [it, added] = _content_ids.emplace(genes, static_cast<std::uint32_t>(_contents.size()));
  if (added) _contents.push_back(genes);
  return it->second;
}

std::uint32_t order_pool::add_new(gene_order g) {
  gene_set c;
  c.reserve(g.size());
  for (int x : g.genes()) c.push_back(std::abs(x));
  sort_unique_genes(c);
  _content_of.push_back(content_id(c));
  _orders.push_back(std::move(g));
  return static_cast<std::uint32_t>(_orders.size() - 1);
}

std::uint32_t order_pool::find(const std::vector<int>& genes, std::size_t hash) const {
  const std::uint32_t id = _ids.find(genes, hash, [this](std::uint32_t k) -> const std::vector<int>& {
    return _orders[k].genes();
  });
  if (id != genes_index::none) return id;
  const std::uint32_t leaf =
      _normalised_index.find(genes, hash, [this](std::uint32_t k) -> const std::vector<int>& {
        return _normalised_leaves[k].first;
      });
  return leaf != genes_index::none ? _normalised_leaves[leaf].second : genes_index::none;
}

std::uint32_t order_pool::add(const gene_order& g) {
  const std::size_t hash = genes_hash(g.genes());
  if (const std::uint32_t known = find(g.genes(), hash); known != genes_index::none) return known;
  const std::uint32_t id = add_new(g);
  _ids.insert(id, hash);
  // a leaf keeps its order as read; built orders equal to it as circular orders find it too
  if (_circular != 0) {
    gene_order n = g;
    normalise_circular(n, _normalise_to);
    const std::size_t nhash = genes_hash(n.genes());
    if (n.genes() != g.genes() && find(n.genes(), nhash) == genes_index::none) {
      _normalised_index.insert(static_cast<std::uint32_t>(_normalised_leaves.size()), nhash);
      _normalised_leaves.emplace_back(std::move(n.genes()), id);
    }
  }
  return id;
}

std::uint32_t order_pool::add_genes(std::vector<int> genes) {
  gene_order g;
  g.genes() = std::move(genes);
  if (_circular != 0) {
    g.set_circular(_circular);
    normalise_circular(g, _normalise_to);
  }
  g.set_gene_names(_names);
  const std::size_t hash = genes_hash(g.genes());
  if (const std::uint32_t known = find(g.genes(), hash); known != genes_index::none) return known;
  const std::uint32_t id = add_new(std::move(g));
  _ids.insert(id, hash);
  return id;
}

std::vector<gene_order> order_pool::release() {
  _ids.clear();
  _normalised_leaves.clear();
  _normalised_index.clear();
  return std::move(_orders);
}

// One worker's scratch: the methods' workspaces, kept between the pairs it computes.
struct branch_weights::worker {
  weighted_workspace weighted;
  exact_workspace exact;
  std::vector<int> next;  // per signed gene of b: the gene after it
  std::vector<unsigned char> held;
  gene_order ra, rb, a2, b2;  // a pair restricted to its shared genes, and renumbered
  std::vector<unsigned char> pair_held;  // restricted_pair's marks, all zero between pairs
};

namespace {

// Breakpoints of a against b (orders of the same genes), with `next` as scratch. A linear
// order is read as a circle closed by a frame gene above every gene number.
unsigned breakpoints_of(const gene_order& a, const gene_order& b, std::vector<int>& next) {
  const int n = static_cast<int>(b.size());
  if (n == 0) return 0;
  int top = n;
  for (int x : b.genes()) top = std::max(top, std::abs(x));
  const bool frame = b.circular() == 0;
  const int m = frame ? top + 1 : top;
  const int len = frame ? n + 1 : n;
  auto gene = [&](const gene_order& g, int i) { return i < n ? g[static_cast<unsigned>(i)] : top + 1; };
  next.assign(static_cast<std::size_t>(2 * m + 1), 0);
  auto at = [&](int x) -> int& { return next[static_cast<std::size_t>(x + m)]; };
  for (int i = 0; i < len; ++i) {
    const int x = gene(b, i), y = gene(b, (i + 1) % len);
    at(x) = y;
    at(-y) = -x;  // the same adjacency read on the other strand
  }
  unsigned bp = 0;
  for (int i = 0; i < len; ++i)
    if (at(gene(a, i)) != gene(a, (i + 1) % len)) ++bp;
  return bp;
}

// The breakpoints of a against b on the genes both hold.
unsigned shared_breakpoints(const gene_order& a, const gene_order& b, std::vector<int>& next,
                            std::vector<unsigned char>& held) {
  if (a.size() == b.size() && same_gene_content(a, b, held)) return breakpoints_of(a, b, next);
  return breakpoints_of(restricted_to(a, b, held), restricted_to(b, a, held), next);
}

}  // namespace

branch_weights::branch_weights(order_pool& pool, const ancestor_settings& settings)
    : _pool(pool), _settings(settings) {
  const unsigned n = std::max(1u, settings.threads);
  for (unsigned t = 0; t < n; ++t) _workers.push_back(std::make_unique<worker>());
}

branch_weights::~branch_weights() = default;

template <class Job>
void branch_weights::run(std::size_t n, const Job& job) {
  const std::size_t threads = std::min<std::size_t>(_workers.size(), (n + serial_batch - 1) / serial_batch);
  if (threads <= 1) {
    for (std::size_t i = 0; i < n; ++i) job(i, *_workers[0]);
    return;
  }
  // Worker t takes the items t, t + threads, ...: every item is computed by exactly one worker
  // into its own slot, so the results do not depend on the number of workers.
  std::vector<std::exception_ptr> failed(threads);
  std::atomic<bool> stop{false};  // one worker failed (memory ran out, say): the others stop too
  std::vector<std::thread> pool;
  pool.reserve(threads);
  auto share = [&](std::size_t t) {
    try {
      for (std::size_t i = t; i < n && !stop.load(std::memory_order_relaxed); i += threads) job(i, *_workers[t]);
    } catch (...) {
      failed[t] = std::current_exception();
      stop.store(true, std::memory_order_relaxed);
    }
  };
  // the share of a worker that cannot be started is computed here, with its own workspace
  std::vector<std::size_t> unstarted;
  for (std::size_t t = 0; t < threads; ++t) {
    try {
      pool.emplace_back(share, t);
    } catch (const std::exception&) {  // no thread (std::system_error) or no memory for one
      unstarted.push_back(t);
    }
  }
  for (std::size_t t : unstarted) share(t);
  for (auto& th : pool) th.join();
  for (auto& f : failed)
    if (f) std::rethrow_exception(f);
}

read_scenario shared_scenario(const gene_order& a, const gene_order& b, const ancestor_settings& s,
                              weighted_workspace& weighted, exact_workspace& exact) {
  if (!s.exact) return shared_genes_scenario(a, b, s.weights, weighted, s.narrow_readings);
  read_scenario r;
  first_named_reading(a, b, r.source, r.target);
  r.scenario = exact_scenario(r.source, r.target, s.weights, s.exact_limit, exact::default_budget, s.exact_seconds, exact)
                   .scenario;
  return r;
}

read_scenario branch_scenario_of(const gene_order& a, const gene_order& b, const ancestor_settings& s,
                                 weighted_workspace& weighted, exact_workspace& exact, std::vector<unsigned char>& held) {
  return branch_scenario(
      a, b, [&](const gene_order& x, const gene_order& y) { return shared_scenario(x, y, s, weighted, exact); }, held);
}

namespace {

// The weight of branch_scenario_of(a, b, ...), without building its deletions and insertions or
// naming renumbered shared genes back: the same operations' weights summed in the same order;
// and the breakpoints of a against b on the genes both hold. `wk` is the worker's scratch.
template <class Worker>
void pair_weight_and_breakpoints(const gene_order& a, const gene_order& b, const ancestor_settings& s, Worker& wk,
                                 float& weight, unsigned& breakpoints) {
  // the breakpoints are read on the genes renumbered 1..n where they are: renumbering keeps
  // every adjacency, and the table of breakpoints_of is then as long as the order
  unsigned lost = 0, gained = 0;
  if (!restricted_pair(a, b, wk.pair_held, wk.ra, wk.rb, lost, gained)) {
    const bool renumbered = compact_numbering(a, b, wk.a2, wk.b2, nullptr);
    const read_scenario r = renumbered ? shared_scenario(wk.a2, wk.b2, s, wk.weighted, wk.exact)
                                       : shared_scenario(a, b, s, wk.weighted, wk.exact);
    weight = count_operations(*r.scenario, s.weights).weight;
    breakpoints = renumbered ? breakpoints_of(wk.a2, wk.b2, wk.next) : breakpoints_of(a, b, wk.next);
    return;
  }
  const bool renumbered = compact_numbering(wk.ra, wk.rb, wk.a2, wk.b2, nullptr);
  const read_scenario middle = renumbered ? shared_scenario(wk.a2, wk.b2, s, wk.weighted, wk.exact)
                                          : shared_scenario(wk.ra, wk.rb, s, wk.weighted, wk.exact);
  weight = content_change_weight(lost, *middle.scenario, gained, s.weights);
  breakpoints = renumbered ? breakpoints_of(wk.a2, wk.b2, wk.next) : breakpoints_of(wk.ra, wk.rb, wk.next);
}

// The scenario from a to b by the run's method, handed to `use` with its weight and the order
// a as the scenario reads it.
template <class Use>
void with_scenario(const gene_order& a, const gene_order& b, const ancestor_settings& s, weighted_workspace& weighted,
                   exact_workspace& exact, std::vector<unsigned char>& held, const Use& use) {
  const read_scenario r = branch_scenario_of(a, b, s, weighted, exact, held);
  use(*r.scenario, count_operations(*r.scenario, s.weights).weight, r.source);
}

}  // namespace

void branch_weights::compute(const std::vector<order_pair>& pairs) {
  std::vector<order_pair> todo;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i + lookahead < pairs.size()) _weights.prefetch(key(pairs[i + lookahead].first, pairs[i + lookahead].second));
    if (!known(pairs[i].first, pairs[i].second)) todo.push_back(pairs[i]);
  }
  compute_new(todo);
}

void branch_weights::compute(const std::vector<order_pair>& pairs, std::vector<pair_weight>& out) {
  constexpr unsigned unknown = ~0u;  // breakpoints of a pair not looked up yet
  const std::size_t base = out.size();
  out.resize(base + pairs.size());
  pair_weight* got = out.data() + base;
  std::vector<order_pair> todo;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i + lookahead < pairs.size()) _weights.prefetch(key(pairs[i + lookahead].first, pairs[i + lookahead].second));
    const order_pair& p = pairs[i];
    if (p.first == p.second) {
      got[i] = {0.0f, 0u};
    } else if (const known_pair* k = _weights.find(key(p.first, p.second))) {
      got[i] = *k;
    } else {
      got[i].breakpoints = unknown;
      todo.push_back(p);
    }
  }
  if (todo.empty()) return;
  compute_new(todo);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i + lookahead < pairs.size() && got[i + lookahead].breakpoints == unknown)
      _weights.prefetch(key(pairs[i + lookahead].first, pairs[i + lookahead].second));
    if (got[i].breakpoints == unknown) got[i] = known_weight(pairs[i].first, pairs[i].second);
  }
}

void branch_weights::compute_new(std::vector<order_pair>& todo) {
  std::sort(todo.begin(), todo.end());
  todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
  std::vector<known_pair> w(todo.size());
  run(todo.size(), [&](std::size_t i, worker& wk) {
    // the orders of the pairs a few places on (this worker's or its neighbour's): the record
    // first, its genes once the record is there
    if (i + 2 * order_lookahead < todo.size()) __builtin_prefetch(&_pool[todo[i + 2 * order_lookahead].second]);
    if (i + order_lookahead < todo.size()) __builtin_prefetch(_pool[todo[i + order_lookahead].second].genes().data());
    const gene_order& a = _pool[todo[i].first];
    const gene_order& b = _pool[todo[i].second];
    pair_weight_and_breakpoints(a, b, _settings, wk, w[i].weight, w[i].breakpoints);
  });
  for (std::size_t i = 0; i < todo.size(); ++i) {
    if (i + lookahead < todo.size()) _weights.prefetch(key(todo[i + lookahead].first, todo[i + lookahead].second));
    _weights.emplace(key(todo[i].first, todo[i].second), w[i]);
  }
}

void branch_weights::compute_paths(const std::vector<order_pair>& pairs) {
  std::vector<order_pair> todo;
  for (const order_pair& p : pairs)
    if (p.first != p.second && !_paths.contains(key(p.first, p.second))) todo.push_back(p);
  std::sort(todo.begin(), todo.end());
  todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
  std::vector<known_pair> w(todo.size());
  std::vector<std::vector<std::vector<int>>> steps(todo.size());
  run(todo.size(), [&](std::size_t i, worker& wk) {
    w[i].breakpoints = shared_breakpoints(_pool[todo[i].first], _pool[todo[i].second], wk.next, wk.held);
    with_scenario(_pool[todo[i].first], _pool[todo[i].second], _settings, wk.weighted, wk.exact, wk.held,
                  [&](const operation& scen, float weight, const gene_order& from) {
                    w[i].weight = weight;
                    std::vector<scenario_step> flat = flatten_scenario(scen, from);
                    if (!flat.empty()) flat.pop_back();  // the last one is the target itself
                    for (scenario_step& st : flat) steps[i].push_back(std::move(st.after.genes()));
                  });
  });
  // interned on this thread, in the order of the sorted pairs: the numbers do not depend on
  // the workers
  for (std::size_t i = 0; i < todo.size(); ++i) {
    _weights.emplace(key(todo[i].first, todo[i].second), w[i]);
    const std::size_t begin = _path_steps.size();
    for (auto& genes : steps[i]) {
      const std::uint32_t id = _pool.add_genes(std::move(genes));
      if (id != todo[i].first && id != todo[i].second) _path_steps.push_back(id);
    }
    _paths.emplace(key(todo[i].first, todo[i].second), path_span{begin, _path_steps.size() - begin});
  }
}

const branch_weights::known_pair& branch_weights::known_weight(std::uint32_t a, std::uint32_t b) const {
  const known_pair* k = _weights.find(key(a, b));
  if (k == nullptr) throw std::out_of_range("branch_weights: a pair not computed");
  return *k;
}

float branch_weights::weight(std::uint32_t a, std::uint32_t b) const {
  if (a == b) return 0;
  return known_weight(a, b).weight;
}

unsigned branch_weights::breakpoints(std::uint32_t a, std::uint32_t b) const {
  if (a == b) return 0;
  return known_weight(a, b).breakpoints;
}

std::span<const std::uint32_t> branch_weights::path(std::uint32_t a, std::uint32_t b) const {
  if (a == b) return {};
  const path_span* p = _paths.find(key(a, b));
  if (p == nullptr) throw std::out_of_range("branch_weights: a path not computed");
  return {_path_steps.data() + p->begin, p->count};
}

std::vector<read_scenario> branch_weights::check(const std::vector<order_pair>& pairs) {
  std::vector<read_scenario> scenarios(pairs.size());
  std::vector<std::optional<gene_order>> reached(pairs.size());
  run(pairs.size(), [&](std::size_t i, worker& wk) {
    const gene_order& src = _pool[pairs[i].first];
    const gene_order& tgt = _pool[pairs[i].second];
    scenarios[i] = branch_scenario_of(src, tgt, _settings, wk.weighted, wk.exact, wk.held);
    gene_order g = scenarios[i].source;
    scenarios[i].scenario->apply(g);
    if (g != scenarios[i].target) reached[i] = std::move(g);
  });
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (reached[i]) throw scenario_not_reaching(scenarios[i].source, *reached[i], scenarios[i].target);
  return scenarios;
}
