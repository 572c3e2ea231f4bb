// Small-block allocator of the executable. The operations and scenarios of one pair are
// many small nodes (gene sets, operation objects) that live only while the pair is worked
// on; recycling them through per-thread free lists costs a fraction of the general-purpose
// allocator. Larger blocks and over-aligned ones go to the C library as usual.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHeader = 16;  // keeps the 16-byte alignment of operator new
constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxSmall = 256;
constexpr std::size_t kClasses = kMaxSmall / kGranule;
constexpr std::size_t kSlab = 64 * 1024;

struct free_block {
  free_block* next;
};

// Trivially destructible, so blocks freed late during program exit stay valid.
struct free_lists {
  free_block* head[kClasses + 1];
};

thread_local free_lists lists{};

// Size class of a block, 0 for blocks from the C library; stored in front of every block.
inline std::size_t& block_class(void* user) {
  return *reinterpret_cast<std::size_t*>(static_cast<char*>(user) - kHeader);
}

void refill(std::size_t cls) {
  const std::size_t stride = cls * kGranule + kHeader;
  char* slab = static_cast<char*>(std::malloc(kSlab));
  if (slab == nullptr) return;
  for (std::size_t off = 0; off + stride <= kSlab; off += stride) {
    auto* b = reinterpret_cast<free_block*>(slab + off);
    b->next = lists.head[cls];
    lists.head[cls] = b;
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
