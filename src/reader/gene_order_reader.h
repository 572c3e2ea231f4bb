// Reader of gene-order files.
#pragma once

#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gene_order/gene_order.h"

// A gene-order text that cannot be read. `what()` is the closing message: "error: missing
// header" for a gene line before the first name line (written to standard error by the file
// reader), or the "errors occured while reading" line after repeated or missing genes
// (written to standard output).
class gene_file_error : public std::runtime_error {
 public:
  enum class kind { missing_header, content };
  gene_file_error(kind k, const std::string& msg) : std::runtime_error(msg), _kind(k) {}
  kind what_kind() const { return _kind; }

 private:
  kind _kind;
};

// Reads every gene order of `fname`: `names[i]` is the name of `genomes[i]`, and `nmap`
// (element 0 "INVALID_GENE_0", element k the name of gene k) is the name table that all
// of them point to, so it must stay in place while they are in use. Genes are numbered
// by first occurrence in the file; circular gene orders are normalised to gene `normto`.
// With `allowdup` false a gene repeated within one gene order is an error; with
// `allowdel` false so is a gene of the file that a gene order lacks. Errors end the
// process with status 1. A UTF-8 byte-order mark at the start of the file is skipped.
void read_gene_orders(const std::string& fname, std::vector<gene_order>& genomes, std::vector<std::string>& names,
                      int circular, std::vector<std::string>& nmap, bool allowdel, bool allowdup, int normto);

// The same reader on the text `in`, named `source` in messages: the lines of repeated or
// missing genes go to `err`, and instead of ending the process it throws gene_file_error
// (the outputs are then partly filled).
void read_gene_orders(std::istream& in, const std::string& source, std::vector<gene_order>& genomes,
                      std::vector<std::string>& names, int circular, std::vector<std::string>& nmap, bool allowdel,
                      bool allowdup, int normto, std::ostream& err);

// Removes leading and trailing white space (isspace) in place.
void strip(std::string& s);
