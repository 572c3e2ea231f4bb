// Checks shared by the fuzz targets of the annotation readers.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "reader/annotation.h"
#include "reader/input_format.h"

namespace fuzz {

// Reads `data` as annotation text of `format` (the first byte picks circular or linear); a
// malformed text may only end in annotation_error. Every gene order read must have a name,
// point to the name table, hold genes of it, and hold each gene once.
inline int read_annotation_bytes(const uint8_t* data, size_t size, input_format format) {
  if (size == 0) return 0;
  const int circular = data[0] & 1;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::vector<gene_order> genomes;
  std::vector<std::string> names, nmap;
  std::ostringstream report;
  try {
    read_annotations(in, "fuzz", format, circular, genomes, names, nmap, report);
  } catch (const annotation_error&) {
    return 0;
  }
  if (genomes.size() != names.size()) fail("as many names as gene orders");
  if (nmap.empty() || nmap[0] != "INVALID_GENE_0") fail("name table placeholder");
  if (report.str().find("read ") == std::string::npos) fail("no summary line");
  for (const gene_order& g : genomes) {
    if (g.gene_names() != &nmap) fail("gene order without the name table");
    if (g.size() == 0) fail("empty gene order kept");
    std::vector<bool> seen(nmap.size(), false);
    for (unsigned k = 0; k < g.size(); ++k) {
      const size_t x = static_cast<size_t>(std::abs(g[k]));
      if (x == 0 || x >= nmap.size()) fail("gene outside the name table");
      if (seen[x]) fail("a gene twice in one gene order");
      seen[x] = true;
    }
  }
  return 0;
}

}  // namespace fuzz
