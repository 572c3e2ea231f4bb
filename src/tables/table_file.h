// A table file written to a temporary file beside its final path and renamed into place when
// complete, so that a failed or interrupted run never leaves a partial table under that path.
#pragma once

#include <cstdio>
#include <string>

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
  // Completes the file and renames it to its path; false on failure (reported; the temporary
  // file is removed).
  bool commit();

 private:
  bool fail(const char* doing);
  void discard();

  std::string _path, _temp, _what;
  std::FILE* _file = nullptr;
  int _slot = -1;  // entry in the list of temporary files to remove when the process ends early
  bool _failed = false;
};

// Removes every temporary table file not yet committed. Async-signal-safe; for the paths that
// end the process without unwinding (std::_Exit, a signal, std::terminate); normal exits and
// returns clean up by themselves.
void discard_unfinished_tables() noexcept;
