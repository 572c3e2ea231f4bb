// Exact mode on the command line: the proof flag and the lower bound on the scenario's closing
// line, in the fourth and fifth columns of distance mode and in the table; refused with the
// first-generation method.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_binary.h"

namespace {

const char* const two_and_a_copy = ">x\na b c\n>y\nb a c\n>z\nb a c\n";

TEST(ExactMode, ProofFlagInEveryOutputForm) {
  TempFile in(two_and_a_copy);
  const RunResult normal = run_orvane2({"-l", "-e", "--select", "x,y", "-f", in.path});
  EXPECT_EQ(normal.status, 0) << normal.err;
  EXPECT_EQ(normal.out,
            "x --> y:\na b c\nscenario: alternative(\n\tordered[\n\t\ttransposition(a ,b ,)\n\t] complete=1\n"
            ",) complete=1 exact=1 lower=1\nb a c\n"
            "y --> x:\nb a c\nscenario: alternative(\n\tordered[\n\t\ttransposition(a ,b ,)\n\t] complete=1\n"
            ",) complete=1 exact=1 lower=1\na b c\n");
  const RunResult same = run_orvane2({"-l", "--exact", "--select", "y,z", "-f", in.path});
  EXPECT_EQ(same.out, "y == z\nz == y\n");
  const RunResult dist = run_orvane2({"-l", "-e", "-d", "-t", "2", "-f", in.path});
  EXPECT_EQ(dist.out,
            "x\ty\t1\texact\t1\nx\tz\t1\texact\t1\ny\tx\t1\texact\t1\ny\tz\t0\texact\t0\nz\tx\t1\texact\t1\n"
            "z\ty\t0\texact\t0\n");
  const RunResult table = run_orvane2({"-l", "-e", "--table", "-", "--select", "x,y", "-f", in.path});
  EXPECT_EQ(table.out,
            "source\ttarget\toperations\tweight\tinversions\ttranspositions\tinverse_transpositions\ttdrls\t"
            "deletions\tinsertions\texact\tlower_bound\n"
            "x\ty\t1\t1\t0\t1\t0\t0\t0\t0\t1\t1\ny\tx\t1\t1\t0\t1\t0\t0\t0\t0\t1\t1\n");
  // without --exact nothing changes
  const RunResult plain = run_orvane2({"-l", "-d", "--select", "x,y", "-f", in.path});
  EXPECT_EQ(plain.out, "x\ty\t1\ny\tx\t1\n");
}

// A real pair whose prime node has more children than the limit is not proven minimum; its
// lower bound stays below the weight.
TEST(ExactMode, NodesBeyondTheLimitAreNotProven) {
  const std::string examples = std::string(ORVANE2_TEST_DIR) + "/../../examples/metazoa.txt";
  const RunResult r = run_orvane2(
      {"-e", "-d", "--exact-limit", "3", "--select", "Homo_sapiens_J01415,Octopus_vulgaris_NC_006353", "-f", examples});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Homo_sapiens_J01415\tOctopus_vulgaris_NC_006353\t7\tapprox\t5\n"
            "Octopus_vulgaris_NC_006353\tHomo_sapiens_J01415\t7\tapprox\t5\n");
}

TEST(ExactMode, Refusals) {
  TempFile in(two_and_a_copy);
  const RunResult fg = run_orvane2({"-e", "-c", "-f", in.path});
  EXPECT_EQ(fg.status, 1);
  EXPECT_EQ(fg.out, "");
  EXPECT_EQ(fg.err, "error: --exact computes weighted scenarios and cannot be combined with --orvane1\n");
  const RunResult limit = run_orvane2({"-e", "--exact-limit", "x", "-f", in.path});
  EXPECT_EQ(limit.status, 1);
  EXPECT_EQ(limit.err, "error: --exact-limit takes a whole number of children, not 'x'\n");
}

// The budget of the searches of large nodes: a non-negative decimal number; 0 turns them
// off. A pair of real gene orders whose largest prime node (10 children) the weighted rule
// leaves above its bound: with a budget both directions get a lighter scenario that reaches
// the bound, the same on two threads. Each run is a case of its own, as each takes long.
const char* const ten_children_pair =
    ">e\ncox1 -trnS2 trnD cox2 trnK trnR nad4l nad4 trnH trnS1 -trnE cob trnF rrnS trnV rrnL trnL2 nad1 -trnQ trnW "
    "atp8 atp6 cox3 trnG nad3 trnL1 nad5 -nad6 trnT -trnP trnI trnM nad2 -trnA -trnN -trnC -trnY\n"
    ">s\ncox1 -trnS2 trnD cox2 trnK atp8 atp6 cox3 trnG nad3 trnR nad4l nad4 trnH trnS1 trnL1 nad5 -nad6 cob trnE "
    "trnP trnT trnF rrnS trnV rrnL trnL2 nad1 trnI -trnQ trnM nad2 trnW -trnA -trnN -trnC -trnY\n";

struct BudgetCase {
  const char* label;
  std::vector<std::string> options;
  const char* expected;
};

class SearchBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(SearchBudget, LighterScenarioUpToTheBound) {
  const BudgetCase& bc = GetParam();
  TempFile in(ten_children_pair);
  std::vector<std::string> args{"-e", "-d"};
  args.insert(args.end(), bc.options.begin(), bc.options.end());
  args.insert(args.end(), {"-f", in.path});
  const RunResult r = run_orvane2(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, bc.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ExactMode, SearchBudget,
    ::testing::Values(BudgetCase{"off", {"--exact-seconds", "0"}, "e\ts\t7\tapprox\t5\ns\te\t4\tapprox\t3\n"},
                      BudgetCase{"one_thread", {"-t", "1", "--exact-seconds", "1.0"},
                                 "e\ts\t5\texact\t5\ns\te\t3\texact\t3\n"},
                      BudgetCase{"two_threads", {"-t", "2", "--exact-seconds", "1.0"},
                                 "e\ts\t5\texact\t5\ns\te\t3\texact\t3\n"}),
    [](const ::testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.label); });

TEST(ExactMode, SearchBudgetRefusals) {
  TempFile in(ten_children_pair);
  for (const char* bad : {"x", "-1", "1e3", "", "1.2.3", " 1", "2000000"}) {
    const RunResult r = run_orvane2({"-e", "--exact-seconds", bad, "-f", in.path});
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_EQ(r.err, std::string("error: --exact-seconds takes a non-negative number of seconds, not '") + bad + "'\n");
  }
}

}  // namespace
