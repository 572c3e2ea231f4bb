// Runs the built orvane2 executable and captures what it writes.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
};

inline std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs `binary args...` with stdout and stderr redirected to temporary files; `in_child`, when
// given, runs in the child just before the program starts (to bound its resources, change its
// directory or send its output elsewhere).
inline RunResult run_program(const std::string& binary, const std::vector<std::string>& args,
                             const std::function<void()>& in_child = {}) {
  char out_name[] = "/tmp/orvane2_out_XXXXXX";
  char err_name[] = "/tmp/orvane2_err_XXXXXX";
  int out_fd = mkstemp(out_name);
  int err_fd = mkstemp(err_name);
  RunResult res;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    if (in_child) in_child();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) res.status = WEXITSTATUS(wstatus);
  else if (WIFSIGNALED(wstatus)) res.status = 128 + WTERMSIG(wstatus);
  close(out_fd);
  close(err_fd);
  res.out = read_whole_file(out_name);
  res.err = read_whole_file(err_name);
  unlink(out_name);
  unlink(err_name);
  return res;
}

#ifdef ORVANE2_BINARY
inline RunResult run_orvane2(const std::vector<std::string>& args, const std::function<void()>& in_child = {}) {
  return run_program(ORVANE2_BINARY, args, in_child);
}
#endif

// Writes `content` to a fresh temporary file and returns its path; the caller removes it.
inline std::string write_temp_file(const std::string& content) {
  char name[] = "/tmp/orvane2_in_XXXXXX";
  int fd = mkstemp(name);
  std::string path(name);
  ssize_t left = static_cast<ssize_t>(content.size());
  const char* p = content.data();
  while (left > 0) {
    ssize_t w = write(fd, p, static_cast<size_t>(left));
    if (w <= 0) break;
    left -= w;
    p += w;
  }
  close(fd);
  return path;
}

// A temporary input file that is removed when it goes out of scope.
struct TempFile {
  std::string path;
  explicit TempFile(const std::string& content) : path(write_temp_file(content)) {}
  ~TempFile() { unlink(path.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
};

// A fresh temporary directory that is removed with everything in it when it goes out of scope.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char name[] = "/tmp/orvane2_dir_XXXXXX";
    path = mkdtemp(name);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

// Command-line arguments followed by more of them.
inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
