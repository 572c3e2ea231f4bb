// Reader of gene-order files.
#pragma once

#include <string>
#include <vector>

#include "genome/genom.h"

// Reads every gene order of `fname`: `names[i]` is the name of `genomes[i]`, and `nmap`
// (element 0 "INVALID_GENE_0", element k the name of gene k) is the name table that all
// of them point to, so it must stay in place while they are in use. Genes are numbered
// by first occurrence in the file; circular gene orders are normalised to gene `normto`.
// With `allowdup` false a gene repeated within one gene order is an error; with
// `allowdel` false so is a gene of the file that a gene order lacks. Errors end the
// process with status 1.
void read_genomes(const std::string& fname, std::vector<genom>& genomes, std::vector<std::string>& names,
                  int circular, std::vector<std::string>& nmap, bool allowdel, bool allowdup, int normto);

// Removes leading and trailing white space (isspace) in place.
void strip(std::string& s);
