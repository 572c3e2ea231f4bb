// The progress line of tree mode's ancestor search on standard error, only when standard error
// is a terminal.
#pragma once

#include <chrono>
#include <cstddef>

#include "ancestors/ancestors.h"

class tree_progress {
 public:
  tree_progress();
  ~tree_progress();
  tree_progress(const tree_progress&) = delete;
  tree_progress& operator=(const tree_progress&) = delete;

  // The search has reached `stage` (after `round` rounds); redraws the line.
  void update(ancestor_stage stage, unsigned round);
  // `done` of the `total` further trees of the file are inferred (0: they start); redraws the
  // line, with an estimate from the time of those done.
  void trees(std::size_t done, std::size_t total);
  // Removes the line.
  void clear();

 private:
  using clock = std::chrono::steady_clock;
  bool _active;
  bool _shown = false;
  clock::time_point _start, _first_round_end, _last_round_end, _trees_start;
  double _first_round = -1;  // seconds of the first round (with the first candidates' labelling)
};

// The seconds of search left after `elapsed` seconds, `first_round` of them the first round's
// and `last_round` the latest round's: the search takes about 2.5 times its first round (the
// later rounds change fewer nodes), at least the time of one more round while it runs and at
// most that of three more; negative before the first round has ended.
double search_seconds_left(double elapsed, double first_round, double last_round);
