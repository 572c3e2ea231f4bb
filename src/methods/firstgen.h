// The first-generation method: local rules at linear nodes, TDRL and breakpoint
// alternatives at prime nodes, insertions and deletions for differing gene content.
#pragma once

#include "operations/scenarios.h"

class orvane : public unordered {
 public:
  // Scenario from src to tgt; bps: breakpoint alternatives at prime nodes; maxszen: bound on
  // alternatives per prime node (0: none); mkalt: expand transpositions into alternatives.
  orvane(const genom& src, const genom& tgt, bool bps, unsigned maxszen, bool mkalt);
  orvane(const orvane& o) = default;
  rrrmt_ptr clone() const override;
};
