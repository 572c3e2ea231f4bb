#include "driver/pairloop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>

#include "driver/output_files.h"
#include "driver/output_sink.h"
#include "driver/pair_results.h"
#include "picture/svg.h"
#include "support/memory_reserve.h"
#include "tables/pair_table.h"
#include "tables/phylip.h"
#include "tables/table_file.h"

namespace {

// Scenario text kept for reuse between pairs of identical gene orders.
constexpr std::size_t cache_budget = std::size_t{32} << 20;

// The output of a run of consecutive pairs, produced by one worker.
struct chunk {
  std::string text;
  std::string table;        // lines of the per-pair table when it goes to a file
  std::uint64_t pairs = 0;  // pairs whose output is in `text`
  std::optional<run_failure> failure;
  std::exception_ptr abnormal;
  // the pair, by number, at which memory ran out; its message is made by the writer, since making
  // it needs memory too
  std::uint64_t out_of_memory_at = no_pair;
  bool done = false;
  static constexpr std::uint64_t no_pair = UINT64_MAX;
};

// A pair's failure while other workers may be deep in their pairs: they cannot be stopped or
// waited for, and unwinding would free what they use. So the failure is written here and the
// process ends at once, removing the unfinished table files; with one worker the failure is
// thrown to `main` instead.
[[noreturn]] void end_with_workers_busy(const run_failure& f) {
  f.write();
  std::fflush(stdout);
  discard_unfinished_tables();
  std::_Exit(f.status());
}

// The end of a run out of memory at the pair a -> b: its failure, thrown with one worker and
// written at once with several; when even the message cannot be made, a fixed one.
[[noreturn]] void end_out_of_memory(const std::string& a, const std::string& b, bool first_generation,
                                    bool workers_busy) {
  try {
    run_failure f = out_of_memory(a, b, first_generation);
    if (workers_busy) end_with_workers_busy(f);
    throw f;
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("error: out of memory\n", stderr);
    discard_unfinished_tables();
    std::_Exit(1);
  }
}

// Appends the lines of pair (i, j) with result r.
void append_pair(std::string& out, const std::string& a, const std::string& b, const pair_result& r,
                 const run_settings& s) {
  out += a;
  if (s.distance) {
    out += '\t';
    out += b;
    out += '\t';
    char num[16];
    const int len = std::snprintf(num, sizeof num, "%u", r.distance);
    out.append(num, static_cast<std::size_t>(len));
    if (s.exact) {
      out += r.exact ? "\texact\t" : "\tapprox\t";
      append_exact_weight(out, r.lower_bound);
    }
    out += '\n';
  } else if (s.first_generation) {
    out += " -> ";
    out += b;
    out += ":\n";
    out += r.body;
  } else if (r.same) {
    out += " == ";
    out += b;
    out += '\n';
  } else {
    out += " --> ";
    out += b;
    out += ":\n";
    out += r.body;
  }
}

// What a run writes besides (or instead of) the per-pair output.
struct run_tables {
  bool pair_output = true;     // the per-pair lines
  bool class_pairs = false;    // compute one pair per ordered pair of distinct identical-order classes
  table_file* table = nullptr;  // per-pair table lines go there, or, with `table_text`, to standard output
  bool table_text = false;
  const std::vector<std::string>* table_names = nullptr;
  pair_table_columns columns;
  class_distances* distances = nullptr;  // filled with the distance of every class pair met
  // An explicit list of (source, target) pairs in place of every ordered pair, and the result of
  // each pair, without its text, by its number in the list.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>* listed = nullptr;
  std::vector<pair_result>* kept = nullptr;
};

// The gene orders of pair number p: the p-th listed pair, or of every ordered pair row by row.
struct pair_source {
  pair_index index;
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>* listed = nullptr;
  std::uint64_t count() const { return listed != nullptr ? listed->size() : index.count(); }
  void pair(std::uint64_t p, std::size_t& i, std::size_t& j) const {
    if (listed != nullptr) {
      i = (*listed)[p].first;
      j = (*listed)[p].second;
    } else {
      index.pair(p, i, j);
    }
  }
};

// A pair's result without its text.
void keep_result(const pair_result& r, pair_result& to) {
  to.same = r.same;
  to.distance = r.distance;
  to.exact = r.exact;
  to.lower_bound = r.lower_bound;
  to.counts = r.counts;
  to.operations = r.operations;
}

class pair_run {
 public:
  pair_run(const pair_context& ctx, const std::vector<std::string>& nmap, std::uint64_t first, std::uint64_t last,
           unsigned workers, std::uint64_t chunk_pairs, const run_tables& tables)
      : _ctx(ctx),
        _nmap(nmap),
        _tables(tables),
        _source{{tables.class_pairs ? ctx.classes.representative.size() : ctx.genomes->size()}, tables.listed},
        _first(first),
        _last(last),
        _chunk_pairs(chunk_pairs),
        _chunks((last - first + chunk_pairs - 1) / chunk_pairs),
        _workers(workers),
        _cache(ctx.classes.representative.size(), cache_budget) {}

  int run() {
    memory_reserve reserve;
    output_sink out;
    progress_line progress(_last - _first);
    _window = std::max<std::uint64_t>(4, 4 * std::uint64_t{_workers});
    std::vector<std::thread> threads;
    if (_workers > 1) start_workers(threads, reserve);
    // without worker threads this thread computes the pairs itself
    const bool helpers = _keep > 0;
    pair_workspace ws(_nmap);
    worker_state state(_ctx.classes.representative.size());
    std::uint64_t done = 0;
    int status = 0;
    for (std::uint64_t c = 0; c < _chunks; ++c) {
      std::unique_ptr<chunk> ch;
      std::uint64_t out_of_memory_at = _first + c * _chunk_pairs;
      try {
        if (helpers) {
          ch = wait_for(c);
        } else {
          ch = std::make_unique<chunk>();
          fill(c, *ch, ws, state);
        }
      } catch (const std::bad_alloc&) {
        ch.reset();
      }
      if (ch == nullptr) {
        if (helpers) out_of_memory_at = _lost_pair;
      } else {
        if (!out.write(ch->text) || (_tables.table != nullptr && !_tables.table->write(ch->table))) {
          status = 1;
          break;
        }
        done += ch->pairs;
        out_of_memory_at = ch->out_of_memory_at;
      }
      if (out_of_memory_at != chunk::no_pair) {
        progress.clear();
        out.flush();
        std::size_t i, j;
        pair_of(out_of_memory_at, i, j);
        end_out_of_memory((*_ctx.shortnames)[i], (*_ctx.shortnames)[j], _ctx.settings->first_generation, helpers);
      }
      if (ch->failure || ch->abnormal) {
        progress.clear();
        out.flush();
        if (ch->abnormal) std::rethrow_exception(ch->abnormal);
        if (helpers) end_with_workers_busy(*ch->failure);
        throw std::move(*ch->failure);
      }
      progress.update(done, out);
    }
    if (status == 0 && !out.flush()) status = 1;
    progress.clear();
    if (!threads.empty()) {
      {
        const std::lock_guard<std::mutex> hold(_lock);
        _stop = true;
      }
      _space.notify_all();
      for (auto& t : threads) t.join();
    }
    return status;
  }

 private:
  // Per-worker memo of the results of the current source class, by target class.
  struct worker_state {
    explicit worker_state(std::size_t classes) : row(classes, nullptr) {}
    std::uint32_t row_class = UINT32_MAX;
    std::vector<const pair_result*> row;
    std::vector<std::unique_ptr<pair_result>> unkept;  // results the cache had no room for
  };

  // Starts the worker threads, as many as can be started; when one cannot start (the address
  // space or the process table is full), those started go on, after a warning, and with none
  // this thread computes the pairs alone. No worker starts work before that is settled.
  void start_workers(std::vector<std::thread>& threads, memory_reserve& reserve) {
    int error = 0;
    try {
      threads.reserve(_workers);
      for (unsigned t = 0; t < _workers; ++t) threads.emplace_back([this, t] { work(t); });
    } catch (const std::system_error& e) {
      error = e.code().value();
    } catch (const std::bad_alloc&) {
      error = ENOMEM;
    }
    {
      const std::lock_guard<std::mutex> hold(_lock);
      _keep = static_cast<unsigned>(threads.size());
      _go = true;
    }
    _space.notify_all();
    if (error == 0) return;
    reserve.release();
    std::fflush(stdout);
    std::fprintf(stderr,
                 "warning: %zu of the %u worker threads could be started (%s); the run goes on with %u\n",
                 threads.size(), _workers, std::strerror(error), std::max(1u, _keep));
  }

  // The gene orders of pair number p of the run.
  void pair_of(std::uint64_t p, std::size_t& i, std::size_t& j) const {
    _source.pair(p, i, j);
    if (_tables.class_pairs) {
      i = _ctx.classes.representative[i];
      j = _ctx.classes.representative[j];
    }
  }

  // Computes the pairs of chunk c into `ch`. Memory running out at a pair ends the chunk before
  // that pair, its text cut back to the lines of the pairs before it.
  void fill(std::uint64_t c, chunk& ch, pair_workspace& ws, worker_state& state) {
    const std::uint64_t begin = _first + c * _chunk_pairs;
    const std::uint64_t end = std::min(_last, begin + _chunk_pairs);
    for (std::uint64_t p = begin; p < end; ++p) {
      const std::size_t text_size = ch.text.size(), table_size = ch.table.size();
      try {
        if (!fill_pair(p, ch, ws, state)) return;
      } catch (const std::bad_alloc&) {
        ch.text.resize(text_size);
        ch.table.resize(table_size);
        ch.failure.reset();
        ch.out_of_memory_at = p;
        return;
      }
    }
  }

  // Computes pair number p into `ch`; false when it ends the run (its failure is in `ch`).
  bool fill_pair(std::uint64_t p, chunk& ch, pair_workspace& ws, worker_state& state) {
    const run_settings& s = *_ctx.settings;
    {
      std::size_t i, j;
      pair_of(p, i, j);
      const std::uint32_t ci = _ctx.classes.of[i], cj = _ctx.classes.of[j];
      if (ci != state.row_class) {
        std::fill(state.row.begin(), state.row.end(), nullptr);
        state.unkept.clear();
        state.row_class = ci;
      }
      // a result serves again only where a class holds several gene orders, and never with
      // pictures, which carry the names of their pair
      const bool reuse = !s.svg_given && std::uint64_t{_ctx.classes.size[ci]} * _ctx.classes.size[cj] > 1;
      const pair_result* r = reuse ? state.row[cj] : nullptr;
      if (r == nullptr && reuse) r = _cache.find(ci, cj);
      if (r == nullptr) {
        pair_outcome o = compute_pair(_ctx, i, j, ws);
        if (o.abnormal) {
          ch.abnormal = o.abnormal;
          return false;
        }
        if (o.failure) {
          if (o.after_output && _tables.pair_output)
            append_pair(ch.text, (*_ctx.shortnames)[i], (*_ctx.shortnames)[j], *o.result, s);
          ch.pairs += o.after_output ? 1 : 0;
          ch.failure = std::move(o.failure);
          return false;
        }
        // pictures carry their pair's names, and class pairs come once each: nothing to keep then
        r = (reuse && !_tables.class_pairs) ? _cache.keep(ci, cj, o.result) : nullptr;
        if (r == nullptr) {
          r = o.result.get();
          state.unkept.push_back(std::move(o.result));
        }
      }
      state.row[cj] = r;
      if (_tables.pair_output) append_pair(ch.text, (*_ctx.shortnames)[i], (*_ctx.shortnames)[j], *r, s);
      if (_tables.table_names != nullptr) {
        std::string& table = _tables.table_text ? ch.text : ch.table;
        append_pair_table_row(table, (*_tables.table_names)[i], (*_tables.table_names)[j], *r, _tables.columns);
      }
      if (_tables.kept != nullptr) keep_result(*r, (*_tables.kept)[p]);
      if (_tables.distances != nullptr) {
        // workers meeting the same class pair store the same value
        std::atomic_ref<std::uint32_t>(_tables.distances->of[std::size_t{ci} * _tables.distances->classes + cj])
            .store(r->distance, std::memory_order_relaxed);
      }
      ++ch.pairs;
    }
    return true;
  }

  // A worker: fills chunks in turn until none is left. Memory running out loses the chunk at
  // hand (one taken for the purpose when it had none yet): the run ends at that chunk's first
  // pair and the worker stops. Every chunk before a lost one is taken by a worker that goes on,
  // or lost as well, so the writer always reaches the first lost chunk.
  void work(unsigned t) {
    {
      std::unique_lock<std::mutex> hold(_lock);
      _space.wait(hold, [this] { return _go; });
      if (t >= _keep) return;
    }
    std::uint64_t c = chunk::no_pair;
    try {
      pair_workspace ws(_nmap);
      worker_state state(_ctx.classes.representative.size());
      for (;;) {
        {
          std::unique_lock<std::mutex> hold(_lock);
          _space.wait(hold, [this] { return _stop || _next >= _chunks || _next < _written + _window; });
          if (_stop || _next >= _chunks) return;
          c = _next++;
        }
        auto ch = std::make_unique<chunk>();
        fill(c, *ch, ws, state);
        {
          const std::lock_guard<std::mutex> hold(_lock);
          _ready[c] = std::move(ch);
          c = chunk::no_pair;
        }
        _filled.notify_all();
      }
    } catch (const std::bad_alloc&) {
      {
        const std::lock_guard<std::mutex> hold(_lock);
        if (c == chunk::no_pair && _next < _chunks) c = _next++;
        if (c < _lost_chunk) {
          _lost_chunk = c;
          _lost_pair = _first + c * _chunk_pairs;
        }
      }
      _filled.notify_all();
    }
  }

  // The chunk c once filled, or nullptr when it was lost for want of memory (its first pair is
  // then `_lost_pair`).
  std::unique_ptr<chunk> wait_for(std::uint64_t c) {
    std::unique_lock<std::mutex> hold(_lock);
    _filled.wait(hold, [this, c] { return _ready.count(c) != 0 || _lost_chunk == c; });
    if (_ready.count(c) == 0) return nullptr;
    auto ch = std::move(_ready[c]);
    _ready.erase(c);
    _written = c + 1;
    hold.unlock();
    _space.notify_all();
    return ch;
  }

  const pair_context& _ctx;
  const std::vector<std::string>& _nmap;
  const run_tables& _tables;
  pair_source _source;
  std::uint64_t _first, _last, _chunk_pairs, _chunks;
  unsigned _workers;
  pair_cache _cache;

  std::mutex _lock;
  std::condition_variable _filled, _space;
  std::map<std::uint64_t, std::unique_ptr<chunk>> _ready;
  std::uint64_t _next = 0, _written = 0, _window = 4;
  std::uint64_t _lost_chunk = UINT64_MAX, _lost_pair = 0;
  bool _go = false;    // the worker threads may start: `_keep` is known
  unsigned _keep = 0;  // the worker threads that compute (those numbered from 0)
  bool _stop = false;
};

// The classes of equal gene content (sorted absolute gene numbers) of the class representatives.
void gene_content_classes(pair_context& ctx) {
  std::map<std::vector<int>, int> seen;
  for (std::uint32_t rep : ctx.classes.representative) {
    const gene_order& g = (*ctx.genomes)[rep];
    std::vector<int> c;
    c.reserve(g.size());
    for (unsigned k = 0; k < g.size(); ++k) c.push_back(std::abs(g[k]));
    std::sort(c.begin(), c.end());
    const int next = static_cast<int>(seen.size());
    ctx.content_class.push_back(seen.emplace(std::move(c), next).first->second);
  }
}

// Pictures: at most a bounded number without --select, and a directory that can be made; a
// run_failure otherwise.
void check_pictures(const pair_context& ctx, const pair_source& index, std::uint64_t first, std::uint64_t last) {
  const run_settings& s = *ctx.settings;
  if (!s.select_given) {
    std::uint64_t pictures = 0;  // pairs of differing gene orders: each needs operations
    for (std::uint64_t p = first; p < last; ++p) {
      std::size_t i, j;
      index.pair(p, i, j);
      if (ctx.classes.of[i] != ctx.classes.of[j]) ++pictures;
    }
    if (pictures > max_pictures_without_select) {
      failure_message m;
      m.err() << "error: --svg would write " << pictures << " pictures; at most " << max_pictures_without_select
              << " are written unless --select chooses the gene orders\n";
      m.raise();
    }
  }
  // a picture is named after its pair: two gene orders of one name would share pictures
  std::set<std::string> seen;
  for (const std::string& name : *ctx.shortnames) {
    if (!seen.insert(name).second)
      raise_failure("error: --svg needs distinct gene order names, and " + name + " occurs twice");
  }
  std::error_code ec;
  std::filesystem::create_directories(s.svg_dir, ec);
  if (ec || !std::filesystem::is_directory(s.svg_dir))
    raise_failure("error: cannot make the picture directory " + s.svg_dir + ": " +
                  (ec ? ec.message() : "not a directory"));
  // no picture is written over the input or another output
  std::vector<output_file> files = run_output_files(s);
  std::vector<std::string> kept = s.inputs;
  if (s.tree_mode() && s.tree != "taxonomy") kept.push_back(s.tree);
  const std::size_t read_files = kept.size();
  for (const output_file& f : files) kept.push_back(f.path);
  std::vector<file_identity> kept_ids;
  for (const std::string& path : kept) kept_ids.push_back(identity_of(path));
  for (std::uint64_t p = first; p < last; ++p) {
    std::size_t i, j;
    index.pair(p, i, j);
    if (ctx.classes.of[i] == ctx.classes.of[j]) continue;
    const std::string picture =
        (std::filesystem::path(s.svg_dir) / svg_file_name((*ctx.shortnames)[i], (*ctx.shortnames)[j])).string();
    const file_identity id = identity_of(picture);
    for (std::size_t k = 0; k < kept.size(); ++k) {
      if (id == kept_ids[k])
        raise_failure("error: --svg would write the picture '" + picture + "' over " +
                      (k < read_files ? "the input file" : files[k - read_files].option) + " '" + kept[k] + "'");
    }
  }
}

// Computes the pairs [first, last) (of gene orders, or of classes with `tables.class_pairs`) on
// the settings' threads and writes them in order.
int run_range(const pair_context& ctx, const std::vector<std::string>& nmap, std::uint64_t first,
              std::uint64_t last, const run_tables& tables) {
  const run_settings& settings = *ctx.settings;
  unsigned workers = settings.threads;
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  // a terminal sees every pair as soon as it is done
  const bool interactive = output_sink().interactive();
  std::uint64_t chunk_pairs = interactive ? 1 : (settings.distance ? 2048 : 128);
  if (tables.class_pairs) chunk_pairs = 32;
  workers = static_cast<unsigned>(std::min<std::uint64_t>(workers, (last - first + chunk_pairs - 1) / chunk_pairs));
  pair_run run(ctx, nmap, first, last, std::max(1u, workers), chunk_pairs, tables);
  return run.run();
}

}  // namespace

void part_slice(std::uint64_t pairs, std::uint64_t part, std::uint64_t parts, std::uint64_t& first,
                std::uint64_t& last) {
  using wide = unsigned __int128;
  first = static_cast<std::uint64_t>(wide{pairs} * (part - 1) / parts);
  last = static_cast<std::uint64_t>(wide{pairs} * part / parts);
}

namespace {

// Every ordered pair of the settings' slice, or the `listed` pairs with their results in `kept`.
int run_all(const std::vector<gene_order>& genomes, const std::vector<std::string>& names,
            const std::vector<std::string>& nmap, const run_settings& settings,
            const std::vector<std::pair<std::uint32_t, std::uint32_t>>* listed, std::vector<pair_result>* kept,
            const std::vector<std::shared_ptr<const read_scenario>>* scenarios) {
  std::vector<std::string> shortnames;
  shortnames.reserve(names.size());
  for (const auto& name : names) shortnames.push_back(short_name(name));

  // the first-generation method compares gene orders of two genes or more: a shorter one (a
  // barcode record among genomes) is refused before any pair is written
  if (settings.first_generation) {
    for (std::size_t k = 0; k < genomes.size(); ++k) {
      if (genomes[k].size() < 2)
        raise_failure("error: --orvane1 needs at least two genes in every gene order, and " + shortnames[k] +
                      " has " + std::to_string(genomes[k].size()));
    }
  }

  // A table written to standard output replaces the per-pair output, whose text is then not made.
  run_tables tables;
  tables.pair_output = settings.matrix != "-" && settings.table != "-";
  run_settings compute = settings;
  if (!tables.pair_output) compute.distance = true;
  const bool matrix = !settings.matrix.empty(), table = !settings.table.empty();
  std::vector<std::string> matrix_rows, table_names;
  std::unique_ptr<table_file> matrix_out, table_out;
  if (matrix) {
    matrix_rows = matrix_names(shortnames, settings.phylip_strict);
    if (settings.matrix != "-") matrix_out = std::make_unique<table_file>(settings.matrix, "distance matrix");
  }
  if (table) {
    table_names.reserve(shortnames.size());
    for (const auto& name : shortnames) table_names.push_back(pair_table_name(name));
    if (settings.table != "-") table_out = std::make_unique<table_file>(settings.table, "table");
  }

  pair_context ctx;
  ctx.genomes = &genomes;
  ctx.shortnames = &shortnames;
  ctx.settings = &compute;
  ctx.count_operations = table || kept != nullptr;
  ctx.list_operations = kept != nullptr;
  ctx.classes = identical_order_classes(genomes);
  if (!settings.first_generation) gene_content_classes(ctx);
  ctx.branches = listed != nullptr;
  ctx.scenarios = scenarios;

  const pair_source index{{genomes.size()}, listed};
  std::uint64_t first = 0, last = 0;
  part_slice(index.count(), settings.part, settings.parts, first, last);
  tables.listed = listed;
  tables.kept = kept;
  if (kept != nullptr) kept->assign(index.count(), pair_result());
  if (settings.svg_given && first < last) check_pictures(ctx, index, first, last);

  class_distances distances;
  if (matrix) {
    distances.classes = ctx.classes.representative.size();
    distances.of.assign(distances.classes * distances.classes, 0);
    tables.distances = &distances;
  }
  if (table) {
    tables.table_names = &table_names;
    tables.table = table_out.get();
    tables.table_text = table_out == nullptr;
    tables.columns = {!settings.first_generation, settings.exact};
    if (settings.part == 1) {
      // one header for the concatenated parts
      output_sink out;
      const std::string header = pair_table_header(settings.exact);
      if (table_out != nullptr ? !table_out->write(header) : !out.write(header)) return 1;
    }
  }

  int status = 0;
  if (tables.pair_output || table) {
    if (first < last) status = run_range(ctx, nmap, first, last, tables);
  } else {
    // only the matrix: one pair per ordered pair of distinct gene orders
    tables.class_pairs = true;
    const pair_index class_index{ctx.classes.representative.size()};
    if (class_index.count() > 0) status = run_range(ctx, nmap, 0, class_index.count(), tables);
  }
  if (status != 0) return status;

  if (table_out != nullptr && !table_out->commit()) return 1;
  if (matrix) {
    if (matrix_out != nullptr) {
      const auto emit = [&matrix_out](const std::string& text) { return matrix_out->write(text); };
      if (!write_phylip_matrix(matrix_rows, ctx.classes.of, distances, emit) || !matrix_out->commit()) return 1;
    } else {
      output_sink out;
      const auto emit = [&out](const std::string& text) { return out.write(text); };
      if (!write_phylip_matrix(matrix_rows, ctx.classes.of, distances, emit) || !out.flush()) return 1;
    }
  }
  return 0;
}

}  // namespace

int run_pairs(const std::vector<gene_order>& genomes, const std::vector<std::string>& names,
              const std::vector<std::string>& nmap, const run_settings& settings) {
  return run_all(genomes, names, nmap, settings, nullptr, nullptr, nullptr);
}

int run_pair_list(const std::vector<gene_order>& genomes, const std::vector<std::string>& names,
                  const std::vector<std::string>& nmap, const run_settings& settings,
                  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs, std::vector<pair_result>& results,
                  const std::vector<std::shared_ptr<const read_scenario>>* scenarios) {
  return run_all(genomes, names, nmap, settings, &pairs, &results, scenarios);
}
