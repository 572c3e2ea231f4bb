// Entry point: options, cost function, gene-order file, then every ordered pair.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "costs/costfoo.h"
#include "driver/options.h"
#include "driver/pairloop.h"
#include "genome/genom.h"
#include "io/io.h"

int main(int argc, char* argv[]) {
  std::string fname;
  int circular = 1;
  bool mkalt = false, bps = false, orvaneone = false, orvanebps = true, dist = false;
  unsigned maxszen = 2;
  std::vector<float> weights(4, 1.0f);  // inversion, transposition, inverse transposition, TDRL
  getoptions(argc, argv, fname, circular, mkalt, bps, orvaneone, orvanebps, maxszen, weights[0], weights[1],
             weights[2], weights[3], dist);

  auto cst = std::make_unique<costfoo_by_type>();
  cst->set("I", weights[0]);
  cst->set("T", weights[1]);
  cst->set("iT", weights[2]);
  cst->set("tdrl", weights[3]);

  if (fname.empty()) {
    std::cout << "Orvane2 needs a gene order file!" << std::endl << std::endl;
    usage();
  }

  // The gene orders point to `nmap`: it stays here, unmoved, until the run ends.
  std::vector<genom> genomes;
  std::vector<std::string> names;
  std::vector<std::string> nmap;
  read_genomes(fname, genomes, names, circular, nmap, true, false, 1);
  if (genomes.empty()) {
    std::cout << "no genomes in the file" << std::endl;
    usage();
  }

  const pair_settings settings{orvaneone, orvanebps, maxszen, mkalt, dist};
  run_pairs(genomes, names, cst.get(), settings);
  return 0;
}
