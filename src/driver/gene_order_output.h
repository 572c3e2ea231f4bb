// --gene-orders: the gene orders of the run written out in the gene-order format.
#pragma once

#include <string>
#include <vector>

#include "gene_order/gene_order.h"

// Writes the gene orders to `path` (through a temporary file renamed into place when complete),
// or to standard output when `path` is "-". Returns 0 after writing to standard output (the run
// ends there), -1 after writing a file (the run goes on), and 1 after a failed write, reported on
// standard error with the file's name as it failed. Throws a run_failure when a gene order cannot
// be written in the format or the file cannot be made.
int write_gene_order_output(const std::string& path, const std::vector<gene_order>& genomes,
                            const std::vector<std::string>& names);
