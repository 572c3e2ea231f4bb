// Sorting a signed permutation by inversions, inverse transpositions, transpositions and TDRLs.
#pragma once

#include <cstddef>
#include <vector>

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

// The steps of four_type_sort_positions(pi, sigma) as found, without building its TDRLs:
// enough to price the scenario by type and to build it later, renamed, for one orientation
// only. Each TDRL step keeps its keep vector and the order it produced (n entries each).
struct four_type_record {
  struct step {
    int type;        // type code of the step's operation (EMPTY when it does nothing)
    bool tdrl;       // a TDRL step: keep vector and order at `at` (times n) of keeps/orders
    std::size_t at;  // otherwise the index of its operation in `ops`
  };
  unsigned n = 0;
  bool sorted = false;  // pi differed from sigma: there are steps
  std::vector<step> steps;
  std::vector<unsigned char> keeps;
  std::vector<int> orders;
  operation_list ops;
  void clear();
};
void four_type_sort_record(const gene_order& pi, const gene_order& sigma, four_type_record& rec);
// The scenario of four_type_sort_positions(pi, sigma) from its record, with every element x
// renamed to the genes mapping[x] (whose images must be disjoint), as rename() would give it.
// The record's operations are moved out.
operation_ptr four_type_renamed_scenario(four_type_record& rec, const rename_map& mapping, name_table* nmap,
                                         unsigned mx);
