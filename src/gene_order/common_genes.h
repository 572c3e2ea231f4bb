// Restricting gene orders to the genes that all of them have.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gene_order/gene_order.h"

// What keep_common_genes kept and dropped.
struct common_genes_report {
  std::size_t genes = 0;                             // genes that occur in at least one gene order
  std::vector<std::string> kept;                     // names of the genes every gene order has, by new number
  std::vector<std::string> dropped;                  // names of the others, by their former number
  std::vector<std::vector<std::size_t>> missing_in;  // for each dropped gene: the gene orders without it
};

// Fewest genes in common that keep_common_genes accepts: the first-generation method needs two
// genes per gene order, and a pair of single genes compares nothing.
constexpr std::size_t min_common_genes = 2;

// Keeps in every gene order only the genes that all of them have, as reading a file without the
// other genes would: the kept genes are renumbered 1.. in the order of their former numbers (the
// reader numbers genes by first occurrence, which removing genes does not reorder), `nmap` is
// rebuilt in place (element 0 stays) and every gene order points to it, and circular gene orders
// are normalised to gene 1. When fewer than min_common_genes genes are common nothing changes;
// the report says so (kept.size() < min_common_genes).
common_genes_report keep_common_genes(std::vector<gene_order>& genomes, std::vector<std::string>& nmap);

// One line for standard error: `common genes: K of N kept; dropped: G (missing in A, B), ...` or
// `...; none dropped`. A dropped gene lists the short names (up to the first comma) of the gene
// orders without it when there are at most three, otherwise their number. When too few genes
// are common: an error line `error: --common-genes: ...`.
std::string describe_common_genes(const common_genes_report& report, const std::vector<std::string>& names);
