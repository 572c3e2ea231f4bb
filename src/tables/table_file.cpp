#include "tables/table_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <mutex>
#include <vector>

#include "support/failure.h"
#include "support/temporary_files.h"

namespace {

// A committed table waiting for the run's last step to rename it into place.
struct committed_table {
  std::string temp, path, what;
  temporary_file_entry* entry;
};

// The committed tables of the process: outputs are committed in the scopes that write them
// (the gene orders, the pair loop's tables, the tree outputs) and renamed together at the end.
struct committed_tables {
  std::mutex lock;
  std::vector<committed_table> tables;
};

committed_tables& committed() {
  static committed_tables list;
  return list;
}

}  // namespace

void discard_unfinished_tables() noexcept { remove_temporary_files(); }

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
  const temporary_file temp = make_temporary_file(path + ".partial-");
  if (temp.fd < 0) {
    throw failure_line("error: cannot write the " + what + " to '" + path + "': " + std::strerror(errno));
  }
  _temp = temp.path;
  _entry = temp.entry;
  _file = fdopen(temp.fd, "w");
  if (_file == nullptr) {
    const int e = errno;
    close(temp.fd);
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
    unlink(_temp.c_str());
    release_temporary_file(_entry);
    _entry = nullptr;
    _temp.clear();
  }
}

// Reports only the first failure, and returns false so that callers can return its result
// directly.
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
  // Cleared so that fail() does not report an error left by an earlier call.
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
  committed_tables& list = committed();
  {
    const std::lock_guard<std::mutex> hold(list.lock);
    list.tables.push_back({_temp, _path, _what, _entry});
  }
  _temp.clear();  // the list owns the file now
  _entry = nullptr;
  return true;
}

bool commit_all_tables() {
  committed_tables& list = committed();
  const std::lock_guard<std::mutex> hold(list.lock);
  // a signal now would leave some renamed and the others removed; it is handled after, on any
  // thread
  const removal_signals_blocked blocked;
  bool ok = true;
  for (const committed_table& t : list.tables) {
    if (ok && std::rename(t.temp.c_str(), t.path.c_str()) != 0) {
      wait_if_ending();  // removed by a process ending on another thread
      std::cerr << "error: could not rename into place the " << t.what << " '" << t.path
                << "': " << std::strerror(errno) << std::endl;
      ok = false;
    }
    if (!ok) unlink(t.temp.c_str());
    release_temporary_file(t.entry);
  }
  list.tables.clear();
  return ok;
}
