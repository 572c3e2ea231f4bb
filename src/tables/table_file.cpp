#include "tables/table_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>

#include "support/failure.h"

namespace {

// Temporary table files of this process, for removal by paths that do not unwind. Fixed
// storage, so that a signal handler can read it.
constexpr int max_unfinished = 4;
constexpr std::size_t max_path = 4096 + 32;
char unfinished_path[max_unfinished][max_path];
std::atomic<bool> unfinished_used[max_unfinished];

std::terminate_handler previous_terminate = nullptr;
std::atomic<bool> discarding_installed{false};

[[noreturn]] void terminate_discarding() {
  discard_unfinished_tables();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

void signal_discarding(int sig) {
  discard_unfinished_tables();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void exit_discarding() { discard_unfinished_tables(); }

// Installs the removal on every way out of the process, once.
void install_discarding() {
  if (discarding_installed.exchange(true)) return;
  std::atexit(exit_discarding);
  previous_terminate = std::set_terminate(terminate_discarding);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    if (std::signal(sig, signal_discarding) == SIG_IGN) std::signal(sig, SIG_IGN);
  }
}

int register_unfinished(const std::string& path) {
  if (path.size() >= max_path) return -1;
  for (int k = 0; k < max_unfinished; ++k) {
    if (unfinished_used[k].load()) continue;
    std::memcpy(unfinished_path[k], path.c_str(), path.size() + 1);
    unfinished_used[k].store(true);
    return k;
  }
  return -1;
}

void unregister_unfinished(int slot) {
  if (slot >= 0) unfinished_used[slot].store(false);
}

}  // namespace

void discard_unfinished_tables() noexcept {
  for (int k = 0; k < max_unfinished; ++k) {
    if (unfinished_used[k].exchange(false)) unlink(unfinished_path[k]);
  }
}

table_file::table_file(const std::string& path, const std::string& what) : _path(path), _what(what) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    throw failure_line("error: cannot write the " + what + " to '" + path + "': it is a directory");
  }
  // A device, a pipe or a symbolic link (such as /dev/stdout) is written in place: renaming a
  // file over it would replace it.
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    _file = std::fopen(path.c_str(), "w");
    if (_file == nullptr) {
      throw failure_line("error: cannot write the " + what + " to '" + path + "': " + std::strerror(errno));
    }
    std::setvbuf(_file, nullptr, _IOFBF, 1 << 20);
    return;
  }
  install_discarding();
  std::string name = path + ".partial-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    throw failure_line("error: cannot write the " + what + " to '" + path + "': " + std::strerror(errno));
  }
  _temp = name;
  _slot = register_unfinished(_temp);
  // the permissions of a newly created file, not mkstemp's owner-only ones
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  _file = fdopen(fd, "w");
  if (_file == nullptr) {
    const int e = errno;
    close(fd);
    discard();
    throw failure_line("error: cannot write the " + what + " to '" + path + "': " + std::strerror(e));
  }
  std::setvbuf(_file, nullptr, _IOFBF, 1 << 20);
}

table_file::~table_file() { discard(); }

void table_file::discard() {
  if (_file != nullptr) {
    std::fclose(_file);
    _file = nullptr;
  }
  if (!_temp.empty()) {
    unregister_unfinished(_slot);
    _slot = -1;
    unlink(_temp.c_str());
    _temp.clear();
  }
}

bool table_file::fail(const char* doing) {
  if (!_failed) {
    const int e = errno;
    std::cerr << "error: could not " << doing << " the " << _what << " '" << _path
              << "': " << (e != 0 ? std::strerror(e) : "write failed") << std::endl;
  }
  _failed = true;
  discard();
  return false;
}

bool table_file::write(const std::string& text) {
  if (_failed || _file == nullptr) return false;
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), _file) != text.size()) return fail("write");
  return true;
}

bool table_file::commit() {
  if (_failed || _file == nullptr) return false;
  errno = 0;
  if (std::fflush(_file) != 0 || std::ferror(_file) != 0) return fail("write");
  std::FILE* f = _file;
  _file = nullptr;
  errno = 0;
  if (std::fclose(f) != 0) return fail("write");
  if (_temp.empty()) return true;  // written in place
  if (std::rename(_temp.c_str(), _path.c_str()) != 0) return fail("rename into place");
  unregister_unfinished(_slot);
  _slot = -1;
  _temp.clear();
  return true;
}
