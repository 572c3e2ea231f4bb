/*
 * Runs the orvane2 binary with chosen arguments and compares its output, its error text and its
 * exit status with fixed expectations. Cases whose complete result is known go through check();
 * the others call run_orvane2 and look at parts of the result. Together the cases fix the order in
 * which a bad command line is refused: parser errors come first, then the clash of --orvane1 and
 * --bp, then a missing file name. Nonexistent input paths show that a refusal or the help comes
 * before any reading, since reading them would give a read_genomes error instead.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

// Compared byte for byte, so the tabs, the space before the newline of the --distance line and the
// blank last line all count. The help test also uses its length to cut off what follows.
const std::string usage_text =
    "Orvane2 is an algorithm that aims to compute a weight-minimum sequence of rearrangements for arbitrary "
    "mitochondrial gene orders and the following types of weighted rearrangement operations: inversions, "
    "transpositions, inverse transpositions, and tandem duplication random loss. Orvane2 considers only "
    "rearrangement operations that preserve common intervals, i.e., groups of genes that form an interval in both "
    "given gene orders. If the common intervals of a problem instance are organized in a linear structure, then "
    "Orvane2 has a linear runtime. Otherwise, there are two modes for Orvane2. The first mode, called Orvane2-ILP, "
    "computes an exact weight-minimum rearrangement scenario within an exponential runtime (in worst case). The "
    "second mode, called Orvane2-APP, computes approximated solutions efficiently.\n"
    "\n"
    "Caution: This implementation does not contain the first mode of Orvane2! Therefore, only approximated "
    "solutions can be computed by either Orvane or Orvane2-APP.\n"
    "\n"
    "###### Orvane2 usage ######\n"
    "call:\n"
    "./orvane2 -f [gene_order_file] [OPTIONS]\n"
    "\n"
    "general options:\n"
    "--orvane1:\t-c: compute with Orvane1 (default Orvane2)\n"
    "--distance\t-d: calculate genomic distances/weights only \n"
    "--file  -f: specify a filename (mandatory)\n"
    "--linear \t-l: handle genomes as linear (default: circular)\n"
    "\n"
    "Orvane2 options:\n"
    "--wI \t\t-I: weight of an inversion\n"
    "--wT \t\t-T: weight of a transposition\n"
    "--wiT \t\t-N: weight of an inverse transposition\n"
    "--wTDRL\t\t-D: weight of a TDRL\n"
    "\n"
    "Orvane1 options:\n"
    "--bp:\t\t-b: compute with breakpoint scenario [ZhaoBourque07]\n"
    "--noalt:\t-a: don't compute alternatives for T+iT\n"
    "\n";

// Expected in the output, directly before the usage text, whereas the conflict message is expected
// in the error text.
const std::string no_file = "Orvane2 needs a gene order file!\n\n";
// ParserErrorsWriteOnlyTheirDiagnostic searches for the piece "must not be set", so a new wording
// here needs the same change there.
const std::string conflict = "the options --orvane1 and --bp must not be set simultaneously\n";

// The brackets keep empty arguments visible in a failure message: {"-f", ""} becomes [-f][].
std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += "[" + a + "]";
  return out;
}

// Filled by position in the case tables. out and err have the same type, so swapping them still
// compiles.
struct expectation {
  std::vector<std::string> args;
  std::string out, err;
  int status;
};

// EXPECT rather than ASSERT, so one run reports all its mismatches and the calling loop goes on to
// the next case.
void check(const expectation& e) {
  const RunResult r = run_orvane2(e.args);
  EXPECT_EQ(r.out, e.out) << joined(e.args);
  EXPECT_EQ(r.err, e.err) << joined(e.args);
  EXPECT_EQ(r.status, e.status) << joined(e.args);
}

TEST(CommandLine, UsageAndFileNameFailures) {
  // An empty file name, in either form, counts as none. The last case has no -f, yet gets past the
  // file name check and fails only on reading.
  const expectation cases[] = {
      {{}, no_file + usage_text, "", 1},
      {{"-f", ""}, no_file + usage_text, "", 1},
      {{"--file="}, no_file + usage_text, "", 1},
      {{"-l", "-d", "words"}, "", "read_genomes: could not read: words\n", 1},  // an input file, not a word
  };
  for (const auto& c : cases) check(c);
}

// Help: the usage text byte for byte, then the options it leaves out, each a real option, and
// a last line pointing to the manual page.
TEST(CommandLine, HelpIsTheUsageTextAndTheFurtherOptions) {
  // The option names found in the help are looked up in this source text, so moving the file or
  // changing how its entries are laid out breaks the test.
  const std::string source = read_whole_file(std::string(ORVANE2_TEST_DIR) + "/../../src/driver/settings.cpp");
  // The last entry also holds the conflicting pair -c -b: help wins over that error too.
  const std::vector<std::vector<std::string>> asks = {
      {"-h"}, {"--help"}, {"--he"}, {"-f", "/nonexistent/in.txt", "-h"}, {"-h", "-c", "-b"}};
  for (const auto& args : asks) {
    const RunResult r = run_orvane2(args);
    EXPECT_EQ(r.status, 1) << joined(args);
    EXPECT_EQ(r.err, "") << joined(args);
    // rfind with position 0 can match only at the start. ASSERT is needed because substr below
    // throws when the output is shorter than the usage text.
    ASSERT_EQ(r.out.rfind(usage_text, 0), 0u) << joined(args);  // help comes before the file is read
    const std::string further = r.out.substr(usage_text.size());
    EXPECT_EQ(further.rfind("further options:\n", 0), 0u) << further;
    const std::string last = "\nEvery option, the input formats and the outputs: man orvane2 (or README.md)\n";
    // Guards the unsigned subtraction below, which would wrap around for a shorter text and make
    // substr throw.
    ASSERT_GE(further.size(), last.size());
    EXPECT_EQ(further.substr(further.size() - last.size()), last);
    // Group 1 is the name without its dashes, so --name is searched for as {"name", with the
    // quotes keeping a mere prefix of an option from passing.
    const std::regex option("--([a-zA-Z][a-zA-Z0-9-]*)");
    for (auto it = std::sregex_iterator(further.begin(), further.end(), option); it != std::sregex_iterator(); ++it)
      EXPECT_NE(source.find("{\"" + (*it)[1].str() + "\", "), std::string::npos) << (*it)[0] << " is no option";
  }
}

TEST(CommandLine, ConflictIsReportedBeforeTheFileNameCheck) {
  // The first three cases have no file name either, so a check in the other order would print the
  // usage text.
  const expectation cases[] = {
      {{"-c", "-b"}, "", conflict, 1},
      {{"-b", "-c"}, "", conflict, 1},
      {{"--orvane1", "--bp"}, "", conflict, 1},
      {{"-c", "-b", "-f", "/nonexistent/in.txt"}, "", conflict, 1},
  };
  for (const auto& c : cases) check(c);
}

TEST(CommandLine, ParserErrorsWriteOnlyTheirDiagnostic) {
  // --w fits several weight options and is refused with or without a value; -m, -f and --file lack
  // theirs. With -c -b -x the unknown option is reported, not the conflict.
  const std::vector<std::vector<std::string>> bad = {
      {"-x"}, {"--foo"}, {"-m"}, {"-f"}, {"--file"}, {"--w", "1"}, {"--w=1"}, {"-c", "-b", "-x"},
      {"-x", "-f", "/nonexistent/in.txt"},
  };
  for (const auto& args : bad) {
    const RunResult r = run_orvane2(args);
    EXPECT_EQ(r.out, "") << joined(args);
    EXPECT_NE(r.err, "") << joined(args);
    EXPECT_EQ(r.err.find("must not be set"), std::string::npos) << joined(args);
    EXPECT_EQ(r.status, 1) << joined(args);
  }
}

TEST(CommandLine, AcceptedOptionForms) {
  // A single gene order leaves no pair to compare, so an accepted command line prints nothing.
  TempFile one(">x\na b c\n");
  // The -1 after -T is taken as its value although it starts with a dash, and a path after -- is
  // an input file.
  const std::vector<std::vector<std::string>> ok = {
      {"-f", one.path},
      {"--file=" + one.path},
      {"--dist", "-f", one.path},
      {"--primxalt=5", "-f", one.path},
      {"-m", "5", "-f", one.path},
      {"-b", "-f", one.path},
      {"-a", "-o", "-l", "-I", "0.5", "-T", "-1", "-N", "0", "-D", "2.5", "-f", one.path},
      {"-f", one.path, "--"},
      {"--", one.path},
  };
  for (const auto& args : ok) check({args, "", "", 0});
  // an argument that is no option is an input file
  check({{"-f", one.path, "extra", "words"}, "", "read_genomes: could not read: extra\n", 1});
  check({{"extra", "-f", one.path}, "", "read_genomes: could not read: extra\n", 1});
  // a weight that is not a number is accepted, and read as 0, with a warning
  check({{"-I", "abc", "-f", one.path}, "",
         "warning: the weight -I (--wI) 'abc' is not wholly a number; it is read as 0\n", 0});
  // A readable second file does not make up for an unreadable first one.
  check({{"-f", "/nonexistent/in.txt", one.path}, "", "read_genomes: could not read: /nonexistent/in.txt\n", 1});
}

// Weights that are not finite or too large to sum are refused before the file is read.
TEST(CommandLine, WeightsThatBreakTheArithmeticAreRefused) {
  // The message gives both spellings whichever was used: --wTDRL is reported as -D (--wTDRL).
  const struct {
    const char* option;
    const char* named;
  } options[] = {{"-I", "-I (--wI)"}, {"-T", "-T (--wT)"}, {"-N", "-N (--wiT)"}, {"--wTDRL", "-D (--wTDRL)"}};
  for (const auto& o : options) {
    // 1e30 itself is already refused, as the bound is exclusive. 0x1p200 is a hexadecimal number
    // of about 1.6e60, so it fails for its size and not its form.
    for (const char* v : {"nan", "NaN", "inf", "-inf", "infinity", "1e30", "-1e38", "0x1p200"}) {
      const std::vector<std::string> args{o.option, v, "-f", "/nonexistent/in.txt"};
      check({args, "",
             std::string("error: the weight ") + o.named + " must be a finite number below 1e30 in magnitude, not '" + v +
                 "'\n",
             1});
    }
  }
  // the last value given counts
  TempFile two(">x\na b\n>y\nb a\n");
  // The inf is replaced by the later 1 before the weights are checked, so the run succeeds.
  const RunResult r = run_orvane2({"-I", "inf", "-I", "1", "-d", "-l", "-f", two.path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "x\ty\t1\ny\tx\t1\n");
}

}  // namespace
