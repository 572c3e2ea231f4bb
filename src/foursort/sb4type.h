// Sorting a signed permutation by inversions, inverse transpositions, transpositions and TDRLs.
#pragma once

#include "genome/genom.h"
#include "operations/rrrmt.h"

genom multiply(genom pi, genom sigma);
// Steps that sort g to the identity, in the order found.
void sort_by_4type(genom g, rrrmt_list& rrrmts);
// An ordered scenario turning pi into sigma; scenario is left untouched when they are equal.
void sort_by_4type(genom pi, genom sigma, rrrmt_ptr& scenario);
