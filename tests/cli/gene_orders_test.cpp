// --gene-orders, --common-genes and --core-genes on the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

// Expected messages below quote the content of gene-loss.txt: 3 gene orders and 37 genes, with
// atp8 missing in one. Editing that example breaks them.
const std::string examples = std::string(ORVANE2_TEST_DIR) + "/../../examples/";
// Serves the failure cases, as its gene orders have no gene in common.
const std::string sample = std::string(ORVANE2_TEST_DIR) + "/../reader/data/invertebrates-sample.txt";

// The file written, read back, gives the run's output; `-` writes the same text and computes
// nothing. With --select, the file holds the selected gene orders only.
TEST(GeneOrders, WrittenFileReadsBackToTheSameRun) {
  // The rewriting below relies on two things: -f is directly followed by its file, and --select
  // with its list comes last.
  const std::vector<std::vector<std::string>> runs = {
      {"-d", "-f", examples + "metazoa.txt"},
      {"-l", "-f", examples + "metazoa.txt"},
      {"--orvane1", "-d", "-f", examples + "gene-loss.txt"},
      {"-d", "-f", examples + "metazoa.txt", "--select",
       "Homo_sapiens_J01415,Octopus_vulgaris_NC_006353,Daphnia_pulex_NC_000844"},
  };
  ScratchDir dir;
  // One path serves all the runs, each overwriting the file of the run before.
  const std::string written = dir.path + "/orders.txt";
  for (const std::vector<std::string>& run : runs) {
    SCOPED_TRACE(run.back());
    const RunResult plain = run_orvane2(run);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const RunResult with_file = run_orvane2(run + std::vector<std::string>{"--gene-orders", written});
    EXPECT_EQ(with_file.status, 0);
    // Writing the file is a side output: the distances or scenarios are still printed unchanged.
    EXPECT_EQ(with_file.out, plain.out);
    EXPECT_EQ(with_file.err, "");
    const std::string text = read_whole_file(written);
    // The text must begin with the name line of a gene order, which also rules out an empty file.
    EXPECT_EQ(text.rfind(">", 0), 0u);
    const RunResult only = run_orvane2(run + std::vector<std::string>{"--gene-orders=-"});
    EXPECT_EQ(only.status, 0);
    EXPECT_EQ(only.out, text);
    // Repeats the run on the written file. The selection is dropped because the file already holds
    // only the selected gene orders.
    std::vector<std::string> again(run.begin(), run.end());
    for (size_t k = 0; k < again.size(); ++k) {
      if (again[k] == "-f") again[k + 1] = written;
      // Cutting at --select removes its list too and ends the loop: in the last run k is 3, three
      // arguments remain and the next k is 4.
      if (again[k] == "--select") again.resize(k);
    }
    EXPECT_EQ(run_orvane2(again).out, plain.out);
  }
}

TEST(GeneOrders, WriteFailuresComputeNoPair) {
  ScratchDir dir;
  const std::string metazoa = examples + "metazoa.txt";
  // The scratch directory exists but no/such below it does not, so opening the file fails. The
  // empty output shows that no distance was printed before the error.
  const RunResult missing = run_orvane2({"-d", "-f", metazoa, "--gene-orders", dir.path + "/no/such/dir"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err,
            "error: cannot write the gene orders to '" + dir.path + "/no/such/dir': No such file or directory\n");
  const RunResult directory = run_orvane2({"-d", "-f", metazoa, "--gene-orders", dir.path});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.out, "");
  EXPECT_EQ(directory.err, "error: cannot write the gene orders to '" + dir.path + "': it is a directory\n");
  // On Linux every write to /dev/full fails with "No space left on device". The redirection needs
  // a shell, hence run_program, and the failed write must still reach the exit status.
  const RunResult full =
      run_program("/bin/sh", {"-c", std::string(ORVANE2_BINARY) + " --gene-orders - -f " + metazoa + " > /dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "error: could not write the output: No space left on device\n");
  // With `-` no pair is computed, so a table asked for beside it is refused; only the status is
  // checked here.
  EXPECT_EQ(run_orvane2({"--gene-orders", "-", "--table", "t.tsv", "-f", metazoa}).status, 1);
  // Two outputs under one name would overwrite each other, so the clash is an error that names
  // both options.
  const RunResult same = run_orvane2({"--gene-orders", "m.phy", "--matrix", "m.phy", "-f", metazoa});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "error: --gene-orders must be written to its own file, not to 'm.phy' with --matrix\n");
}

// An existing symbolic link is written through, not replaced by a file (the tables too).
TEST(GeneOrders, SymbolicLinkIsWrittenThrough) {
  ScratchDir dir;
  for (const char* option : {"--gene-orders", "--table"}) {
    // The option is part of both names, since symlink() fails when the link already exists.
    const std::string target = dir.path + "/target" + option, link = dir.path + "/link" + option;
    { std::ofstream(target) << "old\n"; }
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const RunResult r = run_orvane2({"-d", "-f", examples + "metazoa.txt", option, link});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    // lstat looks at the link itself; stat would follow it, and S_ISLNK could then never be true.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << option;
    // The old content is 4 bytes long, so a larger size shows that the new text arrived in the
    // target.
    EXPECT_GT(read_whole_file(target).size(), 100u) << option;
  }
}

// The gene-loss example without atp8, which one gene order lacks, as a file: the weighted method
// then takes every pair. One case per mode, as the runs in exact mode take long.
struct ModeCase {
  // Becomes part of the test name, so it must be unique within the suite and consist of letters,
  // digits or underscores.
  const char* label;
  std::vector<std::string> options;
};

// Carries the parameter only; each case builds its own input file.
class CommonGenesRun : public ::testing::TestWithParam<ModeCase> {};

// The expected output comes from a run without --common-genes on a copy of the example with atp8
// cut out by hand, so the option is checked against an independent edit.
TEST_P(CommonGenesRun, RunEqualsTheRunOnTheFileWithoutTheDroppedGenes) {
  const std::vector<std::string>& mode = GetParam().options;
  std::istringstream in(read_whole_file(examples + "gene-loss.txt"));
  std::string line, without_atp8;
  while (std::getline(in, line)) {
    for (const char* gene : {" atp8", " -atp8"}) {
      // The space added to the line finds a gene at its end, and the one added to the gene keeps
      // longer names from matching. In "cox2 atp8" the match is at 4, and erasing the 5 characters
      // of " atp8" leaves "cox2".
      const size_t at = (line + " ").find(std::string(gene) + " ");
      if (at != std::string::npos && line[0] != '>') line.erase(at, std::string(gene).size());
    }
    without_atp8 += line + "\n";
  }
  TempFile edited(without_atp8);
  const RunResult expected = run_orvane2(mode + std::vector<std::string>{"-f", edited.path});
  // Stops here on failure, as two failed runs could have equal, empty outputs.
  ASSERT_EQ(expected.status, 0) << expected.err;
  // --c is a short form of --common-genes; BadSharesAndCombinations checks that it stays one.
  const RunResult r = run_orvane2(mode + std::vector<std::string>{"--c", "-f", examples + "gene-loss.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected.out);
  EXPECT_EQ(r.err, "common genes: 36 of 37 kept; dropped: atp8 (missing in Caenorhabditis_elegans_NC_001328)\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, CommonGenesRun,
                         ::testing::Values(ModeCase{"scenarios", {}}, ModeCase{"distances", {"-d"}},
                                           ModeCase{"exact", {"-l", "-e"}}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.label); });

// With every gene in common in the selected gene orders none is dropped.
TEST(CommonGenes, SelectedGeneOrdersKeepEveryGene) {
  // The selection is applied before the genes are counted. It leaves out the one gene order
  // lacking atp8, so 37 of 37 are kept, against 36 of 37 for the whole file.
  const RunResult selected =
      run_orvane2({"-d", "--common-genes", "--gene-orders", "-", "-f", examples + "gene-loss.txt", "--select",
                   "Drosophila_melanogaster_NC_001709,Lumbricus_terrestris_NC_001673"});
  EXPECT_EQ(selected.status, 0);
  EXPECT_EQ(selected.err, "common genes: 37 of 37 kept; none dropped\n");
  // Each gene order starts with a '>' line, so this counts the gene orders written.
  EXPECT_EQ(std::count(selected.out.begin(), selected.out.end(), '>'), 2);
}

TEST(CommonGenes, TooFewGenesInCommon) {
  // the real sample's cnidarians of 7 and 8 genes share none
  const RunResult none = run_orvane2({"--orvane1", "--common-genes", "-f", sample});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "error: --common-genes: the gene orders have no gene in common\n");
  // Only c is in both p and q, one gene short of the minimum of 2.
  TempFile one(">p\na b c\n>q\nc d e\n");
  const RunResult single = run_orvane2({"--orvane1", "--common-genes", "-f", one.path});
  EXPECT_EQ(single.status, 1);
  EXPECT_EQ(single.out, "");
  EXPECT_EQ(single.err,
            "error: --common-genes: the gene orders have only 1 gene in common (c), at least 2 are needed\n");
}

// --core-genes runs as --select of the gene orders it keeps with --common-genes would, and
// writes which it left out.
TEST(CoreGenes, RunEqualsTheRunOfTheGeneOrdersKept) {
  const RunResult expected = run_orvane2({"-d", "-f", examples + "gene-loss.txt", "--common-genes", "--select",
                                          "Drosophila_melanogaster_NC_001709,Lumbricus_terrestris_NC_001673"});
  ASSERT_EQ(expected.status, 0) << expected.err;
  // A share of 0.6 of 3 gene orders is 1.8, so a gene must be in at least 2. atp8 is in exactly 2
  // and stays; the gene order without it goes, which leaves the two selected above.
  const RunResult r = run_orvane2({"-d", "-f", examples + "gene-loss.txt", "--core-genes", "0.6"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected.out);
  // The last line comes from the --common-genes step on the remaining gene orders, which by then
  // finds nothing to drop.
  EXPECT_EQ(r.err,
            "core genes: 37 of 37 genes are in at least 2 of the 3 gene orders; 1 gene order lacking one of them "
            "left out\n"
            "core genes: left out Caenorhabditis_elegans_NC_001328 (lacks atp8)\n"
            "common genes: 37 of 37 kept; none dropped\n");
}

TEST(CoreGenes, BadSharesAndCombinations) {
  // Ends inside the quotes; the loop adds the refused value and the closing quote.
  const std::string share_error =
      "error: --core-genes takes the share of the gene orders that a kept gene is in, a number above 0 and at most "
      "1 (such as 0.95), not '";
  // 0 is outside the range while 1 is inside. 1e-1 would be a fitting 0.1, but exponents are
  // refused, as are a percent sign, a second point and an empty value.
  for (const char* bad : {"0", "1.5", "-0.5", "95%", "", "0.9.5", "1e-1"}) {
    const RunResult r = run_orvane2({"-f", examples + "gene-loss.txt", "--core-genes", bad});
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_EQ(r.err, share_error + bad + "'\n") << bad;
  }
  // 0.9 is a valid share, so the error can only come from the combination.
  const RunResult both = run_orvane2({"-f", examples + "gene-loss.txt", "--core-genes", "0.9", "--common-genes"});
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.err,
            "error: --common-genes and --core-genes cannot be combined: --core-genes also drops the genes that a "
            "remaining gene order lacks\n");
  // the abbreviations --common-genes had before --core-genes began alike keep their meaning
  for (const char* abbreviation : {"--c", "--co", "--com"}) {
    const RunResult r = run_orvane2({"-d", "-f", examples + "gene-loss.txt", abbreviation});
    EXPECT_EQ(r.status, 0) << abbreviation;
    EXPECT_EQ(r.err, "common genes: 36 of 37 kept; dropped: atp8 (missing in Caenorhabditis_elegans_NC_001328)\n");
  }
  // --cor is long enough to mean --core-genes. A share of 1 asks for genes found in every gene
  // order, and the sample has none. Only the start of the message is compared, leaving the count
  // after it open.
  const RunResult nothing_kept = run_orvane2({"-d", "-f", sample, "--cor", "1"});
  EXPECT_EQ(nothing_kept.status, 1);
  EXPECT_EQ(nothing_kept.out, "");
  EXPECT_EQ(nothing_kept.err.rfind("error: --core-genes: no gene is in at least ", 0), 0u) << nothing_kept.err;
}

}  // namespace
