/*
 * Checks what the reader makes of accepted texts: the signed gene numbers, the names and the table
 * from number to gene name. Each test passes a text through read_text, which fills a reader_result
 * by way of a temporary file, and compares the numbers taken out by elements(). Gene numbers start
 * at 1 in order of first occurrence over the whole text, so the expected values depend on the
 * order of the lines.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gene_order/gene_order.h"
#include "reader/gene_order_reader.h"
#include "run_binary.h"

namespace {

using vi = std::vector<int>;

// The gene orders hold a pointer to nmap of this same object, so the struct is filled in place by
// reference and has to outlive their use; a copy's gene orders would still point to the first
// object's table.
struct reader_result {
  std::vector<gene_order> genomes;
  std::vector<std::string> names;
  std::vector<std::string> nmap;
};

// Reads `content` as the run does (allowdel, no duplicates, normalised to gene 1).
void read_text(const std::string& content, int circular, reader_result& r) {
  TempFile f(content);
  read_gene_orders(f.path, r.genomes, r.names, circular, r.nmap, true, false, 1);
}

std::vector<vi> elements(const reader_result& r) {
  std::vector<vi> out;
  for (const gene_order& g : r.genomes) out.push_back(g.genes());
  return out;
}

TEST(ReadGeneOrders, NumbersGenesByFirstOccurrenceAndNormalisesCircularOrders) {
  const std::string file = ">x\na -b c\n>y\nc b -a\n";
  reader_result circ;
  read_text(file, 1, circ);
  EXPECT_EQ(circ.nmap, (std::vector<std::string>{"INVALID_GENE_0", "a", "b", "c"}));
  EXPECT_EQ(circ.names, (std::vector<std::string>{"x", "y"}));
  // Order y is 3 2 -1. Read backwards with the signs flipped, the same circle is 1 -2 -3, which
  // starts with gene 1 forwards; the linear reading below keeps 3 2 -1.
  EXPECT_EQ(elements(circ), (std::vector<vi>{{1, -2, 3}, {1, -2, -3}}));
  for (const gene_order& g : circ.genomes) {
    EXPECT_EQ(g.gene_names(), &circ.nmap);
    EXPECT_NE(g.circular(), 0);
  }

  reader_result linear;
  read_text(file, 0, linear);
  EXPECT_EQ(elements(linear), (std::vector<vi>{{1, -2, 3}, {3, 2, -1}}));
  EXPECT_EQ(linear.genomes[1].circular(), 0);
}

TEST(ReadGeneOrders, LineKinds) {
  const std::string file =
      "# comment a b c\n"
      "\n"
      "   \t \n"
      "(tree,line);\n"
      ">  first one  \n"
      "]taxonomy line\n"
      "g1 g2\n"
      "  # indented comment\n"
      "   -g3   g4   \n"
      ">second\n"
      ">\n"
      "g4\n"
      "  >indented name\n"
      "g2 g1";  // last line without a line end
  reader_result r;
  read_text(file, 0, r);
  EXPECT_EQ(r.names, (std::vector<std::string>{"first one", "second", "", "indented name"}));
  // Gene lines add to the order opened by the last name line, so g1 g2 and -g3 g4 join into one
  // across the comment between them. A name line directly followed by another leaves an empty
  // order, as for "second", and a bare > gives an order with an empty name.
  EXPECT_EQ(elements(r), (std::vector<vi>{{1, 2, -3, 4}, {}, {4}, {2, 1}}));
  EXPECT_EQ(r.nmap, (std::vector<std::string>{"INVALID_GENE_0", "g1", "g2", "g3", "g4"}));
}

TEST(ReadGeneOrders, WindowsAndOldMacLineEndsReadLikePlainOnes) {
  reader_result plain;
  read_text(">x\na -b c\n>y\nc b -a\n", 1, plain);
  for (const std::string text : {">x\r\na -b c\r\n>y\r\nc b -a\r\n", ">x\ra -b c\r>y\rc b -a\r", ">x\ra -b c\r\n>y\nc b -a"}) {
    reader_result other;
    read_text(text, 1, other);
    EXPECT_EQ(elements(other), elements(plain)) << text;
    EXPECT_EQ(other.names, plain.names) << text;
    EXPECT_EQ(other.nmap, plain.nmap) << text;
  }
}

TEST(ReadGeneOrders, LeadingByteOrderMarkIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  // A mark left in place would hide the first character of the line, and in the third text it
  // would turn the blank line into a gene line before any name line.
  for (const std::string file : {">x\na -b c\n>y\nc b -a\n", "# comment\n>x\na -b c\n", "\n>x\na\n"}) {
    reader_result plain, marked;
    read_text(file, 1, plain);
    read_text(bom + file, 1, marked);
    EXPECT_EQ(elements(marked), elements(plain)) << file;
    EXPECT_EQ(marked.names, plain.names) << file;
    EXPECT_EQ(marked.nmap, plain.nmap) << file;
  }
  // only at the very start: elsewhere the bytes belong to a name
  reader_result r;
  read_text(">x\n" + bom + "a " + bom + "\n", 0, r);
  EXPECT_EQ(r.nmap, (std::vector<std::string>{"INVALID_GENE_0", bom + "a", bom}));
}

TEST(ReadGeneOrders, TokensAndSigns) {
  reader_result r;
  read_text(">x\n+a -\n>y\na +\n>z\n-a p\t\tq  --a B\n", 0, r);
  // "+a" and "a" are the same gene; a lone sign names the empty gene; blanks alone split,
  // so a tab stays inside a gene name
  EXPECT_EQ(r.nmap, (std::vector<std::string>{"INVALID_GENE_0", "a", "", "p\t\tq", "-a", "B"}));
  // One leading sign is taken off, so --a is gene "-a" reversed, number 4 with a minus, apart from
  // gene a. The lone - and + both name gene 2, once with each sign.
  EXPECT_EQ(elements(r), (std::vector<vi>{{1, -2}, {1, 2}, {-1, 3, -4, 5}}));
}

TEST(ReadGeneOrders, CircularOrderWithoutGeneOneStaysUnrotated) {
  reader_result r;
  read_text(">x\na b c\n>y\nc -b\n>z\n-c -a b\n", 1, r);
  // The second order lacks gene 1 and keeps its reading. The third is -3 -1 2: flipped it is -2 1
  // 3, and rotated to gene 1 it is 1 3 -2.
  EXPECT_EQ(elements(r), (std::vector<vi>{{1, 2, 3}, {3, -2}, {1, 3, -2}}));
}

TEST(ReadGeneOrders, RepeatedNamesAndMissingGenesAreAccepted) {
  reader_result r;
  read_text(">same\na b c\n>same\nb a\n", 0, r);
  EXPECT_EQ(r.names, (std::vector<std::string>{"same", "same"}));
  EXPECT_EQ(elements(r), (std::vector<vi>{{1, 2, 3}, {2, 1}}));
}

TEST(ReadGeneOrders, NoGeneOrders) {
  for (const std::string file : {"", "\n\n", "# only a comment\n(tree);\n]tax\n"}) {
    reader_result r;
    read_text(file, 1, r);
    EXPECT_TRUE(r.genomes.empty());
    EXPECT_TRUE(r.names.empty());
    EXPECT_EQ(r.nmap, (std::vector<std::string>{"INVALID_GENE_0"}));
  }
}

TEST(ReadGeneOrders, ManyGeneOrders) {
  // 2000 gene orders over 200 genes, each a rotation of the identity read forwards or backwards
  const int n = 200, orders = 2000;
  std::ostringstream file;
  for (int i = 0; i < orders; ++i) {
    file << ">g" << i << ", some, taxonomy\n";
    for (int k = 0; k < n; ++k) {
      // Order 0 lists gene0 to gene199 and so fixes the numbers: gene k gets k + 1. The modulo
      // lets later orders wrap round the circle.
      const int gene = (i + k) % n;
      file << (i % 2 ? "-" : "") << "gene" << gene << (k + 1 < n ? " " : "\n");
    }
  }
  reader_result r;
  read_text(file.str(), 1, r);
  // The sizes are asserted because the fixed indices below would otherwise run past the end.
  ASSERT_EQ(r.genomes.size(), static_cast<size_t>(orders));
  ASSERT_EQ(r.nmap.size(), static_cast<size_t>(n + 1));
  EXPECT_EQ(r.names[1999], "g1999, some, taxonomy");
  gene_order forward(n, 1, false);
  for (int i = 0; i < orders; i += 2) EXPECT_EQ(r.genomes[i], forward) << i;
  // a backwards reading of the circle, inverted, normalises to the identity again
  EXPECT_EQ(r.genomes[1].genes()[0], 1);
  // Order 1 is read as -2 -3 up to -200 -1. Reversed with the signs flipped it is 1 200 199 down
  // to 2, so n follows gene 1.
  EXPECT_EQ(r.genomes[1].genes()[1], n);
}

}  // namespace
