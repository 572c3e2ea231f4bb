/*
 * Keeps a set of distinct signed gene orders of one length, numbered from 0 in the order of
 * insertion. pack() turns an order into fixed-width bit fields in the shared buffer `_key` and
 * returns its hash; find_slot() then compares that buffer with stored entries, and insert() copies
 * it into a chunk. The hash table holds entry numbers plus one, with 0 for a free slot. Since
 * contains() also overwrites `_key`, calls on one memo must not overlap. Memory for chunks, hashes
 * and table is charged before it is allocated.
 */
#include "tdrl/order_memo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Bytes of the first chunk of packed orders and the largest chunk.
constexpr std::size_t first_chunk_bytes = std::size_t{4} << 10;
constexpr std::size_t max_chunk_bytes = std::size_t{1} << 20;

// Each step can be undone, so different inputs give different results while all bits get mixed.
std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// Bits needed for `v`, at least 1: 10 gives 4, and 0 gives 1.
unsigned bit_width(std::uint64_t v) {
  unsigned b = 1;
  while (b < 64 && (v >> b) != 0) ++b;
  return b;
}

}  // namespace

// Genes are stored shifted by `_offset` to be non-negative. With maxabs 5 the values run from 0 to
// 10 and take 4 bits, so 37 genes need 148 bits, or 3 words. `_bits`, `_words` and `_key` build on
// each other and must be declared in that order.
order_memo::order_memo(unsigned length, int maxabs, search_memory* mem)
    : _length(length),
      _offset(std::abs(maxabs)),
      _bits(bit_width(2 * static_cast<std::uint64_t>(std::abs(maxabs)))),
      _words((static_cast<std::size_t>(length) * _bits + 63) / 64),
      _key(_words),
      _charges(mem) {}

std::uint64_t order_memo::pack(const std::vector<int>& g) const {
  if (g.size() != _length) throw std::invalid_argument("order_memo: order of another length");
  std::fill(_key.begin(), _key.end(), 0);
  std::size_t bit = 0;
  for (int x : g) {
    // A larger value would spill into the bits of the next gene.
    if (x > _offset || x < -_offset) throw std::invalid_argument("order_memo: gene number beyond the range");
    const std::uint64_t v = static_cast<std::uint64_t>(static_cast<std::int64_t>(x) + _offset);
    const std::size_t w = bit / 64, s = bit % 64;
    _key[w] |= v << s;
    // A field may straddle two words: with 5 bits at position 60, four bits go here and the top
    // one into the next word. At position 0 this is not reached, which avoids a shift by 64.
    if (s + _bits > 64) _key[w + 1] |= v >> (64 - s);
    bit += _bits;
  }
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ _length;
  // Chaining through the previous hash makes the position of each word count.
  for (std::uint64_t w : _key) h = mix(h ^ w);
  return h;
}

const std::uint64_t* order_memo::entry(std::size_t k) const {
  // The last chunk that starts at or before `k` holds it: with starts 0, 100 and 300, entry 150 is
  // at offset 50 of the second chunk.
  const std::size_t c = static_cast<std::size_t>(std::upper_bound(_chunk_first.begin(), _chunk_first.end(), k) -
                                                 _chunk_first.begin()) - 1;
  return _chunks[c].get() + (k - _chunk_first[c]) * _words;
}

// Returns the slot of the order in `_key`, or the free slot where it belongs. The table size must
// be a power of two for the mask, and a free slot must exist or the loop would not end.
std::size_t order_memo::find_slot(std::uint64_t h) const {
  const std::size_t mask = _table.size() - 1;
  for (std::size_t s = h & mask;; s = (s + 1) & mask) {
    const std::uint32_t e = _table[s];
    if (e == 0) return s;
    // The hash rules out most entries cheaply; the comparison of the words decides, so orders with
    // equal hashes stay apart.
    if (_hashes[e - 1] == h && std::equal(_key.begin(), _key.end(), entry(e - 1))) return s;
  }
}

std::uint64_t* order_memo::append_entry() {
  const std::size_t used = _chunks.empty() ? 0 : _count - _chunk_first.back();
  if (_words == 0) {
    // empty orders take no words; one shared empty chunk stands for all of them
    if (_chunks.empty()) {
      _chunks.push_back(std::make_unique<std::uint64_t[]>(1));
      _chunk_first.push_back(0);
    }
    return _chunks.back().get();
  }
  if (_chunks.empty() || used == _chunk_entries) {
    // Chunks double up to the limit: at 3 words per order the first holds 170 orders and the
    // second 340. Full chunks are not moved.
    const std::size_t bytes =
        _chunks.empty() ? first_chunk_bytes : std::min(_chunk_entries * _words * 8 * 2, max_chunk_bytes);
    // An order larger than the chunk size still gets a chunk of its own.
    const std::size_t entries = std::max<std::size_t>(1, bytes / (_words * 8));
    _charges.charge(heap_bytes(entries * _words * 8) + 2 * sizeof(void*));
    _chunks.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(entries * _words));
    _chunk_first.push_back(_count);
    _chunk_entries = entries;
    return _chunks.back().get();
  }
  return _chunks.back().get() + used * _words;
}

void order_memo::grow_table() {
  const std::size_t cap = _table.empty() ? 64 : _table.size() * 2;
  if (cap > (std::size_t{1} << 32)) throw std::length_error("order_memo: too many orders");
  const std::size_t old_bytes = _table.empty() ? 0 : heap_bytes(_table.size() * sizeof(std::uint32_t));
  // Both tables exist during the rebuild, so the old charge is released only at the end.
  _charges.charge(heap_bytes(cap * sizeof(std::uint32_t)));
  std::vector<std::uint32_t> table(cap, 0);
  const std::size_t mask = cap - 1;
  for (std::size_t k = 0; k < _count; ++k) {
    // The kept hashes spare repacking, and as entries are distinct, the first free slot will do.
    std::size_t s = _hashes[k] & mask;
    while (table[s] != 0) s = (s + 1) & mask;
    table[s] = static_cast<std::uint32_t>(k + 1);
  }
  _table.swap(table);
  // Frees the old storage before its charge is released.
  table = std::vector<std::uint32_t>();
  _charges.release(old_bytes);
}

bool order_memo::insert(const std::vector<int>& g) {
  const std::uint64_t h = pack(g);
  // at most half of the slots are taken, so probing ends quickly
  if (2 * (_count + 1) > _table.size()) grow_table();
  // Searched after any growth, because growing moves the slots.
  const std::size_t s = find_slot(h);
  if (_table[s] != 0) return false;
  // Growing the capacity by hand, rather than in push_back, lets the new block be charged first.
  if (_hashes.size() == _hashes.capacity()) {
    const std::size_t cap = std::max<std::size_t>(64, 2 * _hashes.capacity());
    _charges.charge(heap_bytes(cap * sizeof(std::uint64_t)));
    const std::size_t old_bytes = _hashes.capacity() == 0 ? 0 : heap_bytes(_hashes.capacity() * sizeof(std::uint64_t));
    _hashes.reserve(cap);
    _charges.release(old_bytes);
  }
  // append_entry() finds the place from `_count`, so the count rises only afterwards. A refused
  // charge here leaves count and table as they were.
  std::copy(_key.begin(), _key.end(), append_entry());
  _hashes.push_back(h);
  ++_count;
  _table[s] = static_cast<std::uint32_t>(_count);
  return true;
}

bool order_memo::contains(const std::vector<int>& g) const {
  // Before the first insertion there is no table to probe.
  if (_count == 0) return false;
  const std::uint64_t h = pack(g);
  return _table[find_slot(h)] != 0;
}

std::vector<int> order_memo::at(std::size_t k) const {
  if (k >= _count) throw std::out_of_range("order_memo: no such order");
  const std::uint64_t* e = entry(k);
  std::vector<int> g(_length);
  // Shifting by 64 is undefined, so a full-width field gets its mask separately.
  const std::uint64_t m = _bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << _bits) - 1;
  std::size_t bit = 0;
  for (int& x : g) {
    const std::size_t w = bit / 64, s = bit % 64;
    std::uint64_t v = e[w] >> s;
    if (s + _bits > 64) v |= e[w + 1] << (64 - s);
    // Reverses the shift of pack(): with offset 5, a stored 2 becomes -3.
    x = static_cast<int>(static_cast<std::int64_t>(v & m) - _offset);
    bit += _bits;
  }
  return g;
}
