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

float costfoo_by_type::operator[](const rrrmt* r) const { return get(r->typestrg(1)); }

std::ostream& costfoo_by_type::output(std::ostream& out) const {
  out << "costs" << std::endl;
  for (const auto& [key, w] : _cost) out << "\t" << key << " -> " << w << std::endl;
  return out;
}

std::ostream& costfoo_equi::output(std::ostream& out) const {
  out << "costs" << std::endl << "\t" << " 1 for everything" << std::endl;
  return out;
}
