/*
 * Constructing an orvane from two genomes ends the whole process with status 1.
 */
#include "methods/firstgen.h"

#include <cstdlib>
#include <iostream>

// Placeholder until the method is built.
orvane::orvane(const genom&, const genom&, bool, unsigned, bool) {
  std::cerr << "internal error: the first-generation method is not available" << std::endl;
  std::exit(1);
}

// Goes through the defaulted copy constructor, which does not exit.
rrrmt_ptr orvane::clone() const { return std::make_unique<orvane>(*this); }
