// The type codes of the operation family; everything that prices or counts operations by
// type needs only this header.
#pragma once

// Type codes; the numbers decide the order of operations in sets.
enum operation_type : int {
  EMPTY = 0,
  INDEL = 1,
  TRANSPOSITION = 2,
  TDRL = 3,
  UNORDERED = 4,
  ORDERED = 5,
  ALTERNATIVE = 6,
  INVERSION = 7,
  INVERSE_TRANSPOSITION = 8,
};

// True for the basic operations (indel, transposition, TDRL, inversion, inverse transposition).
inline bool is_basic_type(int t) {
  return t == INDEL || t == TRANSPOSITION || t == TDRL || t == INVERSION || t == INVERSE_TRANSPOSITION;
}

// True for the composite scenarios (unordered, ordered, alternative and their kin).
inline bool is_composite_type(int t) { return t == UNORDERED || t == ORDERED || t == ALTERNATIVE; }
