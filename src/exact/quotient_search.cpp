/*
 * Finds least-weight sequences of inversions, exchanges, inverse exchanges and TDRLs that bring a
 * node's children from source order into the goal order (orientation 0) and into its reverse
 * (orientation 1). A state is an arrangement plus a mask of flipped positions, and an operation is
 * a position map `src` with a `flip` mask. solve_node picks the method by the number of children:
 * a full Dijkstra table, a byte table in weight quanta, or a best-first search with a budget.
 * Tables are shared between threads and kept; search answers are remembered per thread.
 */
#include "exact/quotient_search.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <queue>
#include <tuple>
#include <unordered_map>

#include "exact/lower_bound.h"

namespace exact {

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

quotient_op identity_op(int c) {
  quotient_op o;
  for (int p = 0; p < c; ++p) o.src[p] = static_cast<std::uint8_t>(p);
  return o;
}

// Tables and paths store an operation as its 16-bit index in this list, so the lists for one size
// must keep one order.
std::vector<quotient_op> make_ops(int c) {
  std::vector<quotient_op> ops;
  for (int i = 0; i < c; ++i) {
    for (int j = i; j < c; ++j) {
      ops.push_back(inversion_op(c, i, j));
    }
  }
  // The blocks [i, j) and [j, k) are both non-empty and trade places; inv 0 mirrors neither, 1 the
  // left block, 2 the right one.
  for (int i = 0; i < c; ++i)
    for (int j = i + 1; j < c; ++j)
      for (int k = j + 1; k <= c; ++k)
        for (int inv = 0; inv < 3; ++inv) ops.push_back(exchange_op(c, i, j, k, inv));
  // TDRLs that are no exchange: the run starts with a lost first copy, ends with a kept one
  // and has at least four blocks (fewer blocks are an exchange on a shorter run)
  for (int i = 0; i < c; ++i) {
    for (int k = i + 4; k <= c; ++k) {
      const int len = k - i;
      // Bit q of m set means the child at i + q keeps its first copy. A kept first child or a lost
      // last one would stay where it is, which a shorter run covers. With len 4 the one mask that
      // passes is 1010 in binary: bits 0, 1, 0, 1 change three times and give the order 1, 3, 0,
      // 2.
      for (unsigned m = 0; m < (1u << len); ++m) {
        if ((m & 1u) != 0 || (m & (1u << (len - 1))) == 0) continue;
        int changes = 0;
        for (int q = 1; q < len; ++q) changes += ((m >> q) & 1u) != ((m >> (q - 1)) & 1u);
        if (changes < 3) continue;
        ops.push_back(tdrl_op(c, i, k, m));
      }
    }
  }
  return ops;
}

// Every operation on 1..max_children children, built at first use: built before main, memory
// running out would end the process instead of the run.
const std::array<std::vector<quotient_op>, max_children + 1>& all_ops() {
  static const std::array<std::vector<quotient_op>, max_children + 1> ops = [] {
    std::array<std::vector<quotient_op>, max_children + 1> a;
    for (int c = 1; c <= max_children; ++c) a[c] = make_ops(c);
    return a;
  }();
  return ops;
}

// Permutations of c elements in lexicographic order, with their transitions under every
// operation; independent of the weights, built once per size.
struct structure {
  int c = 0;
  std::vector<std::array<std::uint8_t, table_children>> perms;
  std::vector<std::uint16_t> index_of;  // by 3-bit packed permutation
  // A transition is two lookups, because the new permutation does not depend on the mask, nor the
  // new mask on the permutation. This takes far less room than one entry per state and operation.
  std::vector<std::uint16_t> next;      // perm * nops + op -> perm
  std::vector<std::uint8_t> next_mask;  // op * 2^c + mask -> mask
};

// Needs entries below 8, or neighbouring fields overlap. (2, 0, 1) packs to 2 + 0 * 8 + 1 * 64 =
// 66.
unsigned pack3(const std::uint8_t* p, int c) {
  unsigned key = 0;
  for (int q = 0; q < c; ++q) key |= static_cast<unsigned>(p[q]) << (3 * q);
  return key;
}

std::unique_ptr<structure> make_structure(int c) {
  auto s = std::make_unique<structure>();
  s->c = c;
  std::array<std::uint8_t, table_children> p{};
  // Starting from the sorted order makes the list lexicographic, so index 0 is the identity and
  // each index equals arrangement_rank of its permutation. The lower bounds look tables up by that
  // rank and depend on the match.
  for (int q = 0; q < c; ++q) p[q] = static_cast<std::uint8_t>(q);
  s->index_of.assign(std::size_t{1} << (3 * c), 0);
  do {
    s->index_of[pack3(p.data(), c)] = static_cast<std::uint16_t>(s->perms.size());
    s->perms.push_back(p);
  } while (std::next_permutation(p.begin(), p.begin() + c));
  const auto& ops = all_ops()[c];
  const std::size_t nops = ops.size();
  s->next.resize(s->perms.size() * nops);
  for (std::size_t pi = 0; pi < s->perms.size(); ++pi) {
    for (std::size_t o = 0; o < nops; ++o) {
      std::array<std::uint8_t, table_children> r{};
      for (int q = 0; q < c; ++q) r[q] = s->perms[pi][ops[o].src[q]];
      s->next[pi * nops + o] = s->index_of[pack3(r.data(), c)];
    }
  }
  const unsigned masks = 1u << c;
  s->next_mask.resize(nops * masks);
  for (std::size_t o = 0; o < nops; ++o) {
    // Flips travel with their children before the operation adds its own. For c = 3, inverting
    // positions 0 and 1 has src 1, 0, 2 and flip 011: mask 001 moves to 010, then becomes 001, as
    // the child that was flipped is upright again and its neighbour is now flipped.
    for (unsigned m = 0; m < masks; ++m) {
      unsigned r = 0;
      for (int q = 0; q < c; ++q) r |= ((m >> ops[o].src[q]) & 1u) << q;
      s->next_mask[o * masks + m] = static_cast<std::uint8_t>(r ^ ops[o].flip);
    }
  }
  return s;
}

std::array<std::once_flag, table_children + 1> structure_once;
std::array<std::unique_ptr<structure>, table_children + 1> structures;

// One thread builds a size while others asking for it wait. A build that throws leaves the flag
// unset, so the next call tries again.
const structure& structure_of(int c) {
  std::call_once(structure_once[c], [c] { structures[c] = make_structure(c); });
  return *structures[c];
}

// Least weight from the source arrangement to every state, with the last step of one
// least-weight path; state = perm index * 2^c + orientation mask.
struct dist_table : arrangement_distances {
  int c = 0;
  std::vector<float> dist;
  std::vector<std::uint32_t> parent;
  std::vector<std::uint16_t> op;
  float at(std::uint32_t rank, unsigned mask) const override { return dist[(std::size_t{rank} << c) | mask]; }
};

// Dijkstra from state 0, the identity without flips. It needs non-negative weights: then nothing
// improves on dist[0], state 0 never gets a parent, and following parents from a reached state
// ends there.
std::unique_ptr<dist_table> make_table(int c, const operation_weights& w) {
  const structure& s = structure_of(c);
  const auto& ops = all_ops()[c];
  const std::size_t nops = ops.size();
  std::vector<float> opw(nops);
  for (std::size_t o = 0; o < nops; ++o) opw[o] = op_weight(w, ops[o]);
  const unsigned masks = 1u << c;
  const std::size_t n = s.perms.size() * masks;
  auto t = std::make_unique<dist_table>();
  t->c = c;
  t->dist.assign(n, INF);
  t->parent.assign(n, 0);
  t->op.assign(n, 0);
  using item = std::pair<float, std::uint32_t>;
  std::priority_queue<item, std::vector<item>, std::greater<>> heap;
  t->dist[0] = 0;
  heap.push({0.0f, 0});
  while (!heap.empty()) {
    const auto [d, x] = heap.top();
    heap.pop();
    // An improved state is pushed again instead of being moved within the heap; its older entry
    // surfaces later with a larger d and is dropped here.
    if (d > t->dist[x]) continue;
    const std::size_t pi = x >> c;
    const unsigned m = x & (masks - 1);
    for (std::size_t o = 0; o < nops; ++o) {
      const float nd = d + opw[o];
      const std::uint32_t y = (static_cast<std::uint32_t>(s.next[pi * nops + o]) << c) | s.next_mask[o * masks + m];
      if (nd < t->dist[y]) {
        t->dist[y] = nd;
        t->parent[y] = x;
        t->op[y] = static_cast<std::uint16_t>(o);
        heap.push({nd, y});
      }
    }
  }
  return t;
}

using table_key = std::tuple<int, float, float, float, float>;
std::mutex table_mutex;
std::map<table_key, std::shared_ptr<const dist_table>> table_cache;

std::shared_ptr<const dist_table> table_of(int c, const operation_weights& w) {
  const table_key key{c, w.inversion, w.transposition, w.inverse_transposition, w.tdrl};
  {
    std::lock_guard<std::mutex> lock(table_mutex);
    auto it = table_cache.find(key);
    if (it != table_cache.end()) return it->second;
  }
  // Built without the lock, so lookups for other weights go on meanwhile. Two threads may build
  // the same table at once; emplace keeps the first and both return that one. Entries are never
  // erased, which lets distances_of hand out a bare pointer.
  std::shared_ptr<const dist_table> t = make_table(c, w);
  std::lock_guard<std::mutex> lock(table_mutex);
  return table_cache.emplace(key, std::move(t)).first->second;
}

// Least weights for unit_table_children children, in quanta: one byte per arrangement
// (rank << c | mask), built level by level like a breadth-first search in which an operation
// of u quanta reaches u levels further. For every permutation and operation, the target
// permutation is looked up once and all 2^c masks are moved within its block of bytes.
struct unit_table : arrangement_distances {
  static constexpr int c = unit_table_children;
  // Being the largest byte, it loses to every real distance in the comparison that lowers an
  // entry. Distances of 255 quanta or more therefore cannot be stored.
  static constexpr std::uint8_t unknown = 255;
  float quantum = 1;
  std::vector<std::uint8_t> units;
  std::vector<std::uint8_t> op_units;
  float at(std::uint32_t rank, unsigned mask) const override {
    return static_cast<float>(units[(std::size_t{rank} << c) | mask]) * quantum;
  }
};

std::unique_ptr<unit_table> make_unit_table(const operation_weights& w) {
  constexpr int c = unit_table_children;
  constexpr unsigned masks = 1u << c;
  auto t = std::make_unique<unit_table>();
  if (!weight_quantum(w, t->quantum)) return nullptr;
  const auto& ops = all_ops()[c];
  const std::size_t nops = ops.size();
  t->op_units.resize(nops);
  // weight_quantum accepts only positive weights of at most 32 quanta, so these units lie between
  // 1 and 32 and fit a byte.
  for (std::size_t o = 0; o < nops; ++o)
    t->op_units[o] = static_cast<std::uint8_t>(std::lround(op_weight(w, ops[o]) / t->quantum));
  std::vector<std::array<std::uint8_t, c>> perms;
  std::array<std::uint8_t, c> p{};
  for (int q = 0; q < c; ++q) p[q] = static_cast<std::uint8_t>(q);
  do perms.push_back(p);
  while (std::next_permutation(p.begin(), p.end()));
  const std::size_t nperms = perms.size();
  std::vector<std::uint16_t> next(nperms * nops);
  for (std::size_t pi = 0; pi < nperms; ++pi) {
    for (std::size_t o = 0; o < nops; ++o) {
      std::array<std::uint8_t, c> r{};
      for (int q = 0; q < c; ++q) r[q] = perms[pi][ops[o].src[q]];
      next[pi * nops + o] = static_cast<std::uint16_t>(arrangement_rank(r.data(), c));
    }
  }
  std::vector<std::uint8_t> next_mask(nops * masks);
  for (std::size_t o = 0; o < nops; ++o) {
    for (unsigned m = 0; m < masks; ++m) {
      unsigned r = 0;
      for (int q = 0; q < c; ++q) r |= ((m >> ops[o].src[q]) & 1u) << q;
      next_mask[o * masks + m] = static_cast<std::uint8_t>(r ^ ops[o].flip);
    }
  }
  auto& units = t->units;
  units.assign(nperms * masks, unit_table::unknown);
  units[0] = 0;
  std::size_t settled = 0;
  std::vector<std::uint8_t> level_masks;
  // Every operation costs at least one quantum, so level d writes only to later levels. Bytes
  // equal to d are thus final when read, and each state is settled once: with an operation of 2
  // quanta, level 0 writes a 2 that is picked up when d is 2.
  for (unsigned d = 0; d < unit_table::unknown && settled < units.size(); ++d) {
    for (std::size_t pi = 0; pi < nperms; ++pi) {
      const std::uint8_t* block = &units[pi << c];
      level_masks.clear();
      for (unsigned m = 0; m < masks; ++m)
        if (block[m] == d) level_masks.push_back(static_cast<std::uint8_t>(m));
      if (level_masks.empty()) continue;
      settled += level_masks.size();
      for (std::size_t o = 0; o < nops; ++o) {
        const unsigned nd = d + t->op_units[o];
        if (nd >= unit_table::unknown) continue;
        std::uint8_t* target = &units[std::size_t{next[pi * nops + o]} << c];
        const std::uint8_t* mm = &next_mask[o * masks];
        for (std::uint8_t m : level_masks) {
          std::uint8_t& y = target[mm[m]];
          if (nd < y) y = static_cast<std::uint8_t>(nd);
        }
      }
    }
  }
  // A state left unknown would read as a distance of 255 quanta, so an incomplete table is refused
  // and callers go on without it.
  if (settled < units.size()) return nullptr;
  return t;
}

std::mutex unit_table_mutex;
std::map<std::tuple<float, float, float, float>, std::unique_ptr<std::once_flag>> unit_table_once;
std::map<std::tuple<float, float, float, float>, std::unique_ptr<unit_table>> unit_tables;

// The unit table of a weight set, built once (by the first thread that asks; the others wait).
const unit_table* unit_table_of(const operation_weights& w) {
  const std::tuple<float, float, float, float> key{w.inversion, w.transposition, w.inverse_transposition, w.tdrl};
  std::once_flag* once = nullptr;
  {
    std::lock_guard<std::mutex> lock(unit_table_mutex);
    auto& slot = unit_table_once[key];
    if (!slot) slot = std::make_unique<std::once_flag>();
    once = slot.get();
  }
  // The mutex must be free here, since the build takes it again to store its result; holding it
  // would deadlock. Builds for other weights can also run at the same time. A null result is
  // stored too, so weights that allow no table are tried only once.
  std::call_once(*once, [&] {
    std::unique_ptr<unit_table> t = make_unit_table(w);
    std::lock_guard<std::mutex> lock(unit_table_mutex);
    unit_tables[key] = std::move(t);
  });
  std::lock_guard<std::mutex> lock(unit_table_mutex);
  return unit_tables[key].get();
}

// Cost of ending with the children of goal order g in orientation o, with flip mask m.
float terminal(const std::vector<int>& g, const std::vector<child_cost>& child, int o, unsigned m) {
  // The flip belongs to the position and the cost to the child standing there: with o = 1 and bit
  // p set, child g[p] ends in orientation 0 and pays child[g[p]][0].
  float t = 0;
  for (std::size_t p = 0; p < g.size(); ++p) t = t + child[g[p]][o ^ static_cast<int>((m >> p) & 1u)];
  return t;
}

// Turns flips by position into orientations by source child. With g = (2, 0, 1), o = 0 and mask
// 001, orient[2] becomes 1 and the others 0.
void fill_orient(const std::vector<int>& g, int o, unsigned m, std::vector<std::uint8_t>& orient) {
  orient.assign(g.size(), 0);
  for (std::size_t p = 0; p < g.size(); ++p) orient[g[p]] = static_cast<std::uint8_t>(o ^ ((m >> p) & 1u));
}

bool solve_by_table(const std::vector<int>& goal, const std::vector<child_cost>& child, const operation_weights& w,
                    prime_solution& out) {
  const int c = static_cast<int>(goal.size());
  const structure& s = structure_of(c);
  const auto t = table_of(c, w);
  const unsigned masks = 1u << c;
  for (int o = 0; o < 2; ++o) {
    std::vector<int> g = goal;
    if (o == 1) std::reverse(g.begin(), g.end());
    std::array<std::uint8_t, table_children> p{};
    for (int q = 0; q < c; ++q) p[q] = static_cast<std::uint8_t>(g[q]);
    const std::uint32_t base = static_cast<std::uint32_t>(s.index_of[pack3(p.data(), c)]) << c;
    float best = INF;
    unsigned best_m = 0;
    // Operations need not leave every child in its cheaper orientation; the sum weighs extra
    // operations against the dearer terminal costs. On a tie the lower mask stays, so the answer
    // is deterministic.
    for (unsigned m = 0; m < masks; ++m) {
      const float v = t->dist[base | m] + terminal(g, child, o, m);
      if (v < best) {
        best = v;
        best_m = m;
      }
    }
    out.weight[o] = best;
    fill_orient(g, o, best_m, out.orient[o]);
    auto& seq = out.ops[o];
    seq.clear();
    // The walk runs from the chosen state back to state 0, so the steps come out last first and
    // are reversed afterwards. A goal equal to the source with mask 0 gives an empty sequence.
    for (std::uint32_t x = base | best_m; x != 0; x = t->parent[x]) seq.push_back(t->op[x]);
    std::reverse(seq.begin(), seq.end());
  }
  return true;
}

// The unit table's answer: the best final mask for each orientation, and a path found
// forwards. From arrangement X the rest of the way to T weighs what the table gives for T
// relabelled by X (operations act on positions, not on children), so every step takes an
// operation after which the rest is exactly that much lighter.
bool solve_by_unit_table(const std::vector<int>& goal, const std::vector<child_cost>& child, const unit_table& t,
                         prime_solution& out) {
  constexpr int c = unit_table_children;
  const auto& ops = all_ops()[c];
  for (int o = 0; o < 2; ++o) {
    std::vector<int> g = goal;
    if (o == 1) std::reverse(g.begin(), g.end());
    std::array<std::uint8_t, c> tp{};
    for (int q = 0; q < c; ++q) tp[q] = static_cast<std::uint8_t>(g[q]);
    const std::uint32_t rank = arrangement_rank(tp.data(), c);
    float best = INF;
    unsigned best_m = 0;
    for (unsigned m = 0; m < (1u << c); ++m) {
      const float v = t.at(rank, m) + terminal(g, child, o, m);
      if (v < best) {
        best = v;
        best_m = m;
      }
    }
    out.weight[o] = best;
    fill_orient(g, o, best_m, out.orient[o]);
    auto& seq = out.ops[o];
    seq.clear();
    // the current arrangement: child at each position and its flip
    std::array<std::uint8_t, c> xp{};
    for (int q = 0; q < c; ++q) xp[q] = static_cast<std::uint8_t>(q);
    unsigned xm = 0;
    // Quanta from arrangement (p, m) to the chosen target, read as a distance from the identity
    // after renaming each child by its position in p. If p starts 2, 0, 1 and the target 0, 1, 2,
    // then z starts 1, 2, 0. A bit of zm is set where the child's present flip differs from the
    // wanted one.
    auto rest = [&](const std::array<std::uint8_t, c>& p, unsigned m) {
      std::array<std::uint8_t, c> pos{};
      for (int q = 0; q < c; ++q) pos[p[q]] = static_cast<std::uint8_t>(q);
      std::array<std::uint8_t, c> z{};
      unsigned zm = 0;
      for (int q = 0; q < c; ++q) {
        z[q] = pos[tp[q]];
        zm |= (((best_m >> q) ^ (m >> z[q])) & 1u) << q;
      }
      return t.units[(std::size_t{arrangement_rank(z.data(), c)} << c) | zm];
    };
    unsigned left = rest(xp, xm);
    while (left > 0) {
      bool stepped = false;
      for (std::size_t k = 0; k < ops.size() && !stepped; ++k) {
        if (t.op_units[k] > left) continue;
        std::array<std::uint8_t, c> yp{};
        unsigned ym = 0;
        for (int q = 0; q < c; ++q) {
          yp[q] = xp[ops[k].src[q]];
          ym |= ((xm >> ops[k].src[q]) & 1u) << q;
        }
        ym ^= ops[k].flip;
        // Only an operation on a least-weight path passes: with left = 5 and an operation of 2
        // quanta, the rest must be exactly 3. Whole quanta keep the test free of rounding, and
        // left drops by at least one per step, so the loop ends.
        if (rest(yp, ym) + t.op_units[k] != left) continue;
        seq.push_back(static_cast<std::uint16_t>(k));
        xp = yp;
        xm = ym;
        left -= t.op_units[k];
        stepped = true;
      }
      if (!stepped) return false;
    }
  }
  return true;
}

// Dijkstra over packed states (4 bits per position, orientation mask from bit 40) with the
// least terminal cost as the bound on the remaining weight.
bool solve_by_search(const std::vector<int>& goal, const std::vector<child_cost>& child, const operation_weights& w,
                     std::size_t budget, prime_solution& out) {
  const int c = static_cast<int>(goal.size());
  const auto& ops = all_ops()[c];
  using state = std::uint64_t;
  // Ten positions of 4 bits fill bits 0 to 39, so this packing holds at most 10 children before
  // the positions would run into the mask.
  constexpr int mask_shift = 40;
  const state perm_mask = (state{1} << mask_shift) - 1;
  auto pack = [c](const std::array<std::uint8_t, max_children>& p, unsigned m) {
    state x = 0;
    for (int q = 0; q < c; ++q) x |= static_cast<state>(p[q]) << (4 * q);
    return x | (static_cast<state>(m) << mask_shift);
  };
  std::array<std::vector<int>, 2> g{goal, goal};
  std::reverse(g[1].begin(), g[1].end());
  std::array<state, 2> goal_perm{};
  for (int o = 0; o < 2; ++o) {
    std::array<std::uint8_t, max_children> p{};
    for (int q = 0; q < c; ++q) p[q] = static_cast<std::uint8_t>(g[o][q]);
    goal_perm[o] = pack(p, 0);
  }
  float h0 = 0;
  for (const auto& cc : child) h0 = h0 + std::min(cc[0], cc[1]);
  float wmin = INF;
  for (const auto& op : ops) wmin = std::min(wmin, op_weight(w, op));

  struct entry {
    float g;
    state parent;
    std::uint16_t op;
    bool closed;
  };
  std::unordered_map<state, entry> seen;
  seen.reserve(budget * 16);
  using item = std::pair<float, state>;
  std::priority_queue<item, std::vector<item>, std::greater<>> heap;
  std::array<float, 2> best{INF, INF};
  std::array<state, 2> best_state{0, 0};

  const rest_bound rest(goal, child, w);
  // Bounds from below any complete scenario through x, for either orientation: the weight so far,
  // each child's lesser orientation cost, and one cheapest operation while the order is neither
  // goal. The remainder falls by at most an operation's weight per step, so a closed state already
  // has its least weight and is not reopened.
  auto bound = [&](state x, float gx) {
    const state pp = x & perm_mask;
    float h = h0 + ((pp == goal_perm[0] || pp == goal_perm[1]) ? 0.0f : wmin);
    if (rest.usable()) {
      std::array<std::uint8_t, max_children> p{};
      for (int q = 0; q < c; ++q) p[q] = static_cast<std::uint8_t>((x >> (4 * q)) & 15u);
      h = std::max(h, rest(p.data(), static_cast<unsigned>(x >> mask_shift)));
    }
    return gx + h;
  };
  // Runs when a state is found or improved, not when it is expanded, so the totals in `best` are
  // available early for the stop test. A state in goal order is still expanded later, as more
  // operations may reach a mask with cheaper terminal costs.
  auto reach = [&](state x, float gx) {
    const state pp = x & perm_mask;
    const unsigned m = static_cast<unsigned>(x >> mask_shift);
    for (int o = 0; o < 2; ++o) {
      if (pp != goal_perm[o]) continue;
      const float v = gx + terminal(g[o], child, o, m);
      if (v < best[o]) {
        best[o] = v;
        best_state[o] = x;
      }
    }
  };

  std::array<std::uint8_t, max_children> start{};
  for (int q = 0; q < c; ++q) start[q] = static_cast<std::uint8_t>(q);
  const state s0 = pack(start, 0);
  seen[s0] = entry{0, s0, 0, false};
  reach(s0, 0);
  heap.push({bound(s0, 0), s0});
  std::size_t expanded = 0;
  while (!heap.empty()) {
    const auto [f, x] = heap.top();
    // The heap yields the smallest bound first, so once that reaches the dearer of the two totals,
    // neither can improve. An orientation not reached yet holds INF and keeps the search going.
    if (f >= std::max(best[0], best[1])) break;
    heap.pop();
    entry& ex = seen[x];
    if (ex.closed) continue;
    ex.closed = true;
    // The budget counts expanded states, not time, so the outcome is the same on every machine.
    // Giving up here leaves `out` untouched.
    if (++expanded > budget) return false;
    const float gx = ex.g;
    std::array<std::uint8_t, max_children> p{};
    for (int q = 0; q < c; ++q) p[q] = static_cast<std::uint8_t>((x >> (4 * q)) & 15u);
    const unsigned m = static_cast<unsigned>(x >> mask_shift);
    for (std::size_t o = 0; o < ops.size(); ++o) {
      const quotient_op& op = ops[o];
      std::array<std::uint8_t, max_children> r{};
      unsigned rm = 0;
      for (int q = 0; q < c; ++q) {
        r[q] = p[op.src[q]];
        rm |= ((m >> op.src[q]) & 1u) << q;
      }
      rm ^= op.flip;
      const state y = pack(r, rm);
      const float ng = gx + op_weight(w, op);
      auto it = seen.find(y);
      if (it == seen.end()) {
        it = seen.emplace(y, entry{ng, x, static_cast<std::uint16_t>(o), false}).first;
      } else if (it->second.closed || ng >= it->second.g) {
        continue;
      } else {
        it->second = entry{ng, x, static_cast<std::uint16_t>(o), false};
      }
      reach(y, ng);
      heap.push({bound(y, ng), y});
    }
  }
  for (int o = 0; o < 2; ++o) {
    if (best[o] == INF) return false;
    out.weight[o] = best[o];
    fill_orient(g[o], o, static_cast<unsigned>(best_state[o] >> mask_shift), out.orient[o]);
    auto& seq = out.ops[o];
    seq.clear();
    for (state x = best_state[o]; x != s0; x = seen[x].parent) seq.push_back(seen[x].op);
    std::reverse(seq.begin(), seq.end());
  }
  return true;
}

// Mixes word by word, so the order of words matters. A collision costs only time, as the map still
// compares whole keys.
struct key_hash {
  std::size_t operator()(const std::vector<std::uint32_t>& v) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t x : v) h = (h ^ x) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};
constexpr std::size_t memo_capacity = 1 << 16;
// An empty optional records a search that gave no answer, so it is not repeated. The budget is
// part of the key, so a different one searches afresh.
thread_local std::unordered_map<std::vector<std::uint32_t>, std::optional<prime_solution>, key_hash> search_memo;

}  // namespace

float op_weight(const operation_weights& w, const quotient_op& op) {
  switch (op.kind) {
    case quotient_op_kind::inversion: return w.inversion;
    case quotient_op_kind::exchange: return exchange_weight(w);
    case quotient_op_kind::inverse_exchange: return w.inverse_transposition;
    case quotient_op_kind::tdrl: return w.tdrl;
  }
  return w.inversion;
}

const std::vector<quotient_op>& quotient_ops(int c) { return all_ops()[c]; }

// Reverses positions i to j, both included, and flips each. For c = 5, i = 1, j = 3, src is 0, 3,
// 2, 1, 4 and flip has bits 1 to 3 set.
quotient_op inversion_op(int c, int i, int j) {
  quotient_op o = identity_op(c);
  o.kind = quotient_op_kind::inversion;
  o.i = static_cast<std::uint8_t>(i);
  o.j = static_cast<std::uint8_t>(j);
  for (int p = i; p <= j; ++p) {
    o.src[p] = static_cast<std::uint8_t>(i + j - p);
    o.flip |= static_cast<std::uint16_t>(1u << p);
  }
  return o;
}

// The right block lands first, at i, and the left one after it, at i + r. For c = 5, i = 0, j = 2,
// k = 5, src is 2, 3, 4, 0, 1 with inv 0; 2, 3, 4, 1, 0 with inv 1, flipping positions 3 and 4;
// and 4, 3, 2, 0, 1 with inv 2, flipping positions 0 to 2.
quotient_op exchange_op(int c, int i, int j, int k, int inv) {
  quotient_op o = identity_op(c);
  o.kind = inv == 0 ? quotient_op_kind::exchange : quotient_op_kind::inverse_exchange;
  o.i = static_cast<std::uint8_t>(i);
  o.j = static_cast<std::uint8_t>(j);
  o.k = static_cast<std::uint8_t>(k);
  o.left_inverted = inv == 1;
  const int r = k - j, l = j - i;
  for (int q = 0; q < r; ++q) {
    const int p = i + q;
    if (inv == 2) {
      o.src[p] = static_cast<std::uint8_t>(k - 1 - q);
      o.flip |= static_cast<std::uint16_t>(1u << p);
    } else {
      o.src[p] = static_cast<std::uint8_t>(j + q);
    }
  }
  for (int q = 0; q < l; ++q) {
    const int p = i + r + q;
    if (inv == 1) {
      o.src[p] = static_cast<std::uint8_t>(j - 1 - q);
      o.flip |= static_cast<std::uint16_t>(1u << p);
    } else {
      o.src[p] = static_cast<std::uint8_t>(i + q);
    }
  }
  return o;
}

// Kept children of the run [i, k) come first and the others follow, both in their old order and
// without flips. For c = 5, i = 1, k = 5 and keep = 1010 in binary, src is 0, 2, 4, 1, 3.
quotient_op tdrl_op(int c, int i, int k, unsigned keep) {
  quotient_op o = identity_op(c);
  o.kind = quotient_op_kind::tdrl;
  o.i = static_cast<std::uint8_t>(i);
  o.k = static_cast<std::uint8_t>(k);
  o.keep = static_cast<std::uint16_t>(keep);
  const int len = k - i;
  int p = i;
  for (int q = 0; q < len; ++q)
    if ((keep >> q) & 1u) o.src[p++] = static_cast<std::uint8_t>(i + q);
  for (int q = 0; q < len; ++q)
    if (!((keep >> q) & 1u)) o.src[p++] = static_cast<std::uint8_t>(i + q);
  return o;
}


// Lexicographic rank, built as a mixed-radix number from how many later entries are smaller. For
// (2, 0, 1) the counts are 2, 0, 0 and the rank goes 2, 2 * 2 + 0 = 4, 4 * 1 + 0 = 4: the fifth of
// six permutations.
std::uint32_t arrangement_rank(const std::uint8_t* p, int c) {
  std::uint32_t rank = 0;
  for (int q = 0; q < c; ++q) {
    std::uint32_t smaller = 0;
    for (int r = q + 1; r < c; ++r) smaller += p[r] < p[q];
    rank = rank * static_cast<std::uint32_t>(c - q) + smaller;
  }
  return rank;
}

// The caches own the result, so callers must not free it. Null means there is no table for this
// size or these weights; node_lower_bound then tries fewer children, and rest_bound reports itself
// unusable.
const arrangement_distances* distances_of(int c, const operation_weights& w) {
  if (c == unit_table_children) return unit_table_of(w);
  if (c < 1 || c > table_children) return nullptr;
  return table_of(c, w).get();
}

// Tries the least weight divided by 1 to 12 as the common unit. For weights 1, 1.5, 1.5 and 2, k =
// 1 fails on 1.5, while k = 2 gives 0.5 and the units 2, 3, 3, 4. `quantum` is written only on
// success.
bool weight_quantum(const operation_weights& w, float& quantum) {
  const std::array<float, 4> ws{w.inversion, exchange_weight(w), w.inverse_transposition, w.tdrl};
  float least = INF;
  for (float x : ws) {
    // Phrased as a negation so that NaN is rejected along with zero and negative weights.
    if (!(x > 0) || !std::isfinite(x)) return false;
    least = std::min(least, x);
  }
  for (int k = 1; k <= 12; ++k) {
    const float q = least / static_cast<float>(k);
    bool fits = true;
    for (float x : ws) {
      const float u = std::nearbyint(x / q);
      // The product must equal the weight exactly, so that units times quantum gives back each
      // operation's weight without rounding.
      fits = fits && u <= 32 && u * q == x;
    }
    if (fits) {
      quantum = q;
      return true;
    }
  }
  return false;
}

// Zero is allowed here, unlike in weight_quantum; -1 marks a value that is not an exact multiple.
// With quantum 0.5, 2.5 gives 5, while 1.25 rounds to 2 units, which is 1 again, and gives -1.
long long weight_units(float x, float quantum) {
  if (!std::isfinite(x) || x < 0) return -1;
  const float u = std::nearbyint(x / quantum);
  if (u > 1e6f || u * quantum != x) return -1;
  return static_cast<long long>(u);
}

// Floats enter as bit patterns, so equal keys mean identical values; 0.0 and -0.0 differ, which
// costs at most a repeated search. The 64-bit budget takes two words so that no part of it is
// lost.
std::vector<std::uint32_t> node_search_key(const operation_weights& w, std::initializer_list<float> marks, int o,
                                           long long budget, const std::vector<int>& g,
                                           const std::vector<child_cost>& child) {
  std::vector<std::uint32_t> key;
  auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
  for (float x : {w.inversion, w.transposition, w.inverse_transposition, w.tdrl}) key.push_back(bits(x));
  for (float x : marks) key.push_back(bits(x));
  key.push_back(static_cast<std::uint32_t>(o));
  key.push_back(static_cast<std::uint32_t>(budget));
  key.push_back(static_cast<std::uint32_t>(budget >> 32));
  for (int x : g) key.push_back(static_cast<std::uint32_t>(x));
  for (const auto& cc : child) {
    key.push_back(bits(cc[0]));
    key.push_back(bits(cc[1]));
  }
  return key;
}

// `out` holds a complete answer only when this returns true. False covers more than max_children
// children and a search that ran out of budget.
bool solve_node(const std::vector<int>& goal, const std::vector<child_cost>& child, const operation_weights& w,
                std::size_t budget, prime_solution& out) {
  const int c = static_cast<int>(goal.size());
  if (c <= table_children) return solve_by_table(goal, child, w, out);
  if (c > max_children) return false;
  if (c == unit_table_children) {
    // A null table, as for weights without a common quantum, falls through to the search below.
    if (const unit_table* t = unit_table_of(w)) return solve_by_unit_table(goal, child, *t, out);
  }
  // the same node problem recurs across the pairs of a run (equal gene orders, shared
  // rearrangements); searches and exhausted budgets are remembered per thread
  std::vector<std::uint32_t> key =
      node_search_key(w, {}, 0, static_cast<long long>(budget), goal, child);
  auto it = search_memo.find(key);
  if (it != search_memo.end()) {
    if (it->second) out = *it->second;
    return it->second.has_value();
  }
  // Dropping everything at once keeps the memo bounded; lost answers are simply searched again
  // when needed.
  if (search_memo.size() >= memo_capacity) search_memo.clear();
  const bool found = solve_by_search(goal, child, w, budget, out);
  search_memo.emplace(std::move(key), found ? std::optional<prime_solution>(out) : std::nullopt);
  return found;
}

}  // namespace exact
