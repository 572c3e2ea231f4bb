/*
 * Sends results to standard output through stdio with checked writes, and draws a progress line on
 * standard error. The first failure of a sink is reported and remembered, and later calls return
 * false without touching the stream.
 */
#include "driver/output_sink.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

void prepare_standard_output() {
  std::signal(SIGPIPE, SIG_IGN);
  if (isatty(STDOUT_FILENO) == 0) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
}

output_sink::output_sink() : _interactive(isatty(STDOUT_FILENO) != 0) {}

bool output_sink::fail() {
  if (!_failed) {
    // errno is read before std::cerr is used, which could change it. write() and flush() zero it
    // beforehand, so that a stale value from an earlier call is not reported.
    const int e = errno;
    std::cerr << "error: could not write the output: " << (e != 0 ? std::strerror(e) : "write failed") << std::endl;
  }
  _failed = true;
  return false;
}

bool output_sink::write(const std::string& text) {
  if (_failed) return false;
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return fail();
  if (_interactive) return flush();
  return true;
}

bool output_sink::flush() {
  if (_failed) return false;
  errno = 0;
  // ferror also catches an error left on the stream by an earlier write, even when this flush
  // succeeds.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) return fail();
  return true;
}

// _last starts at _start, so nothing is drawn in the first second.
progress_line::progress_line(std::uint64_t total)
    : _active(isatty(STDERR_FILENO) != 0), _total(total), _start(clock::now()), _last(_start) {}

progress_line::~progress_line() { clear(); }

void progress_line::update(std::uint64_t done, output_sink& out) {
  if (!_active) return;
  const auto now = clock::now();
  if (now - _last < std::chrono::seconds(1)) return;
  _last = now;
  const double secs = std::chrono::duration<double>(now - _start).count();
  const double rate = secs > 0 ? static_cast<double>(done) / secs : 0;
  // With 100 of 400 pairs done in 5 s, the rate is 20 pairs/s and 300 / 20 gives 15 s left.
  const double left = rate > 0 ? static_cast<double>(_total - done) / rate : 0;
  out.flush();
  char line[160];
  std::snprintf(line, sizeof line, "\r%llu of %llu pairs, %.0f pairs/s, about %.0f s left   ",
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(_total), rate, left);
  std::cerr << line << std::flush;
  _shown = true;
}

void progress_line::clear() {
  if (!_shown) return;
  std::cerr << "\r" << std::string(78, ' ') << "\r" << std::flush;
  _shown = false;
}
