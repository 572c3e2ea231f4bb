// Fuzz target: the gene-order reader on arbitrary bytes. Malformed text may only end in
// a run_failure; every gene order read must point to the name table and hold genes of it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "reader/gene_order_reader.h"
#include "support/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // the first byte picks the reader's switches, the rest is the text
  const uint8_t flags = data[0];
  const int circular = flags & 1;
  const bool allowdel = (flags & 2) == 0;
  const bool allowdup = (flags & 4) != 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::ostringstream err;
  std::vector<gene_order> genomes;
  std::vector<std::string> names, nmap;
  try {
    read_gene_orders(in, "fuzz", genomes, names, circular, nmap, allowdel, allowdup, 1, err);
  } catch (const run_failure&) {
    return 0;
  }
  if (genomes.size() != names.size()) fuzz::fail("as many names as gene orders");
  if (nmap.empty() || nmap[0] != "INVALID_GENE_0") fuzz::fail("name table placeholder");
  std::ostringstream out;
  for (const gene_order& g : genomes) {
    if (g.gene_names() != &nmap) fuzz::fail("gene order without the name table");
    for (unsigned k = 0; k < g.size(); ++k) {
      const int x = std::abs(g[k]);
      if (x == 0 || static_cast<size_t>(x) >= nmap.size()) fuzz::fail("gene outside the name table");
    }
    if (!allowdup) {
      std::vector<bool> seen(nmap.size(), false);
      for (unsigned k = 0; k < g.size(); ++k) {
        if (seen[std::abs(g[k])]) fuzz::fail("repeated gene accepted");
        seen[std::abs(g[k])] = true;
      }
    }
    const auto& c = g.genes();
    const bool has_first = std::find(c.begin(), c.end(), 1) != c.end() || std::find(c.begin(), c.end(), -1) != c.end();
    if (circular != 0 && !allowdup && has_first && g[0] != 1) fuzz::fail("circular gene order not normalised to gene 1");
    out << g << '\n';
  }
  return 0;
}
