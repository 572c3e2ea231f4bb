/*
 * Computes one ordered pair of gene orders into a result or a failure, and keeps results for reuse
 * by all workers. `compute_pair` chooses the method and turns what it throws into fields of the
 * outcome. The weighted path first settles which orders and which scenario to use, then makes the
 * text and replays the scenario on a copy of the source to check that it reaches the target.
 * Identical gene orders share a class number, and the cache is keyed by two such numbers, with its
 * entries spread over separately locked shards.
 */
#include "driver/pair_results.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <new>
#include <sstream>

#include "exact/exact.h"
#include "gene_order/common_genes.h"
#include "methods/circular_readings.h"
#include "methods/content_change.h"
#include "methods/scenario_check.h"
#include "methods/scenario_methods.h"
#include "picture/svg.h"
#include "tables/pair_table.h"

namespace {

struct sequence_hash {
  std::size_t operator()(const std::vector<int>& v) const noexcept {
    std::size_t h = 1469598103934665603ULL;
    // Going through `unsigned` keeps a negative gene from being sign-extended: -1 enters as
    // 0xFFFFFFFF. The product wraps around, which is well defined for unsigned types. A collision
    // costs only time, as the map still compares whole sequences.
    for (int x : v) h = (h ^ static_cast<std::size_t>(static_cast<unsigned>(x))) * 1099511628211ULL;
    return h;
  }
};

// Draws the picture of a pair that needs operations into the run's picture directory.
void draw_pair(const pair_context& ctx, std::size_t i, std::size_t j, const gene_order& src, const gene_order& tgt,
               const operation& scen, pair_outcome& res) {
  const run_settings& s = *ctx.settings;
  const std::string& a = (*ctx.shortnames)[i];
  const std::string& b = (*ctx.shortnames)[j];
  try {
    const std::string svg = s.first_generation ? scenario_svg(src, tgt, scen, a, b, "first-generation method", nullptr)
                                               : scenario_svg(src, tgt, scen, a, b, "weighted method", &s.weights);
    write_picture_file(s.svg_dir, a, b, svg);
  } catch (const std::bad_alloc&) {
    throw;  // reported as memory running out on this pair, not as the exception's name
  } catch (const std::exception& e) {
    res.failure = failure_line(std::string("error: ") + e.what());
    // Both callers still move their result into `res` after this returns. The pair's lines,
    // printed before the failure, are made from it.
    res.after_output = true;
  }
}

// The worker's scenario text buffer, emptied.
std::string& empty_text(pair_workspace& ws) {
  ws.text.clear();
  return ws.text;
}

void weighted_pair(const pair_context& ctx, std::size_t i, std::size_t j, pair_workspace& ws, pair_outcome& res) {
  const gene_order& given_src = (*ctx.genomes)[i];
  const gene_order& given_tgt = (*ctx.genomes)[j];
  const std::uint32_t ci = ctx.classes.of[i], cj = ctx.classes.of[j];
  // Comparing two class numbers stands in for comparing the genes. `content_class` is indexed by
  // the class of the gene order, not by the gene order's own number.
  if (!ctx.branches && ctx.content_class[ci] != ctx.content_class[cj]) {
    res.failure = unequal_gene_content((*ctx.shortnames)[i], given_src, (*ctx.shortnames)[j], given_tgt);
    return;
  }
  const run_settings& s = *ctx.settings;
  std::optional<weighted_scenario> approx;
  exact_result ex;
  read_scenario branch;  // a tree-mode branch's scenario
  // Indexed by the target alone, since there is one scenario per child node. The pointer is
  // borrowed; the shared pointer in the context keeps the scenario alive. In exact mode the
  // inferred scenario is passed over and the branch is solved here.
  const read_scenario* given = ctx.scenarios != nullptr && !s.exact ? (*ctx.scenarios)[j].get() : nullptr;
  if (given != nullptr) {
    // computed and checked by the inference
  } else if (ctx.branches) {
    branch = branch_scenario(
        given_src, given_tgt,
        [&](const gene_order& a, const gene_order& b) {
          if (!s.exact) return shared_genes_scenario(a, b, &s.weights, ws.weighted);
          read_scenario r;
          first_named_reading(a, b, r.source, r.target);
          ex = exact_scenario(r.source, r.target, &s.weights, s.exact_limit, exact::default_budget, s.exact_seconds,
                              ws.exact);
          // `ex` lives outside the lambda so that its proof and lower bound are still there for
          // the result below. Its scenario moves away here and is reached through `branch` from
          // then on.
          r.scenario = std::move(ex.scenario);
          return r;
        },
        ws.content_held);
    given = &branch;
  } else if (s.exact) {
    ex = exact_scenario(given_src, given_tgt, &s.weights, s.exact_limit, exact::default_budget, s.exact_seconds, ws.exact);
  } else {
    approx.emplace(given_src, given_tgt, &s.weights, ws.weighted);
  }
  // the orders as the scenario reads them
  const gene_order& src = given != nullptr ? given->source : given_src;
  const gene_order& tgt = given != nullptr ? given->target : given_tgt;
  // `given` has to be tested first: for a branch in exact mode `ex.scenario` has been moved from,
  // and `approx` holds a value only in the last case.
  const operation& scen = given != nullptr ? *given->scenario
                          : s.exact        ? *ex.scenario
                                           : static_cast<const operation&>(*approx);
  auto r = std::make_unique<pair_result>();
  r->exact = ex.proven;
  r->lower_bound = ex.lower_bound;
  r->distance = scen.length(1);
  if (ctx.count_operations) r->counts = count_operations(scen, &s.weights);
  if (ctx.list_operations) list_operations(scen, &s.weights, r->operations);
  gene_order reached = src;
  if (r->distance == 0) {
    // an empty scenario is checked as well: the two gene orders must then be equal
    if (src != tgt) res.failure = scenario_not_reaching(src, reached, tgt);
    r->same = true;
    // On a mismatch no result is handed over, and `after_output` stays false, so no line of this
    // pair is printed before the error.
    if (!res.failure) res.result = std::move(r);
    return;
  }
  if (!ctx.settings->distance) {
    std::string& text = empty_text(ws);
    append_gene_order_text(text, src);
    text += "\nscenario: ";
    scen.append_text(text, 0, 0, std::string());
    // The last character, the newline, is taken off and put back after the addition, so that both
    // stand on one line.
    if (s.exact) {
      // the scenario's closing line says whether it is proven minimum
      text.pop_back();
      text += ex.proven ? " exact=1 lower=" : " exact=0 lower=";
      append_exact_weight(text, ex.lower_bound);
      text += '\n';
    }
    append_gene_order_text(text, tgt);
    text += '\n';
    // Copied rather than moved, so the worker's buffer keeps its storage for the next pair and the
    // body does not carry a buffer grown for some longer text; the cache charges a body by its
    // capacity.
    r->body = text;
  }
  scen.apply(reached);
  // The check comes after the text is made, so a failing pair can still show its scenario before
  // the error, and before the drawing, so no picture is made of a scenario that misses its target.
  if (reached != tgt) {
    res.failure = scenario_not_reaching(src, reached, tgt);
    res.after_output = true;
  } else if (ctx.settings->svg_given) {
    draw_pair(ctx, i, j, src, tgt, scen, res);
  }
  res.result = std::move(r);
}

void first_generation_pair(const pair_context& ctx, std::size_t i, std::size_t j, pair_workspace& ws,
                           pair_outcome& res) {
  ws.src = (*ctx.genomes)[i];
  ws.tgt = (*ctx.genomes)[j];
  // Both copies must point to the worker's own names before the scenario is built: the method
  // renames entries while it works, and a table shared with other workers would change under them.
  ws.src.set_gene_names(&ws.names);
  ws.tgt.set_gene_names(&ws.names);
  const run_settings& s = *ctx.settings;
  // The limit goes from MiB to bytes, widened before the shift: 4096 MiB is 4294967296 bytes,
  // which no longer fits in 32 bits.
  const first_generation_scenario scen(ws.src, ws.tgt, s.breakpoint_alternatives, s.maxalt, s.expand_alternatives,
                                       static_cast<std::size_t>(s.search_memory_mib) << 20, ws.first_generation);
  auto r = std::make_unique<pair_result>();
  r->distance = scen.length(1);
  if (ctx.count_operations) r->counts = count_operations(scen, nullptr);
  if (!s.distance) {
    std::string& text = empty_text(ws);
    text += "scenario: ";
    scen.append_text(text, 0, 0, std::string());
    text += '\n';
    r->body = text;
  }
  // Drawn from the shared gene orders, not from the worker's copies, whose name table the method
  // works on.
  if (s.svg_given && r->distance > 0) draw_pair(ctx, i, j, (*ctx.genomes)[i], (*ctx.genomes)[j], scen, res);
  res.result = std::move(r);
}

}  // namespace

// Made of strings, not a stream: a stream that cannot grow keeps a cut text without a word, and
// here memory is short by definition; a string throws std::bad_alloc instead.
run_failure out_of_memory(const std::string& a, const std::string& b, bool first_generation) {
  std::string m = "error: out of memory while computing the pair ";
  m += a;
  m += " -> ";
  m += b;
  if (first_generation)
    m += "; bound the alternatives kept at prime nodes with -m (for example -m 1) or use the weighted method";
  m += '\n';
  return run_failure(failure_text{{{false, std::move(m)}}});
}

// Numbers the classes in order of first appearance. For the orders A, B, A, C, `of` becomes 0, 1,
// 0, 2, `representative` 0, 1, 3 and `size` 2, 1, 1. A duplicate leaves the map entry as it is and
// only raises the count of its class.
order_classes identical_order_classes(const std::vector<gene_order>& genomes) {
  order_classes c;
  std::unordered_map<std::vector<int>, std::uint32_t, sequence_hash> seen;
  c.of.reserve(genomes.size());
  for (std::size_t i = 0; i < genomes.size(); ++i) {
    const auto [it, added] = seen.emplace(genomes[i].genes(), static_cast<std::uint32_t>(c.representative.size()));
    if (added) {
      c.representative.push_back(static_cast<std::uint32_t>(i));
      c.size.push_back(0);
    }
    ++c.size[it->second];
    c.of.push_back(it->second);
  }
  return c;
}

pair_outcome compute_pair(const pair_context& ctx, std::size_t i, std::size_t j, pair_workspace& ws) {
  pair_outcome res;
  try {
    if (ctx.settings->first_generation) {
      first_generation_pair(ctx, i, j, ws, res);
    } else {
      weighted_pair(ctx, i, j, ws, res);
    }
  } catch (run_failure& f) {
    res.result.reset();
    res.failure = std::move(f);
  } catch (const search_memory_exceeded&) {
    res.result.reset();
    std::ostringstream m;
    m << "error: the search of the pair " << (*ctx.shortnames)[i] << " -> " << (*ctx.shortnames)[j]
      << " would hold more than " << ctx.settings->search_memory_mib
      << " MiB (--search-memory); use -m 1 or the weighted method\n";
    res.failure = run_failure(failure_text{{{false, m.str()}}});
  } catch (const std::bad_alloc&) {
    res.result.reset();
    // Making this message can itself run out of memory. That exception leaves `compute_pair`,
    // since handlers of the same try block do not catch it, and `fill` in the pair loop then
    // records the pair by number alone.
    res.failure = out_of_memory((*ctx.shortnames)[i], (*ctx.shortnames)[j], ctx.settings->first_generation);
  } catch (...) {
    res.result.reset();
    // Kept for the thread that writes the output to throw again; leaving a worker's thread
    // function, it would end the process on the spot.
    res.abnormal = std::current_exception();
  }
  return res;
}

pair_cache::pair_cache(std::size_t classes, std::size_t byte_budget)
    : _classes(classes), _budget(byte_budget), _shards(std::make_unique<shard[]>(shard_count)) {}

const pair_result* pair_cache::find(std::uint32_t ci, std::uint32_t cj) {
  // Direction counts in the key: with 10 classes the pair (3, 7) has key 37 and (7, 3) has 73.
  const std::uint64_t k = key(ci, cj);
  shard& s = shard_of(k);
  const std::lock_guard<std::mutex> hold(s.lock);
  const auto it = s.results.find(k);
  // The pointer stays valid after the lock is released: entries are never erased, and a rehash
  // moves the owning pointers, not the results.
  return it == s.results.end() ? nullptr : it->second.get();
}

const pair_result* pair_cache::keep(std::uint32_t ci, std::uint32_t cj, std::unique_ptr<pair_result>& r) {
  const std::size_t bytes = sizeof(pair_result) + r->body.capacity() + 64;
  // Read without a lock, so the budget is approximate: workers that pass this test together each
  // add their bytes.
  if (_used.load(std::memory_order_relaxed) + bytes > _budget) return nullptr;
  const std::uint64_t k = key(ci, cj);
  shard& s = shard_of(k);
  const std::lock_guard<std::mutex> hold(s.lock);
  // When another worker was first, `r` is left untouched and the earlier result is returned. A new
  // entry is empty for a moment, which nobody sees because it is filled under the same lock.
  auto [it, added] = s.results.try_emplace(k);
  if (added) {
    it->second = std::move(r);
    _used.fetch_add(bytes, std::memory_order_relaxed);
  }
  return it->second.get();
}
