// Breakpoint scenarios: sequences of inversions removing two breakpoints and transpositions
// removing three, collected by a depth-first search as a set of alternatives.
#pragma once

#include "methods/search_memory.h"
#include "operations/scenarios.h"

class bpscenario : public alternative {
 public:
  // Scenarios from g1 to g2 (same genes); at most maxalt of them (0: no bound); with
  // `complete` only those that reach g2. What the search holds is charged to `mem` (when
  // given); passing its bound throws search_memory_exceeded.
  bpscenario(const genom& g1, const genom& g2, unsigned maxalt, bool complete, search_memory* mem = nullptr);
  bpscenario(const bpscenario& o) = default;

 private:
  struct search_state;

  // One search step: applies the last operation of the path to g1 and extends the path by
  // every applicable operation; a path that cannot be extended is recorded once per set of
  // operations.
  void bpscenario_add(genom g1, const genom& g2, search_state& st);
};
