// Annotation texts at the edges of what the readers meet: locations beyond the bases a record
// holds, records written on either strand, names split between a gene and its tRNA, and
// header variants of the feature table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "reader/annotation.h"
#include "reader/input_format.h"
#include "annotation_text.h"

namespace {

// A leucine tRNA across the origin of a 60-base record that holds only 30 bases: the part
// before the origin lies beyond every base read, in each format that carries a sequence.
TEST(AnnotationEdges, TrnaAcrossTheOriginBeyondTheBasesHeld) {
  const std::string bases30 = "acgtacgtac gtacgtacgt acgtacgtac";
  struct format_case {
    std::string what, text;
    input_format format;
  };
  const std::vector<format_case> cases = {
      {"GenBank",
       "LOCUS       X1                        60 bp    DNA     circular INV 01-JAN-2000\n"
       "FEATURES             Location/Qualifiers\n"
       "     tRNA            join(50..60,1..5)\n"
       "                     /product=\"tRNA-Leu\"\n"
       "ORIGIN\n"
       "        1 " +
           bases30 + "\n//\n",
       input_format::genbank},
      {"EMBL",
       "ID   X1; SV 1; circular; genomic DNA; STD; INV; 60 BP.\n"
       "AC   X1;\n"
       "FH   Key             Location/Qualifiers\n"
       "FT   tRNA            join(50..60,1..5)\n"
       "FT                   /product=\"tRNA-Leu\"\n"
       "SQ   Sequence 30 BP;\n"
       "     " +
           bases30 + "                                  30\n//\n",
       input_format::embl},
      {"GFF3 with a FASTA section",
       "##gff-version 3\n"
       "X1\tx\tregion\t1\t60\t.\t+\t.\tIs_circular=true\n"
       "X1\tx\ttRNA\t50\t5\t.\t+\t.\tproduct=tRNA-Leu\n"
       "##FASTA\n"
       ">X1\n"
       "acgtacgtacgtacgtacgtacgtacgtac\n",
       input_format::gff},
  };
  for (const format_case& c : cases) {
    const read_result r = read_text(c.text, c.format);
    ASSERT_EQ(r.orders.size(), 1u) << c.what;
    EXPECT_EQ(r.orders[0], "trnL") << c.what;
    EXPECT_NE(r.report.find("X1: unresolved tRNA-Leu at 50 kept as trnL\n"), std::string::npos) << c.what << r.report;
  }
}

// Leucine and serine tRNAs named with their anticodons on the gene features only, as MitoZ
// writes them: the gene feature over each tRNA tells its family.
TEST(AnnotationEdges, TrnaFamiliesFromTheGeneFeatureOverTheTrna) {
  struct trna {
    int start, stop;  // stop < start: the minus strand
    std::string gene, product;
  };
  const std::vector<trna> trnas = {{1, 70, "trnL(uag)", "tRNA-Leu"},
                                   {100, 170, "trnL(uaa)", "tRNA-Leu"},
                                   {260, 200, "trnS(gct)", "tRNA-Ser"},
                                   {300, 370, "trnS(uga)", "tRNA-Ser"},
                                   {400, 470, "trnF(gaa)", "tRNA-Phe"}};
  std::string tbl = ">Feature lcl|scaffold1\n", gb;
  for (const trna& t : trnas) {
    const std::string at = std::to_string(t.start) + "\t" + std::to_string(t.stop);
    tbl += at + "\tgene\n\t\t\tgene\t" + t.gene + "\n" + at + "\ttRNA\n\t\t\tproduct\t" + t.product + "\n";
    std::string location = std::to_string(std::min(t.start, t.stop)) + ".." + std::to_string(std::max(t.start, t.stop));
    if (t.stop < t.start) location = "complement(" + location + ")";
    gb += "     gene            " + location + "\n                     /gene=\"" + t.gene + "\"\n" +
          "     tRNA            " + location + "\n                     /product=\"" + t.product + "\"\n";
  }
  gb = "LOCUS       scaffold1               500 bp    DNA     circular INV 01-JAN-2000\n"
       "FEATURES             Location/Qualifiers\n" +
       gb + "//\n";
  for (const auto& [text, format] : {std::pair{tbl, input_format::tbl}, std::pair{gb, input_format::genbank}}) {
    const read_result r = read_text(text, format, 0);
    ASSERT_EQ(r.orders.size(), 1u) << text;
    EXPECT_EQ(r.orders[0], "trnL1 trnL2 -trnS1 trnS2 trnF") << text;
    EXPECT_EQ(r.report.find("scaffold1:"), std::string::npos) << r.report;
  }
}

// The gene order `order` (signed names separated by blanks) read backwards: the linear gene
// order of the record's other strand.
std::string mirrored(const std::string& order) {
  std::vector<std::string> genes;
  for (size_t pos = 0; pos < order.size();) {
    size_t end = order.find(' ', pos);
    if (end == std::string::npos) end = order.size();
    genes.push_back(order.substr(pos, end - pos));
    pos = end + 1;
  }
  std::string out;
  for (auto it = genes.rbegin(); it != genes.rend(); ++it)
    out += (out.empty() ? "" : " ") + (it->front() == '-' ? it->substr(1) : "-" + *it);
  return out;
}

// Records and the same records written on their other strand: the same copies are kept and
// genes placed alike, in GenBank and in feature-table form, circular and linear. One has copies
// of trnM on both sides of nad1, of trnK on both sides of the origin and a nad5 in two parts
// around trnM; one without cox1 is read with most of its genes forward.
TEST(AnnotationEdges, GeneOrdersDoNotDependOnTheStrandTheRecordIsWrittenOn) {
  struct gene {
    int start, end, strand;
    std::string key, qualifier, value;
    int start2 = 0, end2 = 0;  // a second part
  };
  const int length = 1000;
  auto texts = [&](const std::vector<gene>& genes, const std::string& id, bool other_strand) {
    std::vector<gene> placed = genes;
    if (other_strand) {
      for (gene& g : placed) {
        g = {length + 1 - g.end,  length + 1 - g.start, -g.strand,
             g.key,               g.qualifier,          g.value,
             g.start2 == 0 ? 0 : length + 1 - g.end2, g.start2 == 0 ? 0 : length + 1 - g.start2};
        if (g.start2 != 0) {  // the parts in the order of the gene on its strand
          std::swap(g.start, g.start2);
          std::swap(g.end, g.end2);
        }
      }
      std::reverse(placed.begin(), placed.end());
    }
    std::string gb = "LOCUS       " + id + "  " + std::to_string(length) +
                     " bp    DNA     circular INV 01-JAN-2000\nACCESSION   " + id +
                     "\nFEATURES             Location/Qualifiers\n";
    std::string tbl = ">Feature " + id + "\n";
    for (const gene& g : placed) {
      auto range = [&](int a, int b) { return std::to_string(std::min(a, b)) + ".." + std::to_string(std::max(a, b)); };
      auto columns = [&](int a, int b) {
        return g.strand < 0 ? std::to_string(b) + "\t" + std::to_string(a) : std::to_string(a) + "\t" + std::to_string(b);
      };
      std::string location = range(g.start, g.end);
      if (g.start2 != 0) {
        location = g.strand < 0 ? "join(" + range(g.start2, g.end2) + "," + location + ")"
                                : "join(" + location + "," + range(g.start2, g.end2) + ")";
      }
      if (g.strand < 0) location = "complement(" + location + ")";
      std::string key = "     " + g.key;
      key.resize(21, ' ');
      gb += key + location + "\n                     /" + g.qualifier + "=\"" + g.value + "\"\n";
      tbl += columns(g.start, g.end) + "\t" + g.key + "\n";
      if (g.start2 != 0) tbl += columns(g.start2, g.end2) + "\n";
      tbl += "\t\t\t" + g.qualifier + "\t" + g.value + "\n";
    }
    return std::pair{gb + "//\n", tbl};
  };
  struct strand_case {
    std::vector<gene> genes;
    std::string circular, linear;
  };
  const std::vector<strand_case> cases = {
      {{{20, 80, 1, "tRNA", "product", "tRNA-Lys"},
        {100, 200, 1, "CDS", "gene", "COX1"},
        {210, 230, 1, "CDS", "gene", "ND5", 370, 390},
        {300, 360, 1, "tRNA", "product", "tRNA-Met"},
        {400, 500, -1, "CDS", "gene", "ND1"},
        {600, 660, -1, "tRNA", "product", "tRNA-Met"},
        {700, 800, 1, "rRNA", "product", "16S ribosomal RNA"},
        {850, 910, 1, "tRNA", "product", "tRNA-Lys"}},
       "cox1 nad5 trnM -nad1 rrnL trnK",
       "trnK cox1 nad5 trnM -nad1 rrnL"},
      {{{1, 60, 1, "tRNA", "product", "tRNA-Met"},
        {100, 200, -1, "CDS", "gene", "ND1"},
        {300, 360, 1, "tRNA", "product", "tRNA-Met"},
        {400, 500, 1, "rRNA", "product", "16S ribosomal RNA"}},
       "trnM -nad1 rrnL",
       "trnM -nad1 rrnL"},
  };
  for (const strand_case& c : cases) {
    const auto [gb_forward, tbl_forward] = texts(c.genes, "AB000001", false);
    const auto [gb_reverse, tbl_reverse] = texts(c.genes, "AB000002", true);
    for (const auto& [text, format] : {std::pair{gb_forward + gb_reverse, input_format::genbank},
                                       std::pair{tbl_forward + tbl_reverse, input_format::tbl}}) {
      const read_result circular = read_text(text, format, 1);
      ASSERT_EQ(circular.orders.size(), 2u);
      EXPECT_EQ(circular.orders[0], c.circular) << text;
      EXPECT_EQ(circular.orders[1], circular.orders[0]) << text;
      const read_result linear = read_text(text, format, 0);
      ASSERT_EQ(linear.orders.size(), 2u);
      EXPECT_EQ(linear.orders[0], c.linear) << text;
      EXPECT_EQ(linear.orders[1], mirrored(linear.orders[0])) << text;
    }
  }
}

// A NUL in the sequence of a GFF3 FASTA section is refused as in every other line.
TEST(AnnotationEdges, BytesThatAreNoTextInAFastaSection) {
  const std::string text = std::string(
      "##gff-version 3\n"
      "X1\tx\ttRNA\t1\t20\t.\t+\t.\tproduct=tRNA-Leu\n"
      "##FASTA\n"
      ">X1\n"
      "acgtacgt\0cgtacgtacgt\n",
      87);
  EXPECT_THAT([&] { read_text(text, input_format::gff); },
              testing::ThrowsMessage<annotation_error>(testing::StrEq("test.txt, line 5: bytes that are no text")));
}

}  // namespace
