/*
 * Prices an operation by its type code where a weight was set for that code, and otherwise by its
 * short name. set() fills the name map and, for the four fixed names, the array that operator[]
 * tries first.
 */
#include "costs/costfoo.h"

#include <cstdlib>
#include <iostream>

#include "operations/rrrmt.h"
#include "support/failure.h"

float costfoo_by_type::get(const std::string& tpe) const {
  auto it = _cost.find(tpe);
  if (it == _cost.end()) {
    fatal_line("error: no cost defined for " + tpe);
  }
  return it->second;
}

namespace {

// Type code of the operation type whose short name is always `tpe`, -1 for other names.
int fixed_name_type(const std::string& tpe) {
  if (tpe == "I") return REV;
  if (tpe == "T") return TRANSP;
  if (tpe == "iT") return REVTRANSP;
  if (tpe == "tdrl") return TDRL;
  return -1;
}

}  // namespace

void costfoo_by_type::set(const std::string& tpe, float c) {
  _cost[tpe] = c;
  const int t = fixed_name_type(tpe);
  if (t >= 0) {
    _by_code[static_cast<size_t>(t)] = c;
    _has_code[static_cast<size_t>(t)] = true;
  }
}

// The range test has to come before the array reads: a code outside 0 to 8 would index past them.
// Such a code, or one whose flag is unset, goes to get(), where a name without a weight is fatal.
float costfoo_by_type::operator[](const rrrmt* r) const {
  const int t = r->type();
  if (t >= 0 && t < kTypes && _has_code[static_cast<size_t>(t)]) return _by_code[static_cast<size_t>(t)];
  return get(r->typestrg(1));
}

std::ostream& costfoo_by_type::output(std::ostream& out) const {
  out << "costs" << std::endl;
  for (const auto& [key, w] : _cost) out << "\t" << key << " -> " << w << std::endl;
  return out;
}

std::ostream& costfoo_equi::output(std::ostream& out) const {
  out << "costs" << std::endl << "\t" << " 1 for everything" << std::endl;
  return out;
}
