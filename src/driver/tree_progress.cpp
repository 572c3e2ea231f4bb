/*
 * Redraws one status line in place on standard error, and writes nothing when that is no terminal.
 * Each redraw starts with a carriage return and pads with blanks, and sets a flag so that clearing
 * wipes only a line that was drawn. The time left comes from the lengths of the search rounds, and
 * for the further trees from the mean time of those done.
 */
#include "driver/tree_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

tree_progress::tree_progress() : _active(isatty(STDERR_FILENO) != 0), _start(clock::now()) {
  // Until a round ends, its predecessor's end is the start, so the first round's time spans
  // everything since construction.
  _first_round_end = _last_round_end = _start;
}

tree_progress::~tree_progress() { clear(); }

// With a first round of 10 s the estimate at its end is max(25 - 10, 10) = 15 s; at 24 s, after a
// round of 2 s, it is max(1, 2) = 2 s.
double search_seconds_left(double elapsed, double first_round, double last_round) {
  if (first_round < 0) return -1;
  // the later rounds shrink fast, so no more than three more rounds like the latest
  return std::min(std::max(2.5 * first_round - elapsed, last_round), 3 * last_round);
}

void tree_progress::update(ancestor_stage stage, unsigned round) {
  if (!_active) return;
  const auto now = clock::now();
  const double elapsed = std::chrono::duration<double>(now - _start).count();
  char line[160];
  switch (stage) {
    case ancestor_stage::candidates:
      std::snprintf(line, sizeof line, "\rtree mode: ancestors, first candidates, %.0f s", elapsed);
      break;
    case ancestor_stage::round: {
      const double last = std::chrono::duration<double>(now - _last_round_end).count();
      _last_round_end = now;
      if (_first_round < 0) _first_round = elapsed;
      std::snprintf(line, sizeof line, "\rtree mode: ancestors, round %u done, %.0f s, about %.0f s left", round,
                    elapsed, search_seconds_left(elapsed, _first_round, last));
      break;
    }
    case ancestor_stage::branches:
      std::snprintf(line, sizeof line, "\rtree mode: ancestors found after %u rounds, weighing the branches, %.0f s",
                    round, elapsed);
      break;
    case ancestor_stage::support:
      std::snprintf(line, sizeof line, "\rtree mode: support values, %.0f s", elapsed);
      break;
  }
  std::string text(line);
  text.resize(std::max<std::size_t>(text.size(), 79), ' ');  // over the longer line before
  std::cerr << text << std::flush;
  _shown = true;
}

void tree_progress::trees(std::size_t done, std::size_t total) {
  if (!_active) return;
  const auto now = clock::now();
  // The call with 0 starts the clock of the estimate below, so it has to come first.
  if (done == 0) _trees_start = now;
  const double elapsed = std::chrono::duration<double>(now - _start).count();
  const double spent = std::chrono::duration<double>(now - _trees_start).count();
  char line[160];
  if (done == 0) {
    std::snprintf(line, sizeof line, "\rtree mode: the further trees, 0 of %zu done, %.0f s", total, elapsed);
  } else {
    // With 3 of 10 trees done in 30 s, 30 / 3 * 7 = 70 s are left.
    std::snprintf(line, sizeof line, "\rtree mode: the further trees, %zu of %zu done, %.0f s, about %.0f s left", done,
                  total, elapsed, spent / static_cast<double>(done) * static_cast<double>(total - done));
  }
  std::string text(line);
  text.resize(std::max<std::size_t>(text.size(), 79), ' ');
  std::cerr << text << std::flush;
  _shown = true;
}

void tree_progress::clear() {
  if (!_shown) return;
  std::cerr << "\r" << std::string(79, ' ') << "\r" << std::flush;
  _shown = false;
}
