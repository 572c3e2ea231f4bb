// Whole runs of the weighted method: exact standard output for small cases.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "driver/pair_results.h"
#include "reader/gene_order_reader.h"
#include "run_binary.h"
#include "test_name.h"
#include "failure_check.h"

namespace {

// One whole run: the input text, the command line options and the exact standard output. The label
// is turned into the test's name, so two rows must not end up with the same name.
struct RunCase {
  const char* label;
  // The contents of the input file, not a path; the test writes them to a temporary file.
  const char* file;
  // Options without "-f" and its path, which the test appends.
  std::vector<std::string> options;
  const char* expected;
};

// Each pair of orders is expected in both directions, because they can differ: x to w takes one
// tdrl, while w to x takes two transpositions. Under -I 10 -T 1 -N 1, going from a b to -b -a
// costs 3, one transposition and two inverse transpositions at 1 each, where a single inversion
// would cost 10.
const RunCase kCases[] = {
    {"one transposition of two genes", ">x\na b c\n>y\nb a c\n", {"-l"},
     "x --> y:\na b c\nscenario: alternative(\n\ttransposition(a ,b ,)\n,) complete=1\nb a c\n"
     "y --> x:\nb a c\nscenario: alternative(\n\ttransposition(a ,b ,)\n,) complete=1\na b c\n"},
    {"expensive transpositions give three inversions", ">x\na b c\n>y\nb a c\n", {"-l", "-I", "1", "-T", "3", "-N", "3"},
     "x --> y:\na b c\nscenario: alternative(\n\tunordered{\n\t\tinversion(a )\n,\t\tinversion(a b )\n"
     ",\t\tinversion(b )\n,\t} complete=1\n,) complete=1\nb a c\n"
     "y --> x:\nb a c\nscenario: alternative(\n\tunordered{\n\t\tinversion(a )\n,\t\tinversion(a b )\n"
     ",\t\tinversion(b )\n,\t} complete=1\n,) complete=1\na b c\n"},
    {"expensive inversion: transposition and two inverse transpositions", ">x\na b\n>y\n-b -a\n",
     {"-l", "-d", "-I", "10", "-T", "1", "-N", "1"}, "x\ty\t3\ny\tx\t3\n"},
    {"expensive inversion: two inverse transpositions", ">x\na b\n>y\n-a -b\n", {"-l", "-I", "10", "-T", "1", "-N", "1"},
     "x --> y:\na b\nscenario: alternative(\n\tunordered{\n\t\tinverse transposition(a ,b ,)\n"
     ",\t\tinverse transposition(b ,a ,)\n,\t} complete=1\n,) complete=1\n-a -b\n"
     "y --> x:\n-a -b\nscenario: alternative(\n\tunordered{\n\t\tinverse transposition(a ,b ,)\n"
     ",\t\tinverse transposition(b ,a ,)\n,\t} complete=1\n,) complete=1\na b\n"},
    {"two blocks exchanged and a whole reversal", ">x\na b c d\n>y\nc d a b\n>z\n-d -c -b -a\n", {"-l", "-d"},
     "x\ty\t1\nx\tz\t1\ny\tx\t1\ny\tz\t2\nz\tx\t1\nz\ty\t2\n"},
    {"prime root sorted by one TDRL", ">x\na b c d\n>w\nb d a c\n", {"-l"},
     "x --> w:\na b c d\nscenario: alternative(\n\ttdrl(b d ,a c ,)\n,) complete=1\nb d a c\n"
     "w --> x:\nb d a c\nscenario: alternative(\n\tordered[\n\t\ttransposition(a d ,b ,)\n"
     ",\t\ttransposition(a b c ,d ,)\n\t] complete=1\n,) complete=1\na b c d\n"},
    {"one gene inverted", ">x\na b c\n>y\na -b c\n", {"-l"},
     "x --> y:\na b c\nscenario: alternative(\n\tinversion(b )\n,) complete=1\na -b c\n"
     "y --> x:\na -b c\nscenario: alternative(\n\tinversion(b )\n,) complete=1\na b c\n"},
    {"identical gene orders, names cut at the first comma", ">a,1\nx y z\n>b,2\nx y z\n", {},
     "a == b\nb == a\n"},
    {"identical gene orders in distance mode", ">a,1\nx y z\n>b,2\nx y z\n", {"-d"}, "a\tb\t0\nb\ta\t0\n"},
    {"gene orders without genes need no operation", ">e1\n>e2\n", {}, "e1 == e2\ne2 == e1\n"},
    {"pairs row by row; empty name before a comma", ">p\na b\n>,q\na b\n>r,s,t\na b\n", {"-d"},
     "p\t\t0\np\tr\t0\n\tp\t0\n\tr\t0\nr\tp\t0\nr\t\t0\n"},
    {"circular orders are compared from the first gene on", ">x\nb c a\n>y\na b c\n", {}, "x == y\ny == x\n"},
};

class WeightedRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(WeightedRun, WritesExactOutput) {
  const RunCase& c = GetParam();
  // The named object stays in scope for the whole run, since the program opens the file by its
  // path.
  TempFile file(c.file);
  // A copy, because the parameter is const and shared by the table.
  std::vector<std::string> args = c.options;
  args.push_back("-f");
  args.push_back(file.path);
  const RunResult r = run_orvane2(args);
  EXPECT_EQ(r.out, c.expected);
  // A successful run must also leave standard error empty, so a stray warning fails the case.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeightedRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return test_name(info.param.label); });

// The orders are equally long, so a comparison of lengths alone would not catch this: x holds b
// where y holds e. The message uses the names cut at the comma.
TEST(WeightedRunFailure, DifferingGeneContentStopsWithANamedError) {
  TempFile file(">x,1\na b c d\n>y,2\na c e d\n");
  const RunResult r = run_orvane2({"-f", file.path});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "error: gene orders x and y do not hold the same genes (x lacks e; y lacks b); the weighted method "
            "needs equal gene content: --common-genes or --core-genes SHARE restricts the gene orders to the genes "
            "they share, --orvane1 handles differing gene content\n");
}

// Pairs run row by row: x to y is written with distance 1, then x to z fails because z has no b.
// The line for y to x is therefore never reached.
TEST(WeightedRunFailure, EarlierPairsStayWrittenBeforeTheContentError) {
  TempFile file(">x\na b\n>y\nb a\n>z\na\n");
  const RunResult r = run_orvane2({"-l", "-d", "-f", file.path});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "x\ty\t1\n");
  // Only the part that names the missing gene is checked here; the full wording is pinned by the
  // test above.
  EXPECT_NE(r.err.find("z lacks b"), std::string::npos);
}

// Weights that break the arithmetic are refused on the command line; the checks behind them
// still hold when the weights price every candidate as not applicable.
struct failing_pair {
  const char* file;
  const char* weight;  // the weight set to infinity
  // Empty when the failure comes without any output for the pair.
  const char* before;  // the pair's lines written before the failure
  const char* message;
};

// Calls compute_pair directly with a hand-built context, so the failure comes back as a value that
// can be inspected, with its text and status.
TEST(WeightedRunFailure, ResultsThatMissTheTargetAreReportedAfterThePairsLines) {
  const failing_pair cases[] = {
      // the node a b c has no applicable mirroring step; inverting d alone misses the target
      {">x\na b c d\n>y\n-c -b -a -d\n", "I",
       "x --> y:\na b c d\nscenario: alternative(\n\tinversion(d )\n,) complete=1\n-c -b -a -d\n",
       "SCENARIO IS NO SORTING SCENARIO ---> exiting!\nsource= a b c d\nreached genome= a b c -d\n"
       "target= -c -b -a -d\n"},
      // no applicable candidate at all: the empty scenario is checked too, and nothing says "=="
      {">x\na b c d e\n>y\nc e b d a\n", "tdrl", "",
       "SCENARIO IS NO SORTING SCENARIO ---> exiting!\nsource= a b c d e\nreached genome= a b c d e\n"
       "target= c e b d a\n"},
  };
  for (const auto& c : cases) {
    TempFile file(c.file);
    std::vector<gene_order> genomes;
    std::vector<std::string> names, nmap;
    // Fills genomes and nmap, so it must come before the context and the workspace that use them.
    read_gene_orders(file.path, genomes, names, 0, nmap, true, false, 1);
    // every weight 1 but the named one (with the inversion also the inverse transposition)
    run_settings s;
    // Infinity plus any finite weight is still infinity, so a sum that contains this operation can
    // never be less than a finite one.
    const float inf = std::numeric_limits<float>::infinity();
    if (std::string(c.weight) == "I") {
      s.weights.inversion = inf;
      s.weights.inverse_transposition = inf;
    } else {
      // Stops on a mistyped weight name in the table, which would otherwise run as the tdrl case.
      ASSERT_EQ(std::string(c.weight), "tdrl");
      s.weights.tdrl = inf;
    }
    // Names are matched to genomes by index, so x must stay first.
    const std::vector<std::string> shortnames{"x", "y"};
    pair_context ctx;
    // The context keeps pointers to these locals, so they must outlive the compute_pair call.
    ctx.genomes = &genomes;
    ctx.shortnames = &shortnames;
    ctx.settings = &s;
    ctx.classes = identical_order_classes(genomes);
    // Both orders hold the same genes in each case, so they share one class number.
    ctx.content_class = {0, 0};
    pair_workspace ws(nmap);
    // Index 0 is the source and 1 the target, as in the "source=" and "target=" lines expected
    // below.
    pair_outcome o = compute_pair(ctx, 0, 1, ws);
    // Must be an ASSERT, since the failure is dereferenced further down.
    ASSERT_TRUE(o.failure.has_value()) << c.weight;
    // The first character of an empty string is the terminating zero, so an empty "before" expects
    // false.
    EXPECT_EQ(o.after_output, *c.before != 0);
    if (o.after_output) {
      // The body does not include the pair's header line, so it is put in front here.
      EXPECT_EQ("x --> y:\n" + o.result->body, c.before);
    }
    // The "err:" prefix also checks that the message is meant for standard error.
    EXPECT_EQ(written(*o.failure), std::string("err:") + c.message);
    EXPECT_EQ(o.failure->status(), 1);
  }
}

}  // namespace
