// The weights of the four rearrangement types: one record, filled once from the command line
// and passed down to every layer that prices operations. It knows operations only by their
// type code and short type name, so it sits below the operation classes it prices.
#pragma once

#include <string>

#include "costs/operation_type.h"

// Ends the run: no weight is defined for operations of the short type name `short_name`.
[[noreturn]] void no_weight_defined(const std::string& short_name);

struct operation_weights {
  float inversion = 1.0f;
  float transposition = 1.0f;
  float inverse_transposition = 1.0f;
  float tdrl = 1.0f;
  // Tree mode's content changes: one deletion (a run of genes lost together) and one
  // insertion (a run gained). Only scenarios between orders of different gene content hold them.
  float deletion = 1.0f;
  float insertion = 2.0f;

  // The weight of the operation type `type`; nullptr for the types that carry none (indels
  // and scenarios).
  const float* of_type(int type) const {
    switch (type) {
      case INVERSION: return &inversion;
      case TRANSPOSITION: return &transposition;
      case INVERSE_TRANSPOSITION: return &inverse_transposition;
      case TDRL: return &tdrl;
      default: return nullptr;
    }
  }

  // The weight of operation r (any class with type() and type_name(1)); an operation whose
  // type carries no weight ends the run. A deletion's short name is "iD", an insertion's "Id".
  template <class Operation>
  float price(const Operation& r) const {
    if (const float* w = of_type(r.type())) return *w;
    if (r.type() == INDEL) return r.type_name(1) == "iD" ? deletion : insertion;
    no_weight_defined(r.type_name(1));
  }
};
