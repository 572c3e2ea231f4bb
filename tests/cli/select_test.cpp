// Choosing the gene orders whose pairs are computed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

// Both files of gene orders used here are found through the test directory macro.
const std::string examples = std::string(ORVANE2_TEST_DIR) + "/../../examples/metazoa.txt";

// The lines of a distance-mode output whose two names are both in `keep`.
std::string only_between(const std::string& out, const std::set<std::string>& keep) {
  std::istringstream in(out);
  std::string line, kept;
  while (std::getline(in, line)) {
    // The names are the first two tab-separated fields. The whole line is kept, so comparing it
    // later also covers the distance after them.
    const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    if (keep.count(line.substr(0, t1)) && keep.count(line.substr(t1 + 1, t2 - t1 - 1))) kept += line + "\n";
  }
  return kept;
}

TEST(Select, OnlyPairsOfTheListedGeneOrdersInFileOrder) {
  const std::set<std::string> keep{"Octopus_vulgaris_NC_006353", "Homo_sapiens_J01415", "Daphnia_pulex_NC_000844"};
  // The empty list runs the default method, "-c" the first-generation one.
  for (const std::vector<std::string>& method : {std::vector<std::string>{}, std::vector<std::string>{"-c"}}) {
    std::vector<std::string> all{"-d", "-f", examples};
    all.insert(all.end(), method.begin(), method.end());
    const RunResult whole = run_orvane2(all);
    ASSERT_EQ(whole.status, 0);
    // The expected text is filtered from the full run, so the selected run must repeat the same
    // lines in file order, byte for byte.
    const std::string expected = only_between(whole.out, keep);
    // Three names give 3 * 2 = 6 ordered pairs; without this check a filter that keeps nothing
    // could match an empty output.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 6);
    for (const char* threads : {"1", "2"}) {
      std::vector<std::string> args = all;
      // listed out of file order, one name twice, an empty entry
      args.insert(args.end(), {"-t", threads, "--select",
                               "Octopus_vulgaris_NC_006353,Homo_sapiens_J01415,,Daphnia_pulex_NC_000844,"
                               "Homo_sapiens_J01415"});
      const RunResult r = run_orvane2(args);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, expected);
    }
  }
}

TEST(Select, UnknownNamesAreListed) {
  const RunResult r =
      run_orvane2({"-f", examples, "--select", "Homo_sapiens_J01415,Homo_sapiens,Gallus_gallus_NC_001323,Mus"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // Homo_sapiens is only the beginning of a name in the file, so this also shows that names have
  // to match whole.
  EXPECT_EQ(r.err, "error: --select names gene orders that are not in the file: Homo_sapiens, Mus\n");
  // A lone comma holds nothing but empty entries, which are skipped, so no name is left.
  const RunResult none = run_orvane2({"-f", examples, "--select", ","});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "error: --select names no gene order\n");
}

// One picture per computed pair that needs operations, named from both names; runs that
// would write too many pictures are refused unless the gene orders are selected.
TEST(Pictures, OnePerPairThatNeedsOperations) {
  // mkdtemp replaces the X characters in place, so this must be a writable array; the cleanup
  // below reads the real name from it.
  char dir_template[] = "/tmp/orvane2_svg_XXXXXX";
  // Neither made nor made/here exists yet, so the run has to create both levels.
  const std::string dir = std::string(mkdtemp(dir_template)) + "/made/here";
  const RunResult r = run_orvane2({"-f", examples, "-d", "-t", "2", "--svg", dir, "--select",
                                   "Drosophila_melanogaster_NC_001709,Daphnia_pulex_NC_000844,Homo_sapiens_J01415"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Drosophila and Daphnia share their gene order: only the four pairs with the human differ
  for (const char* name : {"Homo_sapiens_J01415+Drosophila_melanogaster_NC_001709.svg",
                           "Drosophila_melanogaster_NC_001709+Homo_sapiens_J01415.svg",
                           "Homo_sapiens_J01415+Daphnia_pulex_NC_000844.svg",
                           "Daphnia_pulex_NC_000844+Homo_sapiens_J01415.svg"}) {
    const std::string svg = read_whole_file(dir + "/" + name);
    // With start position 0, rfind can match only at the very beginning.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << name;
    EXPECT_NE(svg.find("</svg>"), std::string::npos) << name;
  }
  // Three gene orders have six ordered pairs; the two between Drosophila and Daphnia need no
  // operation, and one of them is checked here.
  EXPECT_TRUE(read_whole_file(dir + "/Drosophila_melanogaster_NC_001709+Daphnia_pulex_NC_000844.svg").empty());
  std::system(("rm -rf " + std::string(dir_template)).c_str());
}

TEST(Pictures, RefusedRuns) {
  std::string many;  // 40 distinct linear gene orders: 1,560 pairs
  for (int k = 0; k < 40; ++k) {
    many += ">o" + std::to_string(k) + "\ng1";
    // Bit g - 2 of k sets the sign of gene g. Six bits tell up to 64 orders apart, enough for 40;
    // k = 5 gives g1 -g2 g3 -g4 g5 g6 g7.
    for (int g = 2; g <= 7; ++g) many += std::string((k >> (g - 2)) & 1 ? " -g" : " g") + std::to_string(g);
    many += "\n";
  }
  TempFile in(many);
  const RunResult r = run_orvane2({"-f", in.path, "-l", "-d", "--svg", "/tmp/orvane2_never_made"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("at most 1000"), std::string::npos) << r.err;
  // The name ends at the comma, so both gene orders are called a.
  TempFile twice(">a, first\nx y z\n>a, second\ny x z\n");
  const RunResult same = run_orvane2({"-f", twice.path, "--svg", "/tmp/orvane2_never_made"});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "error: --svg needs distinct gene order names, and a occurs twice\n");
  // /dev/null is not a directory, so nothing can be created below it, whatever rights the test
  // runs with.
  const RunResult bad = run_orvane2({"-f", examples, "--svg", "/dev/null/pictures"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("cannot make the picture directory /dev/null/pictures"), std::string::npos) << bad.err;
}

}  // namespace
