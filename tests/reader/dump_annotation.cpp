// Test helper: writes what the annotation readers read from one file.
//   dump_annotation features FILE   one line per CDS/rRNA/tRNA/gene feature of every GenBank
//                                   record: accession-or-name, type, start, strand
//   dump_annotation orders FILE [-l] the gene orders in the gene-order format (report on stderr)
//   dump_annotation trnas FILE      one line per leucine or serine tRNA whose bases the record
//                                   holds (GenBank, GFF3): record, start, amino acid, bases,
//                                   the anticodon read from them ("-" when none)
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "reader/annotation.h"
#include "reader/genbank_reader.h"
#include "reader/gene_names.h"
#include "reader/gff_reader.h"
#include "reader/trna_anticodon.h"
#include "reader/input_format.h"

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::cerr << "usage: dump_annotation features|orders|trnas FILE [-l]" << std::endl;
    return 2;
  }
  const std::string mode = argv[1], file = argv[2];
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "cannot open " << file << std::endl;
    return 2;
  }
  try {
    if (mode == "features") {
      static const char* const type_names[] = {"CDS", "rRNA", "tRNA", "gene"};
      size_t index = 0;
      read_genbank(in, file, [&](annotation_record&& r) {
        for (const annotated_feature& f : r.features)
          std::cout << index << '\t' << type_names[static_cast<int>(f.type)] << '\t' << f.start << '\t'
                    << (f.strand < 0 ? '-' : '+') << '\n';
        ++index;
      });
      return 0;
    }
    if (mode == "trnas") {
      auto write = [](annotation_record&& r) {
        for (const annotated_feature& f : r.features) {
          if (f.bases.empty()) continue;
          char amino = 0;
          for (const std::string* t : {&f.product, &f.gene, &f.name, &f.note})
            if (amino == 0 && !t->empty()) amino = read_trna_text(*t).amino;
          const std::string anticodon = read_anticodon(f.bases, amino).anticodon;
          std::cout << r.name << '\t' << f.start << '\t' << amino << '\t' << f.bases << '\t'
                    << (anticodon.empty() ? "-" : anticodon) << '\n';
        }
      };
      std::string head(4096, '\0');
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      head.resize(static_cast<size_t>(in.gcount()));
      in.clear();
      in.seekg(0);
      if (detect_input_format(head) == input_format::gff)
        read_gff(in, file, write);
      else
        read_genbank(in, file, write);
      return 0;
    }
    std::stringstream head;
    head << in.rdbuf();
    const std::string text = head.str();
    std::istringstream again(text);
    std::vector<gene_order> genomes;
    std::vector<std::string> names, nmap;
    const int circular = argc > 3 && std::string(argv[3]) == "-l" ? 0 : 1;
    read_annotations(again, file, detect_input_format(text), circular, genomes, names, nmap, std::cerr);
    for (size_t i = 0; i < genomes.size(); ++i) {
      std::cout << '>' << names[i] << '\n';
      for (unsigned k = 0; k < genomes[i].size(); ++k)
        std::cout << (k ? " " : "") << (genomes[i][k] < 0 ? "-" : "") << nmap[std::abs(genomes[i][k])];
      std::cout << '\n';
    }
  } catch (const annotation_error& e) {
    std::cerr << "error: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
