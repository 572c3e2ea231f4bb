// Fuzz target: the first-generation method on two gene orders with different gene content
// (at least two genes each, from a universe of up to 40), circular or linear, with or without
// breakpoint scenarios and expanded alternatives, at most 2 alternatives per prime node. The
// scenario must reach the target and its length (the distance) must be the number of
// operations it applies.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "methods/scenario_methods.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::byte_reader in(data, size);
  const int universe = 2 + static_cast<int>(in.below(39));
  const int circular = in.bit() ? 1 : 0;
  const bool near = in.bit();
  const bool bps = !in.bit();
  const bool expand_alternatives = in.bit();

  // per gene: in both gene orders (codes 0 and 3), only in the source (1) or only in the target (2)
  std::vector<int> in_src, in_tgt;
  for (int k = 1; k <= universe; ++k) {
    const unsigned code = in.below(4);
    if (code != 2) in_src.push_back(k);
    if (code != 1) in_tgt.push_back(k);
  }
  if (in_src.size() < 2 || in_tgt.size() < 2) return 0;
  const std::vector<int> p1 = fuzz::shuffled_signed(in, in_src);
  std::vector<int> p2;
  if (near) {
    // the source's order of the common genes, rearranged, then the target's own genes inserted
    for (int x : p1)
      if (std::find(in_tgt.begin(), in_tgt.end(), std::abs(x)) != in_tgt.end()) p2.push_back(x);
    p2 = fuzz::rearranged(in, p2);
    for (int k : in_tgt) {
      if (std::find(in_src.begin(), in_src.end(), k) != in_src.end()) continue;
      p2.insert(p2.begin() + in.below(static_cast<unsigned>(p2.size()) + 1), in.bit() ? -k : k);
    }
  } else {
    p2 = fuzz::shuffled_signed(in, in_tgt);
  }

  std::vector<std::string> nmap = fuzz::gene_names(universe);
  const std::vector<std::string> names = nmap;
  const gene_order src(p1, circular, &nmap, 1);
  const gene_order tgt(p2, circular, &nmap, 1);
  const first_generation_scenario scen(src, tgt, bps, 2, expand_alternatives);
  if (nmap != names) fuzz::fail("gene name table not restored");
  std::ostringstream out;
  out << "scenario: " << scen;
  fuzz::check_scenario(scen, src, tgt);
  return 0;
}
