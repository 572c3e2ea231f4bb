/*
 * Checks the names before any output is opened, builds the whole text in memory and then sends it
 * to standard output or to a table_file. The return value tells the caller whether to stop.
 */
#include "driver/gene_order_output.h"

#include <iostream>

#include "driver/output_sink.h"
#include "reader/gene_order_writer.h"
#include "tables/phylip.h"
#include "tables/table_file.h"

int write_gene_order_output(const std::string& path, const std::vector<gene_order>& genomes,
                            const std::vector<std::string>& names) {
  const std::string where = path == "-" ? "standard output" : "'" + path + "'";
  const std::string problem = unwritable_gene_order_name(genomes, names);
  if (!problem.empty()) {
    std::cerr << "error: cannot write the gene orders to " << where << ": " << problem << std::endl;
    return 1;
  }
  const std::string text = gene_orders_text(genomes, names);
  if (path == "-") {
    output_sink out;
    return out.write(text) && out.flush() ? 0 : 1;
  }
  try {
    table_file file(path, "gene orders");
    // commit() runs only after a successful write, so incomplete text is not committed.
    return file.write(text) && file.commit() ? -1 : 1;
  } catch (const table_error& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
}
