/*
 * Writes the results to standard output and draws a temporary progress line on standard error. The
 * sink remembers a failed write or flush, so its error is reported once and later calls return
 * false without touching the stream. The progress line flushes the sink before it redraws, and
 * estimates the time left from a sliding window of samples of its own.
 */
#include "driver/output_sink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <iostream>

void prepare_standard_output() {
  std::signal(SIGPIPE, SIG_IGN);
  if (isatty(STDOUT_FILENO) == 0) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
}

output_sink::output_sink() : _interactive(isatty(STDOUT_FILENO) != 0) {}

bool output_sink::fail() {
  if (!_failed) {
    const int e = errno;
    std::cerr << "error: could not write the output: " << (e != 0 ? std::strerror(e) : "write failed") << std::endl;
  }
  _failed = true;
  return false;
}

bool output_sink::write(const std::string& text) {
  if (_failed) return false;
  // Cleared so that `fail` does not report the reason of some earlier call; if the write sets
  // none, it says "write failed".
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return fail();
  if (_interactive) return flush();
  return true;
}

bool output_sink::flush() {
  if (_failed) return false;
  errno = 0;
  // The stream's error flag is looked at too: it stays set after an earlier failed write, even
  // when this flush has nothing left to push.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) return fail();
  return true;
}

progress_line::progress_line(std::uint64_t total)
    : _active(isatty(STDERR_FILENO) != 0), _total(total), _start(clock::now()), _last(_start) {}

progress_line::~progress_line() { clear(); }

double pairs_seconds_left(std::uint64_t done, std::uint64_t total, double elapsed, std::uint64_t recent_pairs,
                          double recent_seconds) {
  // No recent pairs or no recent time would make the division below meaningless. The 1% test stays
  // in integers: of 5000 pairs, 49 done give 4900 < 5000 and no estimate, 50 pass.
  if (elapsed < 3 || done * 100 < total || recent_pairs == 0 || recent_seconds <= 0) return -1;
  // With 400 of 1000 pairs done and the latest 50 taking 5 seconds, 600 * 5 / 50 gives 60 seconds.
  return static_cast<double>(total - done) * recent_seconds / static_cast<double>(recent_pairs);
}

void progress_line::update(std::uint64_t done, output_sink& out) {
  if (!_active) return;
  const auto now = clock::now();
  if (now - _last < std::chrono::seconds(1)) return;
  _last = now;
  const double secs = std::chrono::duration<double>(now - _start).count();
  const double rate = secs > 0 ? static_cast<double>(done) / secs : 0;
  // the rate over the last third of the run, at least the last 3 seconds
  if (_samples.empty()) _samples.emplace_back(0.0, 0);
  // The front sample goes only while the one after it is old enough too, so the window spans at
  // least the wanted time once the run is that long. At 30 seconds the limit is 20: of samples at
  // 0, 19, 21 and 30 the first is dropped and 19 becomes the front.
  _samples.emplace_back(secs, done);
  while (_samples.size() > 2 && _samples[1].first <= secs - std::max(3.0, secs / 3)) _samples.pop_front();
  const double left =
      pairs_seconds_left(done, _total, secs, done - _samples.front().second, secs - _samples.front().first);
  out.flush();
  char line[160];
  if (left < 0) {
    std::snprintf(line, sizeof line, "\r%llu of %llu pairs, %.0f pairs/s   ", static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(_total), rate);
  } else {
    std::snprintf(line, sizeof line, "\r%llu of %llu pairs, %.0f pairs/s, about %.0f s left   ",
                  static_cast<unsigned long long>(done), static_cast<unsigned long long>(_total), rate, left);
  }
  std::string text(line);
  text.resize(std::max<std::size_t>(text.size(), 78), ' ');  // over a longer line before
  std::cerr << text << std::flush;
  _shown = true;
}

void progress_line::clear() {
  if (!_shown) return;
  std::cerr << "\r" << std::string(78, ' ') << "\r" << std::flush;
  _shown = false;
}
