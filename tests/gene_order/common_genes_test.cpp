// Keeping the genes that every gene order has, compared with reading a file without the others.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gene_order/common_genes.h"
#include "gene_order/gene_order.h"
#include "reader/gene_order_reader.h"
#include "reader/gene_order_writer.h"
#include "gene_orders_fixture.h"
#include "run_binary.h"

namespace {

// The text without the genes not in `kept`: every other line unchanged.
std::string without_genes(const std::string& text, const std::vector<std::string>& kept) {
  const std::set<std::string> keep(kept.begin(), kept.end());
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    std::string stripped = line;
    strip(stripped);
    if (stripped.empty() || std::string("#(]>").find(stripped[0]) != std::string::npos) {
      out += line + "\n";
      continue;
    }
    std::istringstream tokens(stripped);
    std::string tok, genes;
    while (tokens >> tok) {
      const std::string name = tok[0] == '-' || tok[0] == '+' ? tok.substr(1) : tok;
      if (keep.count(name) != 0) genes += (genes.empty() ? "" : " ") + tok;
    }
    out += genes + "\n";
  }
  return out;
}

const std::string test_dir = ORVANE2_TEST_DIR;

// The filter gives what reading the file without the dropped genes gives, and the writer's text
// of the result reads back into it.
TEST(CommonGenes, SameAsReadingTheFileWithoutTheOtherGenes) {
  // the real sample up to its cnidarian gene orders of 7 and 8 genes, which share none
  const std::string sample = read_whole_file(test_dir + "/../reader/data/invertebrates-sample.txt");
  const std::string inputs[] = {
      sample.substr(0, sample.find(">Periphylla")),
      read_whole_file(test_dir + "/../../examples/gene-loss.txt"),
      // gene 1 (a) dropped, the new gene 1 (b) inverted in the first gene order
      ">p\na -b c x d\n>q\nd c y -b\n>r\nx c b d a\n",
  };
  for (const std::string& text : inputs) {
    for (int circular : {1, 0}) {
      SCOPED_TRACE(text.substr(0, 60) + (circular ? " circular" : " linear"));
      gene_orders filtered, expected, again;
      read_text(text, circular, filtered);
      const common_genes_report report = keep_common_genes(filtered.genomes, filtered.nmap);
      ASSERT_GE(report.kept.size(), min_common_genes);
      ASSERT_FALSE(report.dropped.empty());
      read_text(without_genes(text, report.kept), circular, expected);
      expect_same(expected, filtered);
      for (const gene_order& g : filtered.genomes) EXPECT_EQ(g.gene_names(), &filtered.nmap);
      read_text(gene_orders_text(filtered.genomes, filtered.names), circular, again);
      expect_same(filtered, again);
      for (const gene_order& g : again.genomes) EXPECT_EQ(g.gene_names(), &again.nmap);
    }
  }
}

TEST(CommonGenes, Reports) {
  struct report_case {
    std::string input;
    std::string line;
    std::vector<std::vector<int>> genes;  // after filtering, circular
  };
  const report_case cases[] = {
      {">p, long name\na b c x\n>q\n-c b a y\n>r\nb c a\n",
       "common genes: 3 of 5 kept; dropped: x (missing in q, r), y (missing in p, r)",
       {{1, 2, 3}, {1, -3, 2}, {1, 2, 3}}},
      {">p\na b\n>q\nb a\n", "common genes: 2 of 2 kept; none dropped", {{1, 2}, {1, 2}}},
      // a single gene order keeps every gene
      {">p\na -b\n", "common genes: 2 of 2 kept; none dropped", {{1, -2}}},
      {">p\na b x\n>q\na b\n>r\nb a\n>s\na b\n>t\na -b\n",
       "common genes: 2 of 3 kept; dropped: x (missing in 4 gene orders)",
       {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, -2}}},
      {">p\na b\n>q\nc d\n", "error: --common-genes: the gene orders have no gene in common", {{1, 2}, {3, 4}}},
      {">p\na b\n>q\nc b\n",
       "error: --common-genes: the gene orders have only 1 gene in common (b), at least 2 are needed",
       {{1, 2}, {3, 2}}},
      {">p\na b\n>empty\n", "error: --common-genes: the gene orders have no gene in common", {{1, 2}, {}}},
  };
  for (const report_case& c : cases) {
    SCOPED_TRACE(c.input);
    gene_orders r;
    read_text(c.input, 1, r);
    const common_genes_report report = keep_common_genes(r.genomes, r.nmap);
    EXPECT_EQ(describe_common_genes(report, r.names), c.line);
    std::vector<std::vector<int>> genes;
    for (const gene_order& g : r.genomes) genes.push_back(g.genes());
    EXPECT_EQ(genes, c.genes);  // unchanged when too few genes are common
  }
}

// Leaving out the gene orders that lack a gene of the share, then keeping the genes all the
// others have: the same as reading only those gene orders and keeping their common genes.
TEST(CoreGenes, LeftOutGeneOrdersAndTheirReport) {
  std::string twenty;  // 0.95 of 20 gene orders is 19, whatever the rounding of 0.95 * 20
  for (int k = 0; k < 19; ++k) twenty += ">g" + std::to_string(k) + "\na b\n";
  twenty += ">odd\na c\n";
  struct core_case {
    std::string input;
    double share;
    std::string text;
    std::string kept_input;  // the gene orders kept, as a file; "": nothing changes
  };
  const core_case cases[] = {
      {">p, long name\na b c x\n>q\na b c\n>r\na c\n>s\na -b c x\n", 0.75,
       "core genes: 3 of 4 genes are in at least 3 of the 4 gene orders; 1 gene order lacking one of them left out\n"
       "core genes: left out r (lacks b)\n"
       "common genes: 3 of 4 kept; dropped: x (missing in q)",
       ">p, long name\na b c x\n>q\na b c\n>s\na -b c x\n"},
      // x is in too few gene orders to be a core gene, but every gene order kept has it
      {">p\na b x\n>q\nx b a\n>r\na\n>s\nb\n", 0.75,
       "core genes: 2 of 3 genes are in at least 3 of the 4 gene orders; 2 gene orders lacking one of them left out\n"
       "core genes: left out r (lacks b)\n"
       "core genes: left out s (lacks a)\n"
       "common genes: 3 of 3 kept; none dropped",
       ">p\na b x\n>q\nx b a\n"},
      // share 1 leaves none out: the genes of --common-genes
      {">p\na b x\n>q\nb a\n", 1, 
       "core genes: 2 of 3 genes are in at least 2 of the 2 gene orders; none left out\n"
       "common genes: 2 of 3 kept; dropped: x (missing in q)",
       ">p\na b x\n>q\nb a\n"},
      {twenty, 0.95,
       "core genes: 2 of 3 genes are in at least 19 of the 20 gene orders; 1 gene order lacking one of them left out\n"
       "core genes: left out odd (lacks b)\n"
       "common genes: 2 of 2 kept; none dropped",
       twenty.substr(0, twenty.find(">odd"))},
      {">p\na b\n>q\na b\n>empty\n", 0.5,
       "core genes: 2 of 2 genes are in at least 2 of the 3 gene orders; 1 gene order lacking one of them left out\n"
       "core genes: left out empty (lacks a, b)\n"
       "common genes: 2 of 2 kept; none dropped",
       ">p\na b\n>q\na b\n"},
      {">p\na b\n>q\nc d\n", 1, "error: --core-genes: no gene is in at least 2 of the 2 gene orders", ""},
      {">p\na b\n>q\nc b\n", 0.9,
       "error: --core-genes: only 1 gene (b) is in at least 2 of the 2 gene orders, at least 2 are needed", ""},
      {">p\na b\n>q\nb c\n>r\nc a\n", 0.6,
       "error: --core-genes: every gene order lacks one of the 3 genes in at least 2 of the 3 gene orders; a larger "
       "share keeps fewer genes",
       ""},
  };
  for (const core_case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 60));
    gene_orders r, before;
    read_text(c.input, 1, r);
    read_text(c.input, 1, before);
    const core_genes_report report = keep_core_genes(r.genomes, r.names, r.nmap, c.share);
    EXPECT_EQ(describe_core_genes(report, r.names), c.text);
    EXPECT_EQ(report.applied, !c.kept_input.empty());
    if (c.kept_input.empty()) {
      expect_same(before, r);
      continue;
    }
    gene_orders expected;
    read_text(c.kept_input, 1, expected);
    keep_common_genes(expected.genomes, expected.nmap);
    expect_same(expected, r);
    for (const gene_order& g : r.genomes) EXPECT_EQ(g.gene_names(), &r.nmap);
  }
}

}  // namespace
