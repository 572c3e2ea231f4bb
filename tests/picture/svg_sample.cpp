// Writes the scenario pictures of chosen pairs of a gene-order file, for the browser test:
//   svg_sample FILE OUTDIR [--orvane1] I:J...
// I and J are 0-based gene order numbers; the gene orders are read as circular, with the
// default weights 1. Prints the path of every picture written.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "costs/operation_weights.h"
#include "methods/scenario_methods.h"
#include "picture/svg.h"
#include "reader/gene_order_reader.h"

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::cerr << "usage: svg_sample FILE OUTDIR [--orvane1] I:J..." << std::endl;
    return 1;
  }
  const std::string fname = argv[1];
  const std::filesystem::path outdir = argv[2];

  std::vector<gene_order> genomes;
  std::vector<std::string> names, nmap;
  read_gene_orders(fname, genomes, names, 1, nmap, true, false, 1);

  const operation_weights weights;

  bool first_generation = false;
  for (int a = 3; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--orvane1") {
      first_generation = true;
      continue;
    }
    const size_t colon = arg.find(':');
    const size_t i = colon == std::string::npos ? genomes.size() : std::stoul(arg.substr(0, colon));
    const size_t j = colon == std::string::npos ? genomes.size() : std::stoul(arg.substr(colon + 1));
    if (i >= genomes.size() || j >= genomes.size()) {
      std::cerr << "no such pair: " << arg << std::endl;
      return 1;
    }
    const std::string a_name = names[i].substr(0, names[i].find(','));
    const std::string b_name = names[j].substr(0, names[j].find(','));
    std::string svg;
    if (first_generation) {
      const first_generation_scenario scen(genomes[i], genomes[j], true, 2, false);
      svg = scenario_svg(genomes[i], genomes[j], scen, a_name, b_name, "first-generation method", nullptr);
    } else {
      const weighted_scenario scen(genomes[i], genomes[j], &weights);
      svg = scenario_svg(genomes[i], genomes[j], scen, a_name, b_name, "weighted method", &weights);
    }
    std::cout << write_picture_file(outdir, a_name, b_name, svg).string() << std::endl;
  }
  return 0;
}
