// Entry point: settings, gene-order or annotation file, then every ordered pair or, in tree
// mode, every branch of the tree.
#include <cstdio>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "driver/gene_order_output.h"
#include "driver/output_files.h"
#include "driver/output_sink.h"
#include "driver/pairloop.h"
#include "driver/selection.h"
#include "driver/settings.h"
#include "driver/tree_mode.h"
#include "gene_order/common_genes.h"
#include "gene_order/gene_order.h"
#include "reader/input_format.h"
#include "support/failure.h"
#include "tables/table_file.h"

namespace {

// The run; a failure is thrown as a run_failure, and the value returned is the exit status.
int run(int argc, char* argv[]) {
  run_settings settings;
  if (!parse_settings(argc, argv, settings, std::cout)) return output_sink().flush() ? 0 : 1;

  if (settings.inputs.empty()) {
    std::cout << "Orvane2 needs a gene order file!" << std::endl << std::endl;
    usage();
  }

  // the tree file is read too, and must survive the run like the gene orders
  std::vector<std::string> read_files = settings.inputs;
  if (settings.tree_mode() && settings.tree != "taxonomy") read_files.push_back(settings.tree);
  check_output_files(run_output_files(settings), read_files);
  check_input_files(read_files);  // the tree file too: a pipe the gene orders took holds no tree

  // The gene orders point to `nmap`: it stays here, unmoved, until the run ends.
  std::vector<gene_order> genomes;
  std::vector<std::string> names;
  std::vector<std::string> nmap;
  read_inputs(settings.inputs, settings.input, settings.circular, genomes, names, nmap, settings.show_records);
  if (genomes.empty()) {
    std::cout << "no genomes in the file" << std::endl;
    usage();
  }

  if (settings.select_given) select_gene_orders(settings.select, genomes, names);

  if (settings.common_genes) {
    const std::vector<std::size_t> count = gene_counts(genomes, nmap.size());
    const common_genes_report report = keep_common_genes(genomes, nmap);
    std::cerr << describe_common_genes(report, names) << std::endl;
    if (report.kept.size() < min_common_genes) return 1;
    const std::string few = few_genes_warning(count, genomes.size(), report.kept.size(), "--common-genes");
    if (!few.empty()) std::cerr << few << std::endl;
  }
  if (settings.core_genes > 0) {
    const std::vector<std::size_t> count = gene_counts(genomes, nmap.size());
    const std::size_t orders = genomes.size();
    const core_genes_report report = keep_core_genes(genomes, names, nmap, settings.core_genes);
    if (!report.applied) raise_failure(describe_core_genes(report, names));
    std::cerr << describe_core_genes(report, names) << std::endl;
    std::ostringstream option;
    option << "--core-genes " << settings.core_genes;
    const std::string few = few_genes_warning(count, orders, report.common.kept.size(), option.str());
    if (!few.empty()) std::cerr << few << std::endl;
  }

  if (!settings.gene_orders.empty()) {
    const int status = write_gene_order_output(settings.gene_orders, genomes, names);
    if (status >= 0) return status;
  }

  if (settings.tree_mode()) return run_tree_mode(genomes, names, nmap, settings);
  return run_pairs(genomes, names, nmap, settings);
}

}  // namespace

// Every failure of a run ends here: its text is written and its status returned. The exceptions
// that end the process abnormally (no_interval_error, non_adjacent_blocks_error) are not caught.
int main(int argc, char* argv[]) {
  prepare_standard_output();
  try {
    const int status = run(argc, argv);
    // the output files appear together, and only when every one of them is complete
    if (status == 0 && !commit_all_tables()) return 1;
    return status;
  } catch (const run_failure& f) {
    f.write();
    return f.status();
  } catch (const std::bad_alloc&) {
    // memory ran out outside the pairs (which name theirs): a fixed text, which needs none
    std::fflush(stdout);
    std::fputs("error: out of memory\n", stderr);
    return 1;
  }
}
