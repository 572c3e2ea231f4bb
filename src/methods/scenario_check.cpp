/*
 * Formats the three gene orders into one multi-line message and returns it as a failure object,
 * leaving any throw to the caller.
 */
#include "methods/scenario_check.h"

#include <sstream>

run_failure scenario_not_reaching(const gene_order& src, const gene_order& reached, const gene_order& tgt) {
  std::ostringstream m;
  m << "SCENARIO IS NO SORTING SCENARIO ---> exiting!\n";
  m << "source= " << src << '\n';
  m << "reached genome= " << reached << '\n';
  m << "target= " << tgt << '\n';
  return run_failure(failure_text{{{false, m.str()}}});
}
