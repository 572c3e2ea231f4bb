/*
 * Checks the names, builds the whole text in memory, then writes it to standard output or to a
 * file.
 */
#include "driver/gene_order_output.h"

#include "driver/output_sink.h"
#include "reader/gene_order_writer.h"
#include "support/failure.h"
#include "tables/table_file.h"

int write_gene_order_output(const std::string& path, const std::vector<gene_order>& genomes,
                            const std::vector<std::string>& names) {
  const std::string where = path == "-" ? "standard output" : "'" + path + "'";
  // Checked before the file is opened, so an unwritable name fails with no output begun.
  const std::string problem = unwritable_gene_order_name(genomes, names);
  if (!problem.empty()) raise_failure("error: cannot write the gene orders to " + where + ": " + problem);
  const std::string text = gene_orders_text(genomes, names);
  if (path == "-") {
    output_sink out;
    return out.write(text) && out.flush() ? 0 : 1;
  }
  table_file file(path, "gene orders");
  // The commit is tried only after a complete write.
  return file.write(text) && file.commit() ? -1 : 1;
}
