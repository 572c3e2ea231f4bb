#include "support/temporary_files.h"

#include <pthread.h>
#include <sys/stat.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace {

enum entry_state : int {
  entry_free,      // reusable by a file whose name fits
  entry_making,    // claimed by a thread that writes its name and makes the file
  entry_listed,    // the file exists under `path` and is removed when the process ends early
  entry_removing,  // being removed by remove_temporary_files
};

}  // namespace

struct temporary_file_entry {
  std::atomic<int> state{entry_making};
  std::size_t capacity = 0;  // bytes of `path`, its final NUL included
  std::unique_ptr<char[]> path;
  temporary_file_entry* next = nullptr;  // set before the entry is published, never changed after
};

namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<temporary_file_entry*>::is_always_lock_free,
              "the list is read by a signal handler");

// The list of this process's temporary files. Entries are pushed at its head and never taken
// out or freed (they live as long as the process, and are reused once released), so that a
// signal handler may walk it at any moment without a lock.
std::atomic<temporary_file_entry*> list_head{nullptr};
// Threads inside a removal_signals_blocked section: listing a file they make, or renaming a set
// of files that must all be renamed or none. The removal waits for them, so a signal handled on
// another thread cannot cut such a step halfway; they block the handled signals meanwhile, so a
// handler never waits for its own thread.
std::atomic<int> held{0};
// Set when the removal begins: the process is ending, and no file is made after it.
std::atomic<bool> closing{false};

constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP};

std::once_flag installed;
std::terminate_handler previous_terminate = nullptr;
mode_t creation_mask = 022;  // the process's umask, read once: reading it sets it, so threads must not race

void remove_on_signal(int sig) {
  remove_temporary_files();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

[[noreturn]] void remove_on_terminate() {
  remove_temporary_files();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

void remove_at_exit() { remove_temporary_files(); }

// Installs the removal on every way out of the process; a signal ignored (as under nohup) stays
// ignored.
void install_removal() {
  creation_mask = umask(0);
  umask(creation_mask);
  std::atexit(remove_at_exit);
  previous_terminate = std::set_terminate(remove_on_terminate);
  for (int sig : handled_signals) {
    if (std::signal(sig, remove_on_signal) == SIG_IGN) std::signal(sig, SIG_IGN);
  }
  // an abort too (the C library ends the process so when it cannot record a thread's
  // thread_local objects for want of memory); it still ends the process by SIGABRT
  std::signal(SIGABRT, remove_on_signal);
}

// A free entry that holds `need` bytes, or a new one pushed at the head; in state entry_making.
temporary_file_entry* claim_entry(std::size_t need) {
  for (temporary_file_entry* e = list_head.load(std::memory_order_acquire); e != nullptr; e = e->next) {
    int expected = entry_free;
    if (e->capacity >= need && e->state.compare_exchange_strong(expected, entry_making)) return e;
  }
  auto fresh = std::make_unique<temporary_file_entry>();
  fresh->capacity = need;
  fresh->path = std::make_unique<char[]>(need);
  temporary_file_entry* e = fresh.release();  // the list owns it from here on, for the life of the process
  e->next = list_head.load(std::memory_order_relaxed);
  while (!list_head.compare_exchange_weak(e->next, e, std::memory_order_release, std::memory_order_relaxed)) {
  }
  return e;
}

}  // namespace

removal_signals_blocked::removal_signals_blocked() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : handled_signals) sigaddset(&set, sig);
  pthread_sigmask(SIG_BLOCK, &set, &_old);
  held.fetch_add(1);
}

removal_signals_blocked::~removal_signals_blocked() {
  held.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &_old, nullptr);
}

temporary_file make_temporary_file(const std::string& prefix) {
  std::call_once(installed, install_removal);
  temporary_file f;
  f.path.assign(prefix.size() + 6, '\0');  // allocated before the file exists
  const std::size_t need = prefix.size() + 7;
  temporary_file_entry* e = claim_entry(need);
  std::memcpy(e->path.get(), prefix.data(), prefix.size());
  std::memcpy(e->path.get() + prefix.size(), "XXXXXX", 7);
  int fd = -1, error = 0;
  bool ending = false;
  {
    const removal_signals_blocked blocked;
    ending = closing.load();
    if (!ending) {
      fd = mkstemp(e->path.get());
      error = errno;
    }
    e->state.store(fd >= 0 ? entry_listed : entry_free, std::memory_order_release);
  }
  // The process is ending (a signal, or a failure that ends it from another thread): this
  // thread waits for the end rather than report a file it was not let make.
  if (ending) wait_if_ending();
  if (fd < 0) {
    errno = error;
    f.path.clear();
    return f;
  }
  fchmod(fd, 0666 & ~creation_mask);
  std::memcpy(f.path.data(), e->path.get(), f.path.size());
  f.fd = fd;
  f.entry = e;
  return f;
}

void release_temporary_file(temporary_file_entry* entry) noexcept {
  if (entry == nullptr) return;
  int expected = entry_listed;
  entry->state.compare_exchange_strong(expected, entry_free);  // fails only while it is being removed
}

void wait_if_ending() noexcept {
  while (closing.load()) {
    const timespec pause{1, 0};
    nanosleep(&pause, nullptr);
  }
}

void remove_temporary_files() noexcept {
  closing.store(true);
  // files being made are listed, and sets of files renamed, within a few system calls; wait for
  // them, a bounded time
  for (int k = 0; k < 2000 && held.load() != 0; ++k) {
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
  for (temporary_file_entry* e = list_head.load(std::memory_order_acquire); e != nullptr; e = e->next) {
    int expected = entry_listed;
    if (!e->state.compare_exchange_strong(expected, entry_removing)) continue;
    unlink(e->path.get());
    e->state.store(entry_free);
  }
}
