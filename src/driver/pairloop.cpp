#include "driver/pairloop.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "driver/output_sink.h"
#include "driver/pair_results.h"
#include "picture/svg.h"

namespace {

// The part of a name before its first comma.
std::string short_name(const std::string& name) { return name.substr(0, name.find(',')); }

// Scenario text kept for reuse between pairs of identical gene orders.
constexpr std::size_t cache_budget = std::size_t{32} << 20;

// The output of a run of consecutive pairs, produced by one worker.
struct chunk {
  std::string text;
  std::uint64_t pairs = 0;  // pairs whose output is in `text`
  std::optional<failure_text> failure;
  std::exception_ptr abnormal;
  bool done = false;
};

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
    out += '\n';
  } else if (s.orvaneone) {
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

class pair_run {
 public:
  pair_run(const pair_context& ctx, const std::vector<std::string>& nmap, std::uint64_t first, std::uint64_t last,
           unsigned workers, std::uint64_t chunk_pairs)
      : _ctx(ctx),
        _nmap(nmap),
        _index{ctx.genomes->size()},
        _first(first),
        _last(last),
        _chunk_pairs(chunk_pairs),
        _chunks((last - first + chunk_pairs - 1) / chunk_pairs),
        _workers(workers),
        _cache(ctx.classes.representative.size(), cache_budget) {}

  int run() {
    output_sink out;
    progress_line progress(_last - _first);
    _window = std::max<std::uint64_t>(4, 4 * std::uint64_t{_workers});
    std::vector<std::thread> threads;
    if (_workers > 1) {
      for (unsigned t = 0; t < _workers; ++t) threads.emplace_back([this] { work(); });
    }
    pair_workspace ws(_nmap);
    worker_state state(_ctx.classes.representative.size());
    std::uint64_t done = 0;
    int status = 0;
    for (std::uint64_t c = 0; c < _chunks; ++c) {
      std::unique_ptr<chunk> ch;
      if (_workers > 1) {
        ch = wait_for(c);
      } else {
        ch = std::make_unique<chunk>();
        fill(c, *ch, ws, state);
      }
      if (!out.write(ch->text)) {
        status = 1;
        break;
      }
      done += ch->pairs;
      if (ch->failure || ch->abnormal) {
        progress.clear();
        out.flush();
        if (_workers > 1) {
          // workers may be deep in a pair: leave without waiting for them
          if (ch->abnormal) std::rethrow_exception(ch->abnormal);
          ch->failure->write();
          std::fflush(stdout);
          std::_Exit(1);
        }
        if (ch->abnormal) std::rethrow_exception(ch->abnormal);
        ch->failure->write();
        return 1;
      }
      progress.update(done, out);
    }
    if (status == 0 && !out.flush()) status = 1;
    progress.clear();
    if (_workers > 1) {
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

  void fill(std::uint64_t c, chunk& ch, pair_workspace& ws, worker_state& state) {
    const std::uint64_t begin = _first + c * _chunk_pairs;
    const std::uint64_t end = std::min(_last, begin + _chunk_pairs);
    const run_settings& s = *_ctx.settings;
    for (std::uint64_t p = begin; p < end; ++p) {
      std::size_t i, j;
      _index.pair(p, i, j);
      const std::uint32_t ci = _ctx.classes.of[i], cj = _ctx.classes.of[j];
      if (ci != state.row_class) {
        std::fill(state.row.begin(), state.row.end(), nullptr);
        state.unkept.clear();
        state.row_class = ci;
      }
      // pictures carry the names of their pair: with them, every pair is computed
      const bool reuse = !s.svg_given;
      const pair_result* r = reuse ? state.row[cj] : nullptr;
      if (r == nullptr && reuse) r = _cache.find(ci, cj);
      if (r == nullptr) {
        pair_outcome o = compute_pair(_ctx, i, j, ws);
        if (o.abnormal) {
          ch.abnormal = o.abnormal;
          return;
        }
        if (o.failure) {
          if (o.after_output) append_pair(ch.text, (*_ctx.shortnames)[i], (*_ctx.shortnames)[j], *o.result, s);
          ch.pairs += o.after_output ? 1 : 0;
          ch.failure = std::move(o.failure);
          return;
        }
        r = reuse ? _cache.keep(ci, cj, o.result) : nullptr;
        if (r == nullptr) {
          r = o.result.get();
          state.unkept.push_back(std::move(o.result));
        }
      }
      state.row[cj] = r;
      append_pair(ch.text, (*_ctx.shortnames)[i], (*_ctx.shortnames)[j], *r, s);
      ++ch.pairs;
    }
  }

  void work() {
    pair_workspace ws(_nmap);
    worker_state state(_ctx.classes.representative.size());
    for (;;) {
      std::uint64_t c;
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
      }
      _filled.notify_all();
    }
  }

  std::unique_ptr<chunk> wait_for(std::uint64_t c) {
    std::unique_lock<std::mutex> hold(_lock);
    _filled.wait(hold, [this, c] { return _ready.count(c) != 0; });
    auto ch = std::move(_ready[c]);
    _ready.erase(c);
    _written = c + 1;
    hold.unlock();
    _space.notify_all();
    return ch;
  }

  const pair_context& _ctx;
  const std::vector<std::string>& _nmap;
  pair_index _index;
  std::uint64_t _first, _last, _chunk_pairs, _chunks;
  unsigned _workers;
  pair_cache _cache;

  std::mutex _lock;
  std::condition_variable _filled, _space;
  std::map<std::uint64_t, std::unique_ptr<chunk>> _ready;
  std::uint64_t _next = 0, _written = 0, _window = 4;
  bool _stop = false;
};

// Sorted absolute gene numbers of every class representative, grouped into classes of equal
// gene content.
void gene_content_classes(pair_context& ctx) {
  std::map<std::vector<int>, int> seen;
  for (std::uint32_t rep : ctx.classes.representative) {
    const genom& g = (*ctx.genomes)[rep];
    std::vector<int> c;
    c.reserve(g.size());
    for (unsigned k = 0; k < g.size(); ++k) c.push_back(std::abs(g[k]));
    std::sort(c.begin(), c.end());
    ctx.content_class.push_back(seen.emplace(c, static_cast<int>(seen.size())).first->second);
    ctx.contents.push_back(std::move(c));
  }
}

// Pictures: at most a bounded number without --select, and a directory that can be made.
bool check_pictures(const pair_context& ctx, const pair_index& index, std::uint64_t first, std::uint64_t last) {
  const run_settings& s = *ctx.settings;
  if (!s.select_given) {
    std::uint64_t pictures = 0;  // pairs of differing gene orders: each needs operations
    for (std::uint64_t p = first; p < last; ++p) {
      std::size_t i, j;
      index.pair(p, i, j);
      if (ctx.classes.of[i] != ctx.classes.of[j]) ++pictures;
    }
    if (pictures > max_pictures_without_select) {
      std::cerr << "error: --svg would write " << pictures << " pictures; at most " << max_pictures_without_select
                << " are written unless --select chooses the gene orders" << std::endl;
      return false;
    }
  }
  // a picture is named after its pair: two gene orders of one name would share pictures
  std::set<std::string> seen;
  for (const std::string& name : *ctx.shortnames) {
    if (!seen.insert(name).second) {
      std::cerr << "error: --svg needs distinct gene order names, and " << name << " occurs twice" << std::endl;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(s.svg_dir, ec);
  if (ec || !std::filesystem::is_directory(s.svg_dir)) {
    std::cerr << "error: cannot make the picture directory " << s.svg_dir << ": "
              << (ec ? ec.message() : "not a directory") << std::endl;
    return false;
  }
  return true;
}

}  // namespace

void part_slice(std::uint64_t pairs, std::uint64_t part, std::uint64_t parts, std::uint64_t& first,
                std::uint64_t& last) {
  using wide = unsigned __int128;
  first = static_cast<std::uint64_t>(wide{pairs} * (part - 1) / parts);
  last = static_cast<std::uint64_t>(wide{pairs} * part / parts);
}

int run_pairs(const std::vector<genom>& genomes, const std::vector<std::string>& names,
              const std::vector<std::string>& nmap, const costfoo* cst, const run_settings& settings) {
  std::vector<std::string> shortnames;
  shortnames.reserve(names.size());
  for (const auto& name : names) shortnames.push_back(short_name(name));

  pair_context ctx;
  ctx.genomes = &genomes;
  ctx.shortnames = &shortnames;
  ctx.cst = cst;
  ctx.settings = &settings;
  ctx.classes = identical_order_classes(genomes);
  if (!settings.orvaneone) gene_content_classes(ctx);

  const pair_index index{genomes.size()};
  std::uint64_t first = 0, last = 0;
  part_slice(index.count(), settings.part, settings.parts, first, last);
  if (first == last) return 0;
  if (settings.svg_given && !check_pictures(ctx, index, first, last)) return 1;

  unsigned workers = settings.threads;
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  // a terminal sees every pair as soon as it is done
  const bool interactive = output_sink().interactive();
  const std::uint64_t chunk_pairs = interactive ? 1 : (settings.distance ? 2048 : 128);
  workers = static_cast<unsigned>(std::min<std::uint64_t>(workers, (last - first + chunk_pairs - 1) / chunk_pairs));
  pair_run run(ctx, nmap, first, last, std::max(1u, workers), chunk_pairs);
  return run.run();
}
