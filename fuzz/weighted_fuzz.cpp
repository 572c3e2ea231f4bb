// Fuzz target: the weighted method on two gene orders over the same 0 to 60 genes, circular or
// linear, with weights from a table. The scenario must reach the target and its length
// (the distance) must be the number of operations it applies.
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "costs/operation_weights.h"
#include "fuzz_input.h"
#include "methods/scenario_methods.h"

namespace {
// Index 0 is the default weight, so zero bytes give the default run. Zero, negative and very
// large weights are accepted on the command line (magnitudes below 1e30).
constexpr float weight_table[] = {1.0f,  0.0f, 0.5f,  2.0f,   1.5f,  3.0f,   10.0f,  0.001f,
                                  -1.0f, 4.0f, -0.5f, 1e29f, 100.0f, -1e29f, 1e-30f, 0.25f};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::byte_reader in(data, size);
  const int n = static_cast<int>(in.below(61));
  const int circular = in.bit() ? 1 : 0;
  const bool near = in.bit();
  operation_weights cst;
  bool negative = false;
  for (float* w : {&cst.inversion, &cst.transposition, &cst.inverse_transposition, &cst.tdrl}) {
    *w = weight_table[in.below(16)];
    negative |= *w < 0;
  }

  std::vector<int> genes(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) genes[static_cast<size_t>(k)] = k + 1;
  const std::vector<int> p1 = fuzz::shuffled_signed(in, genes);
  const std::vector<int> p2 = near ? fuzz::rearranged(in, p1) : fuzz::shuffled_signed(in, genes);

  std::vector<std::string> nmap = fuzz::gene_names(n);
  const gene_order src(p1, circular, &nmap, 1);
  const gene_order tgt(p2, circular, &nmap, 1);
  const weighted_scenario scen(src, tgt, &cst);
  // a negative weight can make a scenario with operations cheaper than none
  if (!negative && src == tgt && scen.length(1) != 0) fuzz::fail("equal gene orders at a distance above 0");
  std::ostringstream out;
  out << "scenario: " << scen;
  fuzz::check_scenario(scen, src, tgt);
  return 0;
}
