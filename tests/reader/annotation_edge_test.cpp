// Annotation texts at the edges of what the readers meet: locations beyond the bases a record
// holds, records written on either strand, names split between a gene and its tRNA, and
// header variants of the feature table.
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

}  // namespace
