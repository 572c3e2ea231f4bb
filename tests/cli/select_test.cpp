// Choosing the gene orders whose pairs are computed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

const std::string examples = std::string(ORVANE2_TEST_DIR) + "/../../examples/metazoa.txt";

// The lines of a distance-mode output whose two names are both in `keep`.
std::string only_between(const std::string& out, const std::set<std::string>& keep) {
  std::istringstream in(out);
  std::string line, kept;
  while (std::getline(in, line)) {
    const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    if (keep.count(line.substr(0, t1)) && keep.count(line.substr(t1 + 1, t2 - t1 - 1))) kept += line + "\n";
  }
  return kept;
}

TEST(Select, OnlyPairsOfTheListedGeneOrdersInFileOrder) {
  const std::set<std::string> keep{"Octopus_vulgaris_NC_006353", "Homo_sapiens_J01415", "Daphnia_pulex_NC_000844"};
  for (const std::vector<std::string>& method : {std::vector<std::string>{}, std::vector<std::string>{"-c"}}) {
    std::vector<std::string> all{"-d", "-f", examples};
    all.insert(all.end(), method.begin(), method.end());
    const RunResult whole = run_orvane2(all);
    ASSERT_EQ(whole.status, 0);
    const std::string expected = only_between(whole.out, keep);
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
  EXPECT_EQ(r.err, "error: --select names gene orders that are not in the file: Homo_sapiens, Mus\n");
  const RunResult none = run_orvane2({"-f", examples, "--select", ","});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "error: --select names no gene order\n");
}

}  // namespace
