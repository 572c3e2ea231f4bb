// A set of signed gene orders of one length, kept packed: the record of the orders a search
// has produced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "methods/search_memory.h"

class order_memo {
 public:
  // Orders of `length` genes with absolute values up to `maxabs`; the blocks the memo takes are
  // charged to `mem` (when given) before they are allocated and released when it is destroyed.
  order_memo(unsigned length, int maxabs, search_memory* mem = nullptr);
  order_memo(const order_memo&) = delete;
  order_memo& operator=(const order_memo&) = delete;

  // Adds the order; false when it was already present. An order of another length or with a
  // value beyond maxabs throws std::invalid_argument.
  bool insert(const std::vector<int>& g);
  bool contains(const std::vector<int>& g) const;
  std::size_t size() const { return _count; }
  // Order number k, in insertion order.
  std::vector<int> at(std::size_t k) const;

 private:
  // Packs g into _key and returns its hash.
  std::uint64_t pack(const std::vector<int>& g) const;
  // Slot of the entry equal to _key, or of the empty slot where it belongs.
  std::size_t find_slot(std::uint64_t h) const;
  const std::uint64_t* entry(std::size_t k) const;
  std::uint64_t* append_entry();
  void grow_table();

  unsigned _length;
  int _offset;         // added to every value so that it is not negative
  unsigned _bits;      // bits per value
  std::size_t _words;  // words per packed order
  // Packed orders in chunks that double in size up to a limit; _chunk_first[c] is the number
  // of the first order in chunk c.
  std::vector<std::unique_ptr<std::uint64_t[]>> _chunks;
  std::vector<std::size_t> _chunk_first;
  std::size_t _chunk_entries = 0;  // capacity of the last chunk
  std::vector<std::uint64_t> _hashes;  // hash of every order
  std::vector<std::uint32_t> _table;   // order number + 1, 0 for an empty slot
  std::size_t _count = 0;
  mutable std::vector<std::uint64_t> _key;
  search_memory::scope _charges;
};
