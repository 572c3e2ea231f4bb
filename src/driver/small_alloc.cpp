// Small-block allocator of the executable. The operations and scenarios of one pair are
// many small nodes (gene sets, operation objects) that live only while the pair is worked
// on; recycling them through per-thread free lists costs a fraction of the general-purpose
// allocator. Larger blocks and over-aligned ones go to the C library as usual.
//
// A block may be freed on another thread than the one that made it (results travel from the
// workers to the writer). A thread whose list of a size grows long hands a batch of blocks to
// a shared pool, where threads take them before they cut a new slab, and a thread that ends
// hands over all its blocks: slabs grow only with the blocks in use, never with the traffic.
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kHeader = 16;  // keeps the 16-byte alignment of operator new
constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxSmall = 256;
constexpr std::size_t kClasses = kMaxSmall / kGranule;
constexpr std::size_t kSlab = 64 * 1024;

constexpr std::size_t kBatch = 256;          // blocks moved between a thread and the pool
constexpr std::size_t kKeepMost = 2 * kBatch;  // longest list a thread keeps

struct free_block {
  free_block* next;
};

// Trivially destructible, so blocks freed late during program exit stay valid.
struct free_lists {
  free_block* head[kClasses + 1];
  std::size_t count[kClasses + 1];
};

thread_local free_lists lists{};

// Blocks handed over by threads, per size class; constant-initialised, so it is ready before
// the first allocation of the program.
struct shared_pool {
  std::mutex lock;
  free_block* head[kClasses + 1]{};
};

constinit shared_pool global_pool;

shared_pool& pool() { return global_pool; }

// Moves the first `n` blocks of this thread's list of class `cls` (all when n is 0) to the pool.
void hand_over(std::size_t cls, std::size_t n) {
  free_block* first = lists.head[cls];
  if (first == nullptr) return;
  free_block* last = first;
  std::size_t moved = 1;
  while (last->next != nullptr && (n == 0 || moved < n)) {
    last = last->next;
    ++moved;
  }
  lists.head[cls] = last->next;
  lists.count[cls] -= moved;
  shared_pool& sp = pool();
  const std::lock_guard<std::mutex> hold(sp.lock);
  last->next = sp.head[cls];
  sp.head[cls] = first;
}

// Takes up to a batch of blocks of class `cls` from the pool; false when it has none.
bool take_from_pool(std::size_t cls) {
  shared_pool& sp = pool();
  const std::lock_guard<std::mutex> hold(sp.lock);
  free_block* first = sp.head[cls];
  if (first == nullptr) return false;
  free_block* last = first;
  std::size_t taken = 1;
  while (last->next != nullptr && taken < kBatch) {
    last = last->next;
    ++taken;
  }
  sp.head[cls] = last->next;
  last->next = lists.head[cls];
  lists.head[cls] = first;
  lists.count[cls] += taken;
  return true;
}

// Hands every block of the thread to the pool when the thread ends.
struct lists_release {
  bool armed = false;
  ~lists_release() {
    for (std::size_t cls = 1; cls <= kClasses; ++cls) hand_over(cls, 0);
  }
};

thread_local lists_release release_at_exit;

// Size class of a block, 0 for blocks from the C library; stored in front of every block.
inline std::size_t& block_class(void* user) {
  return *reinterpret_cast<std::size_t*>(static_cast<char*>(user) - kHeader);
}

void refill(std::size_t cls) {
  release_at_exit.armed = true;  // constructs the thread's release on its first refill
  if (take_from_pool(cls)) return;
  const std::size_t stride = cls * kGranule + kHeader;
  char* slab = static_cast<char*>(std::malloc(kSlab));
  if (slab == nullptr) return;
  for (std::size_t off = 0; off + stride <= kSlab; off += stride) {
    auto* b = reinterpret_cast<free_block*>(slab + off);
    b->next = lists.head[cls];
    lists.head[cls] = b;
    ++lists.count[cls];
  }
}

void* allocate(std::size_t n) noexcept {
  if (n == 0) n = 1;
  if (n <= kMaxSmall) {
    const std::size_t cls = (n + kGranule - 1) / kGranule;
    if (lists.head[cls] == nullptr) refill(cls);
    free_block* b = lists.head[cls];
    if (b == nullptr) return nullptr;
    lists.head[cls] = b->next;
    --lists.count[cls];
    char* user = reinterpret_cast<char*>(b) + kHeader;
    block_class(user) = cls;
    return user;
  }
  char* raw = static_cast<char*>(std::malloc(n + kHeader));
  if (raw == nullptr) return nullptr;
  char* user = raw + kHeader;
  block_class(user) = 0;
  return user;
}

void release(void* user) noexcept {
  if (user == nullptr) return;
  const std::size_t cls = block_class(user);
  char* raw = static_cast<char*>(user) - kHeader;
  if (cls == 0) {
    std::free(raw);
    return;
  }
  auto* b = reinterpret_cast<free_block*>(raw);
  b->next = lists.head[cls];
  lists.head[cls] = b;
  if (++lists.count[cls] > kKeepMost) hand_over(cls, kBatch);
}

void* allocate_or_throw(std::size_t n) {
  for (;;) {
    if (void* p = allocate(n)) return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t n) { return allocate_or_throw(n); }
void* operator new[](std::size_t n) { return allocate_or_throw(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
