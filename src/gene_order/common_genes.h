// Restricting gene orders to the genes that all of them have, or that a share of them have
// (leaving out the gene orders that lack one of those), and the failure of a method that needs
// equal gene content.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gene_order/gene_order.h"
#include "support/failure.h"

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

// What keep_core_genes did.
struct core_genes_report {
  std::size_t orders = 0;                        // gene orders before
  std::size_t needed = 0;                        // gene orders a core gene is in, at least
  std::size_t genes = 0;                         // genes that occur in at least one gene order
  std::vector<std::string> core;                 // names of the core genes, by their former number
  std::vector<std::string> left_out;             // short names of the gene orders left out, in order
  std::vector<std::vector<std::string>> lacking;  // for each left-out gene order: the core genes it lacks
  common_genes_report common;                    // keep_common_genes on the gene orders kept
  bool applied = false;  // false: fewer than min_common_genes core genes, or every gene order lacks one; nothing changed
};

// Keeps the genes that at least `share` (in (0, 1]) of the gene orders have (the core genes):
// leaves out the gene orders that lack any core gene (from `genomes` and `names` alike), then
// keeps the genes every remaining gene order has, as keep_common_genes does (the core genes and
// any other gene that only left-out gene orders lack).
core_genes_report keep_core_genes(std::vector<gene_order>& genomes, std::vector<std::string>& names,
                                  std::vector<std::string>& nmap, double share);

// Lines for standard error (joined by newlines, none at the end): `core genes: C of G genes are
// in at least K of the N gene orders; ...`, one `core genes: left out NAME (lacks a, b)` line per
// gene order left out, then the common-genes line of the gene orders kept (`names`: theirs).
// When nothing was applied: one error line `error: --core-genes: ...`.
std::string describe_core_genes(const core_genes_report& report, const std::vector<std::string>& names);

// The number of gene orders holding each gene, by gene number (at least `names` entries).
std::vector<std::size_t> gene_counts(const std::vector<gene_order>& genomes, std::size_t names);

// One warning line when `option` (`--common-genes` or `--core-genes SHARE`) kept fewer than half
// of the genes of the batch (`count`: gene_counts of its `orders` gene orders before): how many
// were kept, and the share of --core-genes that keeps at least half of them. Empty otherwise.
std::string few_genes_warning(const std::vector<std::size_t>& count, std::size_t orders, std::size_t kept,
                              const std::string& option);

// The failure of a method that needs equal gene content, for the gene orders `ga` and `gb`
// (short names `a` and `b`, one gene name table) that hold different genes: which genes each
// lacks, and the options that compare such gene orders.
run_failure unequal_gene_content(const std::string& a, const gene_order& ga, const std::string& b,
                                 const gene_order& gb);
