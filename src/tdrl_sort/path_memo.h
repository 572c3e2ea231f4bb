// The set of gene orders that an inversion search has produced. Every order is kept as the
// order it was produced from and the inversion that produced it, so an entry takes a few
// words whatever the length of the orders; lookups compare hashes and rebuild an order only
// when its hash matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "gene_order/gene_order.h"
#include "support/search_memory.h"

class path_memo {
 public:
  using inversion = std::pair<int, int>;  // positions, both inclusive

  // Orders reached from `start` by inversions; the start itself is not entered. The memo's
  // storage is charged to `mem` (when given) before it is allocated and released when the
  // memo is destroyed.
  explicit path_memo(const gene_order& start, search_memory* mem = nullptr);
  path_memo(const path_memo&) = delete;
  path_memo& operator=(const path_memo&) = delete;

  // `order` is the end of the current path (start and the pushed inversions) followed by inv
  // (which the hash relies on: it is updated over the inverted positions only). Enters it and makes it the end of the
  // path; false when it is already entered (the path is then unchanged).
  bool push(const std::vector<int>& order, inversion inv);
  // Goes back to the order before the last pushed inversion.
  void pop();

  std::size_t size() const { return _parent.size(); }
  // Order number k (from 0, in the order of entering).
  std::vector<int> at(std::size_t k) const;
  bool contains(const std::vector<int>& order) const;

 private:
  static std::uint64_t share(std::size_t p, int v);
  static std::uint64_t hash(const std::vector<int>& order);
  // True when entry e (from 1) holds `order`, the end of the path followed by `last`.
  bool same(std::uint32_t e, const std::vector<int>& order, const inversion* last) const;
  void grow_table();
  // Makes room for one more element of v, charging the larger storage before it is taken.
  template <typename T>
  void reserve_charged(std::vector<T>& v) {
    if (v.size() == v.capacity()) grow_charged(v);
  }
  template <typename T>
  void grow_charged(std::vector<T>& v);

  std::vector<int> _start;
  std::uint64_t _start_hash;
  // per entry (entry e at index e - 1): hash, the entry it was produced from (0: the start),
  // its number of inversions from the start, and the inversion
  std::vector<std::uint64_t> _hash;
  std::vector<std::uint32_t> _parent;
  std::vector<std::uint32_t> _depth;
  std::vector<inversion> _inv;
  std::vector<std::uint32_t> _table;  // entry number, 0 for an empty slot
  std::vector<std::uint32_t> _path;   // entries of the current path, from the start on
  mutable std::vector<int> _scratch;
  mutable std::vector<inversion> _chain;
  search_memory::scope _charges;
};
