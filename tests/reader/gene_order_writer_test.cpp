// The gene-order writer: its text reads back into the same gene orders.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gene_order/gene_order.h"
#include "reader/gene_order_reader.h"
#include "reader/gene_order_writer.h"
#include "gene_orders_fixture.h"
#include "run_binary.h"

namespace {

const std::string test_dir = ORVANE2_TEST_DIR;

TEST(GeneOrderWriter, RealDataReadsBackUnchanged) {
  for (const std::string& file : {test_dir + "/data/invertebrates-sample.txt", test_dir + "/../../examples/metazoa.txt",
                                  test_dir + "/../../examples/gene-loss.txt"}) {
    for (int circular : {1, 0}) {
      SCOPED_TRACE(file + (circular ? " circular" : " linear"));
      gene_orders original, again;
      read_text(read_whole_file(file), circular, original);
      ASSERT_GT(original.genomes.size(), 2u);
      EXPECT_EQ(unwritable_gene_order_name(original.genomes, original.names), "");
      const std::string text = gene_orders_text(original.genomes, original.names);
      read_text(text, circular, again);
      expect_same(original, again);
      EXPECT_EQ(gene_orders_text(again.genomes, again.names), text);
    }
  }
}

// Circular gene orders come back normalised; the writer picks the start and direction that
// keep the numbering, and writes names that read differently with a `+`.
TEST(GeneOrderWriter, TextOfEdgeCases) {
  struct text_case {
    std::string input;
    int circular;
    std::string written;
  };
  const text_case cases[] = {
      // gene 1 inverted: stored as a -c -b, written from -a onwards as read
      {">p\n-a b c\n", 1, ">p\n-a b c\n"},
      // q is stored as a y b x; written from x, numbered before y; r lacks gene 1 and stays as read
      {">p\na b\n>q\nx a y b\n>r\n-z b\n", 1, ">p\na b\n>q\nx a y b\n>r\n-z b\n"},
      {">p\nb a\n>q\n-a b\n", 0, ">p\nb a\n>q\n-a b\n"},
      // names starting with a sign or a line-kind character, an empty gene order
      {">p\n--a +-b +#c +]d +>e +(f g\n>empty\n>q\ng\n", 0, ">p\n--a +-b +#c +]d +>e +(f g\n>empty\n>q\ng\n"},
      {">p\nx\tt y\n", 1, ">p\nx\tt y\n"},
  };
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.input);
    gene_orders original, again;
    read_text(c.input, c.circular, original);
    const std::string text = gene_orders_text(original.genomes, original.names);
    EXPECT_EQ(text, c.written);
    read_text(text, c.circular, again);
    expect_same(original, again);
  }
}

TEST(GeneOrderWriter, NamesTheFormatCannotHold) {
  gene_orders r;
  read_text(">p\na b\n", 0, r);
  EXPECT_EQ(unwritable_gene_order_name(r.genomes, r.names), "");
  r.nmap[2] = "b c";
  EXPECT_EQ(unwritable_gene_order_name(r.genomes, r.names),
            "the gene name 'b c' of p cannot be written in the gene-order format");
  r.nmap[2] = "b\t";  // at the end of the line, where the reader strips it
  EXPECT_NE(unwritable_gene_order_name(r.genomes, r.names), "");
  r.nmap[2] = "b";
  r.names[0] = "two\nlines";
  EXPECT_EQ(unwritable_gene_order_name(r.genomes, r.names),
            "the gene order name 'two\nlines' cannot be written in the gene-order format");
}

}  // namespace
