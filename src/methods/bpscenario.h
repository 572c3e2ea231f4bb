// Breakpoint scenarios: sequences of inversions removing two breakpoints and transpositions
// removing three, collected by a depth-first search as a set of alternatives.
#pragma once

#include "operations/scenarios.h"

class bpscenario : public alternative {
 public:
  // Scenarios from g1 to g2 (same genes); at most maxalt of them (0: no bound); with
  // `complete` only those that reach g2.
  bpscenario(const genom& g1, const genom& g2, unsigned maxalt, bool complete);
  bpscenario(const bpscenario& o) = default;

  // One search step: applies the last operation of `current` to g1 and extends the path by
  // every applicable operation; a path that cannot be extended is recorded once per set of
  // operations (`check` holds the operation sets of all recorded paths).
  void bpscenario_add(genom g1, const genom& g2, rrrmt_list& current, unsigned maxalt, unordered& check,
                      bool complete);
};
