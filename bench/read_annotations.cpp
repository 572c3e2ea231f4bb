// Reads one file as orvane2 -f does (format from the content) and stops there: the number of
// gene orders and of distinct genes on standard output, the reader's report on standard error.
// Used by bench/annotation_read.sh to time the annotation readers alone.
#include <iostream>
#include <string>
#include <vector>

#include "reader/input_format.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: orvane2-read FILE" << std::endl;
    return 2;
  }
  std::vector<gene_order> genomes;
  std::vector<std::string> names, nmap;
  read_input(argv[1], input_format::detect, 1, genomes, names, nmap);
  std::cout << genomes.size() << " gene orders, " << nmap.size() - 1 << " genes" << std::endl;
  return 0;
}
