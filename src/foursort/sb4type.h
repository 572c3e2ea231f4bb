// Sorting a signed permutation by inversions, inverse transpositions, transpositions and TDRLs.
#pragma once

#include "genome/genom.h"
#include "operations/rrrmt.h"

genom multiply(genom pi, genom sigma);
// Steps that sort g to the identity, in the order found.
void sort_by_4type(genom g, rrrmt_list& rrrmts);
// An ordered scenario turning pi into sigma; scenario is left untouched when they are equal.
void sort_by_4type(genom pi, genom sigma, rrrmt_ptr& scenario);
// The same scenario before it is carried over to the elements of pi: its operations name
// positions of pi (element x stands for pi[x-1]). Renaming element x to |pi[x-1]| gives the
// scenario of sort_by_4type; a caller with its own renaming of the elements of pi can rename
// once, by the composed map.
void sort_by_4type_positions(const genom& pi, const genom& sigma, rrrmt_ptr& scenario);
