// Address space held back while a run computes, given up when memory first runs out.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// While it lives, operator new's first failure frees the reserve (the failing allocation still
// fails), so that what follows has room: the workers still busy, the C library's own small
// allocations (such as the record of a thread's thread_local objects, whose failure it cannot
// report and ends the process on), and the message of the failure. Reserves may nest: the
// innermost is given up first, and each restores the handler it found.
class memory_reserve {
 public:
  memory_reserve() : _held(std::malloc(reserve_bytes)), _outer(_current) {
    _current = this;
    _previous = std::set_new_handler(&give_up);
  }
  ~memory_reserve() {
    std::set_new_handler(_previous);
    _current = _outer;
    std::free(_held.exchange(nullptr));
  }
  memory_reserve(const memory_reserve&) = delete;
  memory_reserve& operator=(const memory_reserve&) = delete;

  // Gives the reserve up now (memory ran out where no allocation reports it).
  void release() { std::free(_held.exchange(nullptr)); }

 private:
  static constexpr std::size_t reserve_bytes = std::size_t{4} << 20;
  static void give_up() {
    for (memory_reserve* r = _current; r != nullptr; r = r->_outer) r->release();
    throw std::bad_alloc();
  }
  std::atomic<void*> _held;
  memory_reserve* _outer;
  std::new_handler _previous = nullptr;
  static inline memory_reserve* _current = nullptr;
};
