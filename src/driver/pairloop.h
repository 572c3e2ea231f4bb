// The pairwise run over all ordered pairs of gene orders.
#pragma once

#include <string>
#include <vector>

#include "costs/costfoo.h"
#include "genome/genom.h"

struct pair_settings {
  bool orvaneone = false;  // first-generation method instead of the weighted one
  bool orvanebps = true;   // first generation: breakpoint scenarios at prime nodes
  unsigned maxszen = 2;    // first generation: alternatives per prime node
  bool mkalt = false;      // first generation: expand transpositions into alternatives
  bool dist = false;       // distance mode
};

// Writes the output of every ordered pair (i, j), i != j, row by row, to standard output.
// A failed verification ends the process with status 1.
void run_pairs(const std::vector<genom>& genomes, const std::vector<std::string>& names, const costfoo* cst,
               const pair_settings& settings);
