#include "ancestors/branch_weights.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <sstream>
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

}  // namespace

std::size_t order_pool::genes_hash::operator()(const std::vector<int>& v) const noexcept {
  std::size_t h = 1469598103934665603ULL;
  for (int x : v) h = (h ^ static_cast<std::size_t>(static_cast<unsigned>(x))) * 1099511628211ULL;
  return h;
}

order_pool::order_pool(const gene_order& model)
    : _ids(0, id_hash{&_orders}, id_equal{&_orders}),
      _names(model.gene_names()),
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

std::optional<std::uint32_t> order_pool::find(const std::vector<int>& genes) const {
  const auto it = _ids.find(genes);
  if (it != _ids.end()) return *it;
  const auto leaf = _normalised_leaves.find(genes);
  if (leaf != _normalised_leaves.end()) return leaf->second;
  return std::nullopt;
}

std::uint32_t order_pool::add(const gene_order& g) {
  if (const std::optional<std::uint32_t> known = find(g.genes())) return *known;
  const std::uint32_t id = add_new(g);
  _ids.insert(id);
  // a leaf keeps its order as read; built orders equal to it as circular orders find it too
  if (_circular != 0) {
    gene_order n = g;
    normalise_circular(n, _normalise_to);
    if (n.genes() != g.genes() && !find(n.genes())) _normalised_leaves.emplace(n.genes(), id);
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
  if (const std::optional<std::uint32_t> known = find(g.genes())) return *known;
  const std::uint32_t id = add_new(std::move(g));
  _ids.insert(id);
  return id;
}

std::vector<gene_order> order_pool::release() {
  _ids.clear();
  _normalised_leaves.clear();
  return std::move(_orders);
}

// One worker's scratch: the methods' workspaces, kept between the pairs it computes.
struct branch_weights::worker {
  weighted_workspace weighted;
  exact_workspace exact;
  std::vector<int> next;  // per signed gene of b: the gene after it
  std::vector<unsigned char> held;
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
// naming renumbered shared genes back: the same operations' weights summed in the same order.
float branch_weight_of(const gene_order& a, const gene_order& b, const ancestor_settings& s,
                       weighted_workspace& weighted, exact_workspace& exact, std::vector<unsigned char>& held) {
  gene_order a2, b2;
  if (same_gene_content(a, b, held)) {
    const read_scenario r = compact_numbering(a, b, a2, b2, nullptr) ? shared_scenario(a2, b2, s, weighted, exact)
                                                                     : shared_scenario(a, b, s, weighted, exact);
    return count_operations(*r.scenario, s.weights).weight;
  }
  const auto [lost, gained] = content_run_counts(a, b, held);
  const gene_order ra = restricted_to(a, b, held);
  const gene_order rb = restricted_to(b, a, held);
  const read_scenario middle = compact_numbering(ra, rb, a2, b2, nullptr) ? shared_scenario(a2, b2, s, weighted, exact)
                                                                          : shared_scenario(ra, rb, s, weighted, exact);
  return content_change_weight(lost, *middle.scenario, gained, s.weights);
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
  for (const order_pair& p : pairs)
    if (!known(p.first, p.second)) todo.push_back(p);
  std::sort(todo.begin(), todo.end());
  todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
  std::vector<known_pair> w(todo.size());
  run(todo.size(), [&](std::size_t i, worker& wk) {
    const gene_order& a = _pool[todo[i].first];
    const gene_order& b = _pool[todo[i].second];
    w[i].weight = branch_weight_of(a, b, _settings, wk.weighted, wk.exact, wk.held);
    w[i].breakpoints = shared_breakpoints(a, b, wk.next, wk.held);
  });
  for (std::size_t i = 0; i < todo.size(); ++i) _weights.emplace(key(todo[i].first, todo[i].second), w[i]);
}

void branch_weights::compute_paths(const std::vector<order_pair>& pairs) {
  std::vector<order_pair> todo;
  for (const order_pair& p : pairs)
    if (p.first != p.second && _paths.count(key(p.first, p.second)) == 0) todo.push_back(p);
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
    std::vector<std::uint32_t> ids;
    ids.reserve(steps[i].size());
    for (auto& genes : steps[i]) {
      const std::uint32_t id = _pool.add_genes(std::move(genes));
      if (id != todo[i].first && id != todo[i].second) ids.push_back(id);
    }
    _paths.emplace(key(todo[i].first, todo[i].second), std::move(ids));
  }
}

float branch_weights::weight(std::uint32_t a, std::uint32_t b) const {
  if (a == b) return 0;
  return _weights.at(key(a, b)).weight;
}

unsigned branch_weights::breakpoints(std::uint32_t a, std::uint32_t b) const {
  if (a == b) return 0;
  return _weights.at(key(a, b)).breakpoints;
}

const std::vector<std::uint32_t>& branch_weights::path(std::uint32_t a, std::uint32_t b) const {
  if (a == b) return _no_path;
  return _paths.at(key(a, b));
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
