#include "tdrl_sort/path_memo.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

std::uint64_t share_of(size_t p, int v) {
  return mix((static_cast<std::uint64_t>(p) << 32 | static_cast<std::uint32_t>(v)) ^ 0x9e3779b97f4a7c15ULL);
}

// The shares of positions 0..positions-1 and values -bound..bound, made once per thread for
// the largest orders met so far: the searches of a run look them up instead of mixing. A cache
// that outlives the pairs, not scratch: its entries are share_of's values, the same for every
// memo, so a memo made later (even while another searches) only makes it larger, and reads of
// it never depend on which memo filled it.
struct share_table {
  size_t positions = 0;
  int bound = 0;
  std::vector<std::uint64_t> shares;

  void cover(size_t n, int b) {
    if (n <= positions && b <= bound) return;
    positions = std::max(positions, n);
    bound = std::max(bound, b);
    const size_t width = 2 * static_cast<size_t>(bound) + 1;
    shares.resize(positions * width);
    for (size_t p = 0; p < positions; ++p)
      for (int v = -bound; v <= bound; ++v) shares[p * width + static_cast<size_t>(v + bound)] = share_of(p, v);
  }
  // share_of(p, v) for p < positions
  std::uint64_t at(size_t p, int v) const {
    const auto x = static_cast<size_t>(static_cast<std::int64_t>(v) + bound);
    const size_t width = 2 * static_cast<size_t>(bound) + 1;
    return x < width ? shares[p * width + x] : share_of(p, v);
  }
};
thread_local share_table share_cache;  // per thread: no lock on the lookups

}  // namespace

path_memo::path_memo(const gene_order& start, search_memory* mem)
    : _start(start.genes()), _start_hash(hash(_start)), _charges(mem) {
  int b = 0;
  for (int x : _start) b = std::max(b, std::abs(x));
  share_cache.cover(_start.size(), b);
}

// Share of value v at position p in the hash of an order; the hash is the sum of the shares,
// so an inversion changes it by the shares of its positions alone.
std::uint64_t path_memo::share(size_t p, int v) { return share_of(p, v); }

std::uint64_t path_memo::hash(const std::vector<int>& order) {
  std::uint64_t h = 0;
  for (size_t p = 0; p < order.size(); ++p) h += share(p, order[p]);
  return h;
}

template <typename T>
void path_memo::grow_charged(std::vector<T>& v) {
  const size_t cap = std::max<size_t>(64, 2 * v.capacity());
  const size_t old_bytes = v.capacity() == 0 ? 0 : heap_bytes(v.capacity() * sizeof(T));
  _charges.charge(heap_bytes(cap * sizeof(T)));
  v.reserve(cap);
  _charges.release(old_bytes);
}

void path_memo::grow_table() {
  const size_t cap = _table.empty() ? 64 : _table.size() * 2;
  if (cap > (size_t{1} << 32)) throw std::length_error("path_memo: too many orders");
  const size_t old_bytes = _table.empty() ? 0 : heap_bytes(_table.size() * sizeof(std::uint32_t));
  _charges.charge(heap_bytes(cap * sizeof(std::uint32_t)));
  std::vector<std::uint32_t> table(cap, 0);
  const size_t mask = cap - 1;
  for (size_t k = 0; k < _hash.size(); ++k) {
    size_t s = _hash[k] & mask;
    while (table[s] != 0) s = (s + 1) & mask;
    table[s] = static_cast<std::uint32_t>(k + 1);
  }
  _table.swap(table);
  table = std::vector<std::uint32_t>();
  _charges.release(old_bytes);
}

bool path_memo::same(std::uint32_t e, const std::vector<int>& order, const inversion* last) const {
  // climb from entry e to the first order on the current path (or the start) ...
  _chain.clear();
  std::uint32_t x = e;
  while (x != 0) {
    const std::uint32_t d = _depth[x - 1];
    if (last != nullptr && d <= _path.size() && _path[d - 1] == x) break;
    _chain.push_back(_inv[x - 1]);
    x = _parent[x - 1];
  }
  // ... rebuild that order from `order` by undoing `last` and the path inversions below it,
  // or from the start, and go down to entry e
  if (last != nullptr) {
    const size_t d = x == 0 ? 0 : _depth[x - 1];
    _scratch = order;
    invert_positions(_scratch, *last);
    for (size_t k = _path.size(); k > d; --k) invert_positions(_scratch, _inv[_path[k - 1] - 1]);
  } else {
    _scratch = _start;
  }
  for (size_t k = _chain.size(); k > 0; --k) invert_positions(_scratch, _chain[k - 1]);
  return _scratch == order;
}

bool path_memo::push(const std::vector<int>& order, inversion inv) {
  if (order.size() != _start.size()) throw std::invalid_argument("path_memo: order of another length");
  // the hash of the path's end, with the shares of the inverted positions exchanged
  std::uint64_t h = _path.empty() ? _start_hash : _hash[_path.back() - 1];
  const int a = std::min(inv.first, inv.second), b = std::max(inv.first, inv.second);
  if (a < 0 || static_cast<size_t>(b) >= order.size())
    throw std::invalid_argument("path_memo: inversion beyond the order");
  const share_table& shares = share_cache;
  if (order.size() <= shares.positions) {
    for (int p = a; p <= b; ++p) {
      const auto q = static_cast<size_t>(p);
      h += shares.at(q, order[q]) - shares.at(q, -order[static_cast<size_t>(a + b - p)]);
    }
  } else {
    for (int p = a; p <= b; ++p) {
      const auto q = static_cast<size_t>(p);
      h += share(q, order[q]) - share(q, -order[static_cast<size_t>(a + b - p)]);
    }
  }
  // at most half of the slots are taken, so probing ends quickly
  if (2 * (_hash.size() + 1) > _table.size()) grow_table();
  const size_t mask = _table.size() - 1;
  size_t s = h & mask;
  for (; _table[s] != 0; s = (s + 1) & mask) {
    const std::uint32_t e = _table[s];
    if (_hash[e - 1] == h && same(e, order, &inv)) return false;
  }
  reserve_charged(_hash);
  reserve_charged(_parent);
  reserve_charged(_depth);
  reserve_charged(_inv);
  reserve_charged(_path);
  _hash.push_back(h);
  _parent.push_back(_path.empty() ? 0 : _path.back());
  _depth.push_back(static_cast<std::uint32_t>(_path.size() + 1));
  _inv.push_back(inv);
  const auto e = static_cast<std::uint32_t>(_hash.size());
  _table[s] = e;
  _path.push_back(e);
  return true;
}

void path_memo::pop() { _path.pop_back(); }

std::vector<int> path_memo::at(size_t k) const {
  if (k >= size()) throw std::out_of_range("path_memo: no such order");
  std::vector<int> v = _start;
  _chain.clear();
  for (auto x = static_cast<std::uint32_t>(k + 1); x != 0; x = _parent[x - 1]) _chain.push_back(_inv[x - 1]);
  for (size_t i = _chain.size(); i > 0; --i) invert_positions(v, _chain[i - 1]);
  return v;
}

bool path_memo::contains(const std::vector<int>& order) const {
  if (order.size() != _start.size() || _table.empty()) return false;
  const std::uint64_t h = hash(order);
  const size_t mask = _table.size() - 1;
  for (size_t s = h & mask; _table[s] != 0; s = (s + 1) & mask) {
    const std::uint32_t e = _table[s];
    if (_hash[e - 1] == h && same(e, order, nullptr)) return true;
  }
  return false;
}
