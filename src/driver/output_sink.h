// Standard output of the run: written in large blocks when it is a file or a pipe, flushed per
// pair when it is a terminal, and every write checked.
#pragma once

#include <chrono>
#include <deque>
#include <utility>
#include <cstdint>
#include <string>

class output_sink {
 public:
  output_sink();

  bool interactive() const { return _interactive; }

  // Appends text; false after a failed write (the error has been reported on standard error).
  bool write(const std::string& text);
  // Pushes buffered text to the system; false after a failed write.
  bool flush();

 private:
  bool fail();

  bool _interactive;
  bool _failed = false;
};

// A progress line on standard error, only when standard error is a terminal.
class progress_line {
 public:
  explicit progress_line(std::uint64_t total);
  ~progress_line();
  progress_line(const progress_line&) = delete;
  progress_line& operator=(const progress_line&) = delete;

  // Pairs done so far; redraws at most about once a second. `out` is flushed first so that the
  // line never overtakes results.
  void update(std::uint64_t done, output_sink& out);
  // Removes the line.
  void clear();

 private:
  using clock = std::chrono::steady_clock;
  bool _active;
  bool _shown = false;
  std::uint64_t _total;
  clock::time_point _start;
  clock::time_point _last;
  std::deque<std::pair<double, std::uint64_t>> _samples;  // (seconds, pairs done) of the last redraws
};

// The seconds left of a run with `done` of `total` pairs done after `elapsed` seconds, from the
// rate over the latest part of the run (`recent_pairs` pairs in `recent_seconds`): pairs differ
// in cost (a hard gene order makes its row slow, results of identical gene orders are reused),
// so the average since the start misleads. Negative (no estimate) before 1% of the pairs and 3
// seconds.
double pairs_seconds_left(std::uint64_t done, std::uint64_t total, double elapsed, std::uint64_t recent_pairs,
                          double recent_seconds);

// Puts standard output into block buffering unless it is a terminal, and lets a write to a
// closed pipe fail with an error instead of a signal. Called once, before any output.
void prepare_standard_output();
