/*
 * Keeps each weight under its short type name and copies those of four types into an array indexed
 * by type code. Pricing asks by code first and turns to the name only when the code has no weight.
 */
#include "costs/cost_model.h"

#include <cstdlib>
#include <iostream>

#include "operations/operation_type.h"
#include "support/failure.h"

float type_weights::get(const std::string& tpe) const {
  auto it = _cost.find(tpe);
  if (it == _cost.end()) {
    raise_failure("error: no cost defined for " + tpe);
  }
  return it->second;
}

namespace {

// Type code of the operation type whose short name is always `tpe`, -1 for other names.
int fixed_name_type(const std::string& tpe) {
  if (tpe == "I") return INVERSION;
  if (tpe == "T") return TRANSPOSITION;
  if (tpe == "iT") return INVERSE_TRANSPOSITION;
  if (tpe == "tdrl") return TDRL;
  return -1;
}

}  // namespace

void type_weights::set(const std::string& tpe, float c) {
  _cost[tpe] = c;
  // A name such as "iD" gives -1 here and lives in the map alone.
  const int t = fixed_name_type(tpe);
  if (t >= 0) {
    _by_code[static_cast<size_t>(t)] = c;
    _has_code[static_cast<size_t>(t)] = true;
  }
}

bool type_weights::weight_of_type(int t, float& w) const {
  // The range test must come before the flag is read. On false `w` is untouched and the caller
  // looks the name up.
  if (t < 0 || t >= kTypes || !_has_code[static_cast<size_t>(t)]) return false;
  w = _by_code[static_cast<size_t>(t)];
  return true;
}

std::ostream& type_weights::output(std::ostream& out) const {
  out << "costs" << std::endl;
  for (const auto& [key, w] : _cost) out << "\t" << key << " -> " << w << std::endl;
  return out;
}

std::ostream& unit_costs::output(std::ostream& out) const {
  out << "costs" << std::endl << "\t" << " 1 for everything" << std::endl;
  return out;
}
