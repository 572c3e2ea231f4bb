// A bound on the memory that the alternative search of one pair may hold, and the exception
// that stops the search when it would pass the bound.
#pragma once

#include <cstddef>
#include <stdexcept>

// Default bound of one pair's search: 4096 MiB.
inline constexpr std::size_t default_search_memory = std::size_t{4096} << 20;

// Thrown when the search of one pair would hold more than its bound; everything the search
// held is released while the exception propagates.
class search_memory_exceeded : public std::runtime_error {
 public:
  search_memory_exceeded(std::size_t bound, std::size_t wanted);
  // The bound in bytes and the amount the search would have held.
  std::size_t bound() const { return _bound; }
  std::size_t wanted() const { return _wanted; }

 private:
  std::size_t _bound;
  std::size_t _wanted;
};

// Accounting of the bytes a search holds. Callers charge a block before they allocate it
// (so that the bound is never passed) and release it when it is freed; the figures are
// estimates from above of what the containers take, allocator overhead included.
class search_memory {
 public:
  explicit search_memory(std::size_t bound = default_search_memory) : _bound(bound) {}

  // Adds `bytes`; throws search_memory_exceeded, leaving the figure unchanged, when the
  // total would pass the bound.
  void charge(std::size_t bytes) {
    if (bytes > _bound - _held) throw search_memory_exceeded(_bound, _held + bytes);
    _held += bytes;
    if (_held > _peak) _peak = _held;
  }
  void release(std::size_t bytes) { _held -= bytes < _held ? bytes : _held; }

  std::size_t bound() const { return _bound; }
  std::size_t held() const { return _held; }
  std::size_t peak() const { return _peak; }

  // Charges made through a scope are released when it ends, also during unwinding.
  class scope {
   public:
    explicit scope(search_memory* m) : _m(m) {}
    scope(const scope&) = delete;
    scope& operator=(const scope&) = delete;
    ~scope() { release_all(); }
    void charge(std::size_t bytes) {
      if (_m == nullptr) return;
      _m->charge(bytes);
      _charged += bytes;
    }
    void release(std::size_t bytes) {
      if (_m == nullptr) return;
      if (bytes > _charged) bytes = _charged;
      _m->release(bytes);
      _charged -= bytes;
    }
    void release_all() { release(_charged); }
    std::size_t charged() const { return _charged; }

   private:
    search_memory* _m;
    std::size_t _charged = 0;
  };

 private:
  std::size_t _bound;
  std::size_t _held = 0;
  std::size_t _peak = 0;
};

// Estimated heap bytes of one allocation of `bytes` (allocator header and rounding).
inline std::size_t heap_bytes(std::size_t bytes) { return (bytes + 8 + 15) & ~std::size_t{15}; }
