// Reader of gene-order files.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "gene_order/gene_order.h"

// Reads every gene order of `fname`: `names[i]` is the name of `genomes[i]`, and `nmap`
// (element 0 "INVALID_GENE_0", element k the name of gene k) is the name table that all
// of them point to, so it must stay in place while they are in use. Genes are numbered
// by first occurrence in the file; circular gene orders are normalised to gene `normto`.
// With `allowdup` false a gene repeated within one gene order is an error; with
// `allowdel` false so is a gene of the file that a gene order lacks. A file that cannot be
// read or holds errors is a run_failure of status 1: "read_genomes: could not read: <file>"
// (fixed output text: the name is that of an earlier version's function; scripts compare it),
// "error: missing header" for a gene line before the first name line, both on standard error,
// or the "errors occured while reading" line on standard output after the lines of repeated or
// missing genes. A UTF-8 byte-order mark at the start of the file is skipped.
void read_gene_orders(const std::string& fname, std::vector<gene_order>& genomes, std::vector<std::string>& names,
                      int circular, std::vector<std::string>& nmap, bool allowdel, bool allowdup, int normto);

// The same reader on the text `in`, named `source` in messages: the lines of repeated or
// missing genes go to `err`, and the failures are the same run_failures (the outputs are then
// partly filled).
void read_gene_orders(std::istream& in, const std::string& source, std::vector<gene_order>& genomes,
                      std::vector<std::string>& names, int circular, std::vector<std::string>& nmap, bool allowdel,
                      bool allowdup, int normto, std::ostream& err);

class line_source;

// The same reader on the lines of `lines`, named by its name. A line too long to hold (see
// line_source) is read only when it is ignored (a comment, a tree, a taxonomy); a failed read,
// a longer line, a NUL byte and a tab in a gene order's name are run_failures "error: <source>,
// line <n>: <what>" on standard error.
void read_gene_orders(line_source& lines, std::vector<gene_order>& genomes, std::vector<std::string>& names,
                      int circular, std::vector<std::string>& nmap, bool allowdel, bool allowdup, int normto,
                      std::ostream& err);

// Removes leading and trailing white space (isspace) in place.
void strip(std::string& s);
