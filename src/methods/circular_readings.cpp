#include "methods/circular_readings.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The cuts read (each on both strands): every breakpoint of pairs of up to `all_cuts` of them;
// beyond, those beside the longest shared strips, `near_cuts` of them up to `near_pair`
// breakpoints and `far_cuts` for farther pairs, whose prime nodes cost the most. On simulated
// pairs the lightest reading was among the first four cuts of this order in 95% of pairs of 5
// to 8 breakpoints that a reading improves, and among the first two in half of the pairs of
// more than 20. Simulated trees came out as exact with every cut up to 8 breakpoints and 4 or
// 2 beyond, in twice the time. On the 1,730 metazoan orders under their lineages: every cut
// 736 in 34 s, these 754 in 2.5 s, the first gene alone 762 in 0.9 s.
constexpr std::size_t all_cuts = 4;
constexpr std::size_t near_pair = 20;
constexpr std::size_t near_cuts = 3;
constexpr std::size_t far_cuts = 1;

// Scratch of circular_scenario, per thread: the readings tried are built here, and only the
// lightest is copied out. Its one user runs on the worker's thread to its end before it is
// called again.
struct reading_scratch {
  std::vector<int> next;  // per signed gene of g2 (offset by the largest gene): the gene after it
  std::vector<unsigned> starts;
  std::vector<std::pair<unsigned, unsigned>> strip;  // per start: the strips beside it, the start
  gene_order source, target;
};
thread_local reading_scratch scratch;

// The reading's order key: weight, then operations, then the first gene's name and strand.
struct reading_rank {
  float weight;
  unsigned length;
  int first;
};

// Whether gene a's name comes before gene b's (numbers where there are no names).
bool name_before(const gene_order& g, int a, int b) {
  const std::vector<std::string>* names = g.gene_names();
  const std::size_t x = static_cast<std::size_t>(std::abs(a)), y = static_cast<std::size_t>(std::abs(b));
  if (names != nullptr && std::max(x, y) < names->size()) {
    const int c = (*names)[x].compare((*names)[y]);
    if (c != 0) return c < 0;
  }
  return x < y;
}

// Ties: the reading from the first-named gene on its forward strand, then readings that start
// on a gene's forward strand, then by the first gene's name.
bool better(const gene_order& g, int canonical, const reading_rank& a, const reading_rank& b) {
  constexpr float tolerance = 1e-4f;
  if (a.weight < b.weight - tolerance) return true;
  if (a.weight > b.weight + tolerance) return false;
  if (a.length != b.length) return a.length < b.length;
  if ((a.first == canonical) != (b.first == canonical)) return a.first == canonical;
  if ((a.first > 0) != (b.first > 0)) return a.first > 0;
  return name_before(g, a.first, b.first);
}

// The scenario's weight (the empty one has none to ask for).
float weight_of(const operation& scen, const operation_weights* weights) {
  return scen.is_empty() ? 0.0f : scen.min_cost(weights);
}

}  // namespace

circular_reading circular_scenario(const gene_order& g1, const gene_order& g2, const operation_weights* weights_by_type,
                                   weighted_workspace& work, bool narrow) {
  circular_reading out;
  const std::size_t n = g1.size();
  if (g1.circular() == 0 || n < 2 || g2.size() != n) {
    out.source = g1;
    out.target = g2;
    out.scenario = std::make_unique<weighted_scenario>(g1, g2, weights_by_type, work);
    out.weight = weight_of(*out.scenario, weights_by_type);
    return out;
  }
  reading_scratch& s = scratch;
  int top = 0;
  for (std::size_t i = 0; i < n; ++i) top = std::max({top, std::abs(g1[static_cast<unsigned>(i)]), std::abs(g2[static_cast<unsigned>(i)])});
  s.next.assign(static_cast<std::size_t>(2 * top + 1), 0);
  auto next = [&](int x) -> int& { return s.next[static_cast<std::size_t>(x + top)]; };
  for (std::size_t i = 0; i < n; ++i) {
    const int x = g2[static_cast<unsigned>(i)], y = g2[static_cast<unsigned>((i + 1) % n)];
    next(x) = y;
    next(-y) = -x;
  }
  // the genes of g1 that follow a breakpoint (read from the first-named gene alone: whether
  // there is one)
  s.starts.clear();
  for (std::size_t i = 0; i < n && !(narrow && !s.starts.empty()); ++i)
    if (next(g1[static_cast<unsigned>((i + n - 1) % n)]) != g1[static_cast<unsigned>(i)]) s.starts.push_back(static_cast<unsigned>(i));
  if (s.starts.size() > all_cuts && !narrow) {
    const std::size_t cut_limit = s.starts.size() <= near_pair ? near_cuts : far_cuts;
    // the cuts beside the longest shared strips: a cut outside every operation's span reads
    // each operation whole, and long strips are the ones least likely to lie inside a span
    const std::size_t m = s.starts.size();
    s.strip.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
      const unsigned after = (s.starts[(k + 1) % m] + static_cast<unsigned>(n) - s.starts[k] - 1) % static_cast<unsigned>(n) + 1;
      const unsigned before = (s.starts[k] + static_cast<unsigned>(n) - s.starts[(k + m - 1) % m] - 1) % static_cast<unsigned>(n) + 1;
      s.strip[k] = {after + before, s.starts[k]};
    }
    std::sort(s.strip.begin(), s.strip.end(), [&](const std::pair<unsigned, unsigned>& a, const std::pair<unsigned, unsigned>& b) {
      if (a.first != b.first) return a.first > b.first;
      return name_before(g1, g1[a.second], g1[b.second]);
    });
    for (std::size_t k = 0; k < cut_limit; ++k) s.starts[k] = s.strip[k].second;
    s.starts.resize(cut_limit);
  }
  // the first-named gene, read on its forward strand, starts a reading as well: on ties the
  // orders are shown from there
  int canonical = g1[0];
  for (std::size_t i = 1; i < n; ++i)
    if (name_before(g1, g1[static_cast<unsigned>(i)], canonical)) canonical = g1[static_cast<unsigned>(i)];
  canonical = std::abs(canonical);
  if (s.starts.empty()) {  // the same circular order: the one reading from there
    out.source = g1;
    out.source.normalize(canonical);
    out.target = out.source;
    out.scenario = std::make_unique<weighted_scenario>(out.source, out.target, weights_by_type, work);
    out.weight = 0;
    return out;
  }
  if (narrow) {  // the one reading, built in place
    out.source = g1;
    out.source.normalize(canonical);
    out.target = g2;
    out.target.normalize(out.source[0]);
    out.scenario = std::make_unique<weighted_scenario>(out.source, out.target, weights_by_type, work);
    out.weight = weight_of(*out.scenario, weights_by_type);
    return out;
  }
  reading_rank best{0, 0, 0};
  s.source = g1;
  auto try_reading = [&]() {
    s.target = g2;
    s.target.normalize(s.source[0]);
    auto scen = std::make_unique<weighted_scenario>(s.source, s.target, weights_by_type, work);
    const reading_rank rank{weight_of(*scen, weights_by_type), scen->length(1), s.source[0]};
    if (!out.scenario || better(g1, canonical, rank, best)) {
      best = rank;
      out.scenario = std::move(scen);
      out.source = s.source;
      out.target = s.target;
    }
  };
  s.source.normalize(canonical);
  try_reading();
  // one operation of the lightest type: no reading is lighter, and this one wins the ties
  const operation_weights& w = *weights_by_type;
  const float lightest = std::min({w.inversion, w.transposition, w.inverse_transposition, w.tdrl});
  if (best.length == 1 && best.weight <= lightest) s.starts.clear();
  for (unsigned i : s.starts) {
    // forward: from g1[i] on; reverse: from -g1[i - 1] backwards
    std::vector<int>& src = s.source.genes();
    for (std::size_t k = 0; k < n; ++k) src[k] = g1[static_cast<unsigned>((i + k) % n)];
    if (src[0] != canonical) try_reading();
    for (std::size_t k = 0; k < n; ++k) src[k] = -g1[static_cast<unsigned>((i + 2 * n - 1 - k) % n)];
    if (src[0] != canonical) try_reading();
  }
  out.weight = best.weight;
  return out;
}

void first_named_reading(const gene_order& g1, const gene_order& g2, gene_order& source, gene_order& target) {
  source = g1;
  target = g2;
  if (g1.circular() == 0 || g1.size() == 0) return;
  int first = g1[0];
  for (unsigned i = 1; i < g1.size(); ++i)
    if (name_before(g1, g1[i], first)) first = g1[i];
  source.normalize(std::abs(first));
  target.normalize(std::abs(first));
}
