// Temporary files of this process (tables and pictures written under a temporary name and renamed
// into place when complete), removed however the process ends before they are renamed: a return
// from main, std::exit, std::_Exit after remove_temporary_files, std::terminate, or SIGINT, SIGTERM
// or SIGHUP. Any number of them may exist at a time, made by any thread.
#pragma once

#include <signal.h>

#include <string>

struct temporary_file_entry;  // one entry of the process's list; never freed, reused when released

struct temporary_file {
  int fd = -1;                              // open for writing; -1 when the file could not be made
  std::string path;                         // the name mkstemp chose
  temporary_file_entry* entry = nullptr;    // for release_temporary_file
};

// Makes a file `prefix` followed by six random characters (mkstemp), with the permissions of a
// newly created file (0666 less the umask, not mkstemp's owner-only ones), and lists it for removal.
// On failure fd is -1 and errno says why; nothing is listed.
temporary_file make_temporary_file(const std::string& prefix);

// Takes a file off the list: its owner has renamed or removed it. Call it after the rename, so
// that the file is never left unlisted under its temporary name. A null entry is ignored.
void release_temporary_file(temporary_file_entry* entry) noexcept;

// Removes every listed file and takes it off the list, for a process that is ending: a thread
// that asks for a file after it waits for the end. It first lets other threads finish their
// removal_signals_blocked sections (a bounded time). Async-signal-safe: it reads only the list,
// which entries join at its head and never leave, and calls unlink (and nanosleep, while another
// thread is inside such a section).
void remove_temporary_files() noexcept;

// Returns at once while the process runs on; once remove_temporary_files has begun (a signal, or
// a failure ending the process from another thread), sleeps until the process ends. A thread
// whose file was removed under it calls this before reporting the failure, which is not one.
void wait_if_ending() noexcept;

// Holds off SIGINT, SIGTERM and SIGHUP in this thread while it lives (a signal that comes
// meanwhile is handled after), and the removal of the files on another thread's signal, for steps
// that must not be cut halfway (renaming a set of outputs into place).
class removal_signals_blocked {
 public:
  removal_signals_blocked();
  ~removal_signals_blocked();
  removal_signals_blocked(const removal_signals_blocked&) = delete;
  removal_signals_blocked& operator=(const removal_signals_blocked&) = delete;

 private:
  sigset_t _old;
};
