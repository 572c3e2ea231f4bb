// A table file written to a temporary file beside its final path and renamed into place, with
// the run's other output files, when the run is complete: a failed or interrupted run leaves no
// partial table under that path, and no mix of its own outputs and an older run's.
#pragma once

#include <cstdio>
#include <string>

struct temporary_file_entry;

class table_file {
 public:
  // Creates the temporary file `<path>.partial-XXXXXX` in the directory of `path`. Throws a
  // run_failure when the table could not be written there: a missing directory, no permission,
  // or a directory under `path`. `what` names the table in messages.
  // A path that is neither missing nor a regular file (a device, a pipe, a symbolic link) is
  // written directly instead.
  table_file(const std::string& path, const std::string& what);
  // Removes the temporary file unless the table was committed.
  ~table_file();
  table_file(const table_file&) = delete;
  table_file& operator=(const table_file&) = delete;

  // Appends text; false after a failed write (reported on standard error).
  bool write(const std::string& text);
  // Completes the file; false on failure (reported; the temporary file is removed). A file
  // written directly is done; a temporary one waits, complete, for commit_all_tables to rename
  // it (and is removed if the process ends first).
  bool commit();

 private:
  bool fail(const char* doing);
  void discard();

  std::string _path, _temp, _what;
  std::FILE* _file = nullptr;
  temporary_file_entry* _entry = nullptr;  // the temporary file's entry in the process's list
  bool _failed = false;
};

// Renames every committed table of the process into place, in the order committed: the last
// step of a run whose outputs are all complete. SIGINT, SIGTERM and SIGHUP wait until it is done. False when a rename fails (reported; the tables
// not yet renamed are removed).
bool commit_all_tables();

// Removes every temporary file not yet renamed into place, tables committed and pictures too.
// Async-signal-safe; for the paths that end the process without unwinding (std::_Exit); a
// signal, std::terminate and normal exits and returns clean up by themselves.
void discard_unfinished_tables() noexcept;
