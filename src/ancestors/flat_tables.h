// Flat hash tables of the ancestor search, open addressing in one array: a lookup reads one
// slot (rarely a few neighbours) instead of following node pointers, and an entry costs no
// allocation of its own. Large searches look up millions of pairs and orders per round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// From ordered pairs of order numbers (one 64-bit key) to values. The slots are split into
// shards by the key's hash, each grown on its own up to a load of 4/5: a table of millions of
// pairs never holds two copies of itself while it grows.
template <class Value>
class pair_table {
 public:
  static constexpr std::uint64_t empty_key = ~std::uint64_t{0};  // no pair of order numbers

  // The value of `key`, nullptr when absent.
  const Value* find(std::uint64_t key) const {
    const std::uint64_t h = mix(key);
    const shard& sh = _shards[h >> (64 - shard_bits)];
    if (sh.slots.empty()) return nullptr;
    for (std::size_t i = static_cast<std::size_t>(h) & sh.mask;; i = (i + 1) & sh.mask) {
      const slot& s = sh.slots[i];
      if (s.key == key) return &s.value;
      if (s.key == empty_key) return nullptr;
    }
  }
  bool contains(std::uint64_t key) const { return find(key) != nullptr; }
  // Asks the processor to load the slot of `key`: a loop over many keys that prefetches a few
  // keys ahead waits for memory once per several lookups instead of once per lookup.
  void prefetch(std::uint64_t key) const {
    const std::uint64_t h = mix(key);
    const shard& sh = _shards[h >> (64 - shard_bits)];
    if (!sh.slots.empty()) __builtin_prefetch(&sh.slots[static_cast<std::size_t>(h) & sh.mask]);
  }

  // Adds `key` with `value` unless present (then the stored value stays, as emplace does).
  void emplace(std::uint64_t key, Value value) {
    const std::uint64_t h = mix(key);
    shard& sh = _shards[h >> (64 - shard_bits)];
    if ((sh.count + 1) * 5 > sh.slots.size() * 4) grow(sh);
    for (std::size_t i = static_cast<std::size_t>(h) & sh.mask;; i = (i + 1) & sh.mask) {
      slot& s = sh.slots[i];
      if (s.key == key) return;
      if (s.key == empty_key) {
        s.key = key;
        s.value = std::move(value);
        ++sh.count;
        ++_count;
        return;
      }
    }
  }

  std::size_t size() const { return _count; }
  void clear() {
    for (shard& sh : _shards) sh = shard{};
    _count = 0;
  }

 private:
  static constexpr unsigned shard_bits = 6;
  struct slot {
    std::uint64_t key = empty_key;
    Value value{};
  };
  struct shard {
    std::vector<slot> slots;
    std::size_t mask = 0;
    std::size_t count = 0;
  };

  // a multiplicative mix: consecutive numbers spread over the shards and their slots
  static std::uint64_t mix(std::uint64_t key) {
    std::uint64_t h = key * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 29);
  }

  static void grow(shard& sh) {
    std::vector<slot> old = std::move(sh.slots);
    const std::size_t n = old.empty() ? 64 : old.size() * 2;
    sh.slots.assign(n, slot{});
    sh.mask = n - 1;
    for (slot& s : old) {
      if (s.key == empty_key) continue;
      std::size_t i = static_cast<std::size_t>(mix(s.key)) & sh.mask;
      while (sh.slots[i].key != empty_key) i = (i + 1) & sh.mask;
      sh.slots[i] = std::move(s);
    }
  }

  shard _shards[std::size_t{1} << shard_bits];
  std::size_t _count = 0;
};

// An index of gene vectors held elsewhere, by number: every slot holds a number and 32 bits of
// the hash of its genes, which also place it, so a lookup compares genes only where those bits
// match, and growing hashes nothing again. Eight bytes a slot, up to a load of 4/5.
class genes_index {
 public:
  static constexpr std::uint32_t none = ~std::uint32_t{0};

  // The number whose genes (by `genes_of`) equal `genes` of hash `hash`; `none` when absent.
  template <class GenesOf>
  std::uint32_t find(const std::vector<int>& genes, std::size_t hash, const GenesOf& genes_of) const {
    if (_slots.empty()) return none;
    const std::uint32_t t = tag(hash);
    for (std::size_t i = start(t);; i = (i + 1) & _mask) {
      const slot& s = _slots[i];
      if (s.id == none) return none;
      if (s.tag == t && genes_of(s.id) == genes) return s.id;
    }
  }
  // Adds number `id` of genes of hash `hash` (not present yet).
  void insert(std::uint32_t id, std::size_t hash) {
    if ((_count + 1) * 5 > _slots.size() * 4) grow();
    place(slot{tag(hash), id});
    ++_count;
  }
  void clear() {
    _slots.clear();
    _mask = 0;
    _count = 0;
  }

 private:
  struct slot {
    std::uint32_t tag = 0;
    std::uint32_t id = none;
  };
  static std::uint32_t tag(std::size_t hash) {
    const std::uint64_t h = static_cast<std::uint64_t>(hash);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
  // the tag mixed once more: its low bits alone pick the slot
  std::size_t start(std::uint32_t t) const {
    std::uint64_t h = t * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & _mask;
  }
  void place(const slot& s) {
    std::size_t i = start(s.tag);
    while (_slots[i].id != none) i = (i + 1) & _mask;
    _slots[i] = s;
  }
  void grow() {
    std::vector<slot> old = std::move(_slots);
    const std::size_t n = old.empty() ? 1024 : old.size() * 2;
    _slots.assign(n, slot{});
    _mask = n - 1;
    for (const slot& s : old)
      if (s.id != none) place(s);
  }

  std::vector<slot> _slots;
  std::size_t _mask = 0;
  std::size_t _count = 0;
};
