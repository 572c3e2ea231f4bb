/*
 * Checks how reading gene orders fails and what reaches standard output, standard error and the
 * exit status. Some tests write a text to a temporary file and run the program on it; others call
 * read_gene_orders directly and catch run_failure, comparing its stream, text and status. In both,
 * the lines about single genes come before the closing failure. The last two tests hold inputs
 * that are accepted: a lone gene order, and repeated genes where they are allowed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gene_order/gene_order.h"
#include "reader/gene_order_reader.h"
#include "failure_check.h"
#include "run_binary.h"

namespace {

// The usage text: what -h writes before the further options it adds.
std::string usage_text() {
  // If the heading is absent, find gives npos and substr returns the whole help text.
  const std::string help = run_orvane2({"-h"}).out;
  return help.substr(0, help.find("further options:\n"));
}

TEST(ReaderFailures, RepeatedGenesOfEveryGeneOrderAreReportedBeforeExiting) {
  TempFile f(
      ">x\na a b\n"
      ">y\nb c\n"
      "  >  z w \nc c b b c a\n"
      ">v\r\nb b\r\n"
      ">u\na Z a Z z \xc3\xa9 \xc3\xa9 z\n");
  const RunResult r = run_orvane2({"-f", f.path});
  // A line holds the zero-based index of the gene order, its name with the blanks after > kept,
  // the number of copies and the gene. The three c of order 2 thus give one line with 3. Genes
  // come in byte order of their names, not by first occurrence: in u, Z (5A) precedes a (61), z
  // (7A) and the two-byte letter (C3 A9).
  EXPECT_EQ(r.err,
            "0x: 2 gene a\n"
            "2  z w: 2 gene b\n"
            "2  z w: 3 gene c\n"
            "3v: 2 gene b\n"
            "4u: 2 gene Z\n"
            "4u: 2 gene a\n"
            "4u: 2 gene z\n"
            "4u: 2 gene \xc3\xa9\n");
  EXPECT_EQ(r.out, "errors occured while reading " + f.path + " -> exiting\n");
  EXPECT_EQ(r.status, 1);
}

// The file reader's failures: the lines of every repeated or missing gene are on standard error
// before the failure, whose closing line goes to standard output.
TEST(ReaderFailures, EveryBadGeneIsReportedBeforeTheClosingLine) {
  // allowdel decides whether a lacking gene is a failure: z in the first text lacks a and b
  // without a line, while y in the second gets a line for both.
  const struct {
    std::string text;
    int circular;
    bool allowdel;
    std::string err;
  } cases[] = {
      {">x\na a\n>y\nb c b\n>z\nc\n", 1, true, "0x: 2 gene a\n1y: 2 gene b\n"},
      {">x\na b c\n>y\nc\n", 0, false, "1y: missing gene a\n1y: missing gene b\n"},
  };
  for (const auto& c : cases) {
    TempFile f(c.text);
    std::vector<gene_order> genomes;
    std::vector<std::string> names, nmap;
    // gtest allows one capture of standard error at a time, so each round must end its own with
    // GetCapturedStderr.
    testing::internal::CaptureStderr();
    try {
      read_gene_orders(f.path, genomes, names, c.circular, nmap, c.allowdel, false, 1);
      ADD_FAILURE() << "no failure for " << c.text;
    } catch (const run_failure& e) {
      EXPECT_EQ(written(e), "out:errors occured while reading " + f.path + " -> exiting\n") << c.text;
      EXPECT_EQ(e.status(), 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.text;
  }
}

TEST(ReaderFailures, GeneLineBeforeAnyNameLine) {
  // Comment, blank and tree lines are passed over, so q in the second text is still a gene line
  // without a name line before it.
  for (const std::string file : {"a b\n>x\na b\n", "# comment\n\n(tree);\nq\n", "q"}) {
    TempFile f(file);
    const RunResult r = run_orvane2({"-f", f.path});
    EXPECT_EQ(r.err, "error: missing header\n") << file;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
}

TEST(ReaderFailures, StreamReaderThrowsInsteadOfExiting) {
  struct failing_case {
    std::string text;
    std::string written, err;  // the failure as main writes it, and the lines before it
  };
  const std::vector<failing_case> cases = {
      {"q\n>x\nq\n", "err:error: missing header\n", ""},
      {"\xEF\xBB\xBFq\n", "err:error: missing header\n", ""},
      {">x\na a\n>y\nb c b\n", "out:errors occured while reading src -> exiting\n", "0x: 2 gene a\n1y: 2 gene b\n"},
  };
  for (const failing_case& c : cases) {
    std::istringstream in(c.text);
    std::ostringstream err;
    std::vector<gene_order> genomes;
    std::vector<std::string> names, nmap;
    try {
      // "src" takes the place of the path in the closing message, and the lines on repeats go to
      // the stream passed last.
      read_gene_orders(in, "src", genomes, names, 1, nmap, true, false, 1, err);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const run_failure& e) {
      EXPECT_EQ(written(e), c.written) << c.text;
      EXPECT_EQ(e.status(), 1);
    }
    EXPECT_EQ(err.str(), c.err) << c.text;
  }
}

TEST(ReaderFailures, UnreadableFile) {
  for (const std::string path : {"/nonexistent/orvane2/input.txt"}) {
    const RunResult r = run_orvane2({"-f", path});
    EXPECT_EQ(r.err, "read_genomes: could not read: " + path + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
}

TEST(ReaderFailures, FileWithoutGeneOrdersPrintsUsage) {
  const std::string usage = usage_text();
  // With an empty usage text the comparison below would hold for the message line alone.
  ASSERT_FALSE(usage.empty());
  for (const std::string file : {"", "# only\n]comments\n(and trees);\n\r\n"}) {
    TempFile f(file);
    const RunResult r = run_orvane2({"-f", f.path});
    EXPECT_EQ(r.out, "no genomes in the file\n" + usage);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
  }
}

TEST(ReaderRun, OneGeneOrderGivesNoPairAndSucceeds) {
  TempFile f("# one only\n>x, y\na -b c\n");
  for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{{}, {"-d"}, {"-c"}, {"-l"}}) {
    std::vector<std::string> args{"-f", f.path};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult r = run_orvane2(args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(ReaderSwitches, DuplicatesAndMissingGenes) {
  TempFile dup(">x\na a b\n");
  std::vector<gene_order> genomes;
  std::vector<std::string> names, nmap;
  // The two true values permit missing and repeated genes, so both copies of a stay, as 1 1.
  read_gene_orders(dup.path, genomes, names, 0, nmap, true, true, 1);
  ASSERT_EQ(genomes.size(), 1u);
  EXPECT_EQ(genomes[0].genes(), (std::vector<int>{1, 1, 2}));
}

}  // namespace
