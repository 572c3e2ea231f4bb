// TDRLs on gene orders: a TDRL as a keep vector over the positions of a gene order (position
// i keeps its first copy when true, its second when false; the kept-first genes end in front,
// in order), and the TDRL distance of two gene orders.
#pragma once

#include <cstddef>
#include <vector>

#include "gene_order/gene_order.h"

using keep_vector = std::vector<bool>;

// Applies the TDRL of `keep` to g; a keep vector shorter than g ends the process.
void apply_tdrl(gene_order& g, const keep_vector& keep);
void tdrl_normal_form(const keep_vector& keep, int& s, int& e);

// First position that loses its first copy and one past the last that keeps it (the range of
// the operation), for keep vectors of any representation.
template <class Keep>
void tdrl_normal_range(const Keep& keep, int& s, int& e) {
  s = static_cast<int>(keep.size());
  for (size_t i = 0; i < keep.size(); ++i) {
    if (!keep[i]) {
      s = static_cast<int>(i);
      break;
    }
  }
  e = -1;
  for (size_t i = keep.size(); i > 0; --i) {
    if (keep[i - 1]) {
      e = static_cast<int>(i);
      break;
    }
  }
}
// True when the range s..e holds at least two changes from losing to keeping the first copy:
// a TDRL that is not a transposition.
template <class Keep>
bool is_tdrl(const Keep& keep, unsigned s, unsigned e) {
  unsigned changes = 0;
  for (size_t i = s; i + 1 < keep.size() && i <= e; ++i) {
    if (!keep[i] && keep[i + 1]) {
      if (++changes == 2) return true;
    }
  }
  return false;
}

// ceil(log2(x)) in single precision, as the TDRL counts are defined.
unsigned ceil_log2(unsigned x);

// Distance value of two gene orders that no TDRL scenario connects.
constexpr unsigned TDRL_UNREACHABLE = 0xFFFFFFFFu;

// Number of maximal runs of h that appear in g in increasing positions (the chains a TDRL
// scenario must merge), TDRL_UNREACHABLE when h is not a signed rearrangement of g by TDRLs.
unsigned tdrl_chaincnt(const gene_order& g, const gene_order& h);
// Minimum number of TDRLs from g to h: ceil(log2(chains)).
unsigned tdrl_distance(const gene_order& g, const gene_order& h);
