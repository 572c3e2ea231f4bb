// Sorting a signed permutation by inversions, inverse transpositions, transpositions and TDRLs.
#pragma once

#include "gene_order/gene_order.h"
#include "operations/operation.h"

gene_order multiply(gene_order pi, gene_order sigma);
// Steps that sort g to the identity, in the order found.
void four_type_sort(gene_order g, operation_list& steps);
// An ordered scenario turning pi into sigma; scenario is left untouched when they are equal.
void four_type_sort(gene_order pi, gene_order sigma, operation_ptr& scenario);
// The same scenario before it is carried over to the elements of pi: its operations name
// positions of pi (element x stands for pi[x-1]). Renaming element x to |pi[x-1]| gives the
// scenario of four_type_sort; a caller with its own renaming of the elements of pi can rename
// once, by the composed map.
void four_type_sort_positions(const gene_order& pi, const gene_order& sigma, operation_ptr& scenario);
