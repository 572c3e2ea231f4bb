// Reading annotation texts in tests: every gene order as a line of signed names, with the
// names and the report, and the shipped annotation fixtures (ANNOTATION_DATA) as text.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reader/input_format.h"

// What read_annotations gives for one text: every gene order as a line of signed names.
struct read_result {
  std::vector<std::string> names;
  std::vector<std::string> orders;
  std::string report;
};

inline read_result read_text(const std::string& text, input_format format, int circular = 1) {
  std::istringstream in(text);
  std::vector<gene_order> genomes;
  read_result r;
  std::vector<std::string> nmap;
  std::ostringstream report;
  read_annotations(in, "test.txt", format, circular, genomes, r.names, nmap, report);
  for (const gene_order& g : genomes) {
    std::string line;
    for (unsigned k = 0; k < g.size(); ++k)
      line += (k ? " " : "") + std::string(g[k] < 0 ? "-" : "") + nmap[static_cast<size_t>(std::abs(g[k]))];
    r.orders.push_back(line);
  }
  r.report = report.str();
  return r;
}

#ifdef ANNOTATION_DATA
inline std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(ANNOTATION_DATA) + "/" + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
#endif
