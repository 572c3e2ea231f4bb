// Breakpoint scenarios: sequences of inversions removing two breakpoints and transpositions
// removing three, collected by a depth-first search as a set of alternatives.
#pragma once

#include "operations/scenarios.h"
#include "support/search_memory.h"

class breakpoint_scenario : public alternative {
 public:
  // Scenarios from g1 to g2 (same genes); at most maxalt of them (0: no bound); with
  // `complete` only those that reach g2. What the search holds is charged to `mem` (when
  // given); passing its bound throws search_memory_exceeded.
  breakpoint_scenario(const gene_order& g1, const gene_order& g2, unsigned maxalt, bool complete,
                      search_memory* mem = nullptr);
  breakpoint_scenario(const breakpoint_scenario& o) = default;

 private:
  struct search_state;

  // One search step: applies the last operation of the path to g1 and extends the path by
  // every applicable operation; a path that cannot be extended is recorded once per set of
  // operations.
  void extend_paths(gene_order g1, const gene_order& g2, search_state& st);
};
