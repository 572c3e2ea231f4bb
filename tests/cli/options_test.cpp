/*
 * Checks how command-line words become run settings, and which bad combinations end a run. Most
 * tests call parse_settings inside the test process through parse, which copies a plain settings
 * value in, runs the parser and copies the result back out. Such a test compares whole values, so
 * a field that moved without being named fails it too. Questions that depend on real pipes or on
 * the output of a full run are put to the built binary through run_orvane2 instead.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/settings.h"
#include "run_binary.h"
#include "support/failure.h"

namespace {

// A comparable and printable copy of the run_settings fields tested here, with the defaults the
// tests expect to start from. The defaulted == covers every member, so a new member joins each
// comparison by itself, but parse must then copy it in and out, and operator<< must print it. The
// order of the members matters: parse builds its result by position.
struct settings {
  std::vector<std::string> inputs;
  int circular = 1;
  bool expand_alternatives = false;
  bool bps = false;
  bool first_generation = false;
  bool breakpoint_alternatives = true;
  unsigned maxalt = 2;
  float wI = 1.0f;
  float wT = 1.0f;
  float wiT = 1.0f;
  float wTDRL = 1.0f;
  bool distance = false;
  bool operator==(const settings&) const = default;
};

// gtest calls this when an EXPECT_EQ on two settings fails; without it the message would show raw
// bytes. Brackets around each input make an empty name or one with spaces visible.
std::ostream& operator<<(std::ostream& os, const settings& s) {
  os << "inputs=";
  for (const std::string& f : s.inputs) os << "[" << f << "]";
  return os << " circular=" << s.circular << " mkalt=" << s.expand_alternatives << " bps=" << s.bps
            << " orvaneone=" << s.first_generation << " orvanebps=" << s.breakpoint_alternatives << " maxalt=" << s.maxalt
            << " w=" << s.wI << "," << s.wT << "," << s.wiT << "," << s.wTDRL << " distance=" << s.distance;
}

// Parses `args` (without the program name) starting from `s`. The status and the error text go to
// `status` and `err` when given; without them the run must go on (status -1) without a message.
settings parse(const std::vector<std::string>& args, settings s = {}, int* status = nullptr,
               std::string* err = nullptr) {
  // The first word stands for the program name, which option parsing skips. The vector must be
  // complete before pointers into it are taken below, since growing it could move the strings.
  std::vector<std::string> words{"orvane2"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  // The closing null follows the convention for argv and is not counted: the argument count passed
  // on is words.size(), one less than argv.size().
  argv.push_back(nullptr);
  run_settings r;
  // Each field is loaded from the given start, so a value that the words do not name has to come
  // back as it went in.
  r.inputs = s.inputs;
  r.circular = s.circular;
  r.expand_alternatives = s.expand_alternatives;
  r.bps = s.bps;
  r.first_generation = s.first_generation;
  r.breakpoint_alternatives = s.breakpoint_alternatives;
  r.maxalt = s.maxalt;
  r.weights = {s.wI, s.wT, s.wiT, s.wTDRL};
  r.distance = s.distance;
  std::ostringstream out, errors;
  // Three outcomes share this number: -1 when parse_settings returns true and the run goes on, 0
  // when it returns false, and the failure's own status when it throws run_failure.
  int st = -1;
  try {
    if (!parse_settings(static_cast<int>(words.size()), argv.data(), r, out)) st = 0;
  } catch (const run_failure& f) {
    st = f.status();
    // A failure carries its text in pieces, each marked for one of the two streams; they are
    // sorted here as a real run would show them, so tests can compare the error text alone.
    for (const failure_text::piece& p : f.text().pieces) (p.to_stdout ? out : errors) << p.text;
  }
  if (status != nullptr) {
    *status = st;
  } else {
    // A caller that passes no status gets this check in its place, so a plain parse(args) also
    // asserts that the run would go on. The check is not fatal, and the settings are still
    // returned.
    EXPECT_EQ(st, -1);
  }
  if (err != nullptr) {
    *err = errors.str();
  } else {
    EXPECT_EQ(errors.str(), "");
  }
  // Holds for failing words as well: no call through this helper may put text on standard output.
  EXPECT_EQ(out.str(), "");
  const operation_weights& w = r.weights;
  // Filled by position, so this list must keep the order in which settings declares its members;
  // several neighbours are of the same type, and a swap between them would compile.
  return {r.inputs, r.circular, r.expand_alternatives, r.bps, r.first_generation, r.breakpoint_alternatives,
          r.maxalt, w.inversion, w.transposition, w.inverse_transposition, w.tdrl, r.distance};
}

// Shows the words of a failing case with their boundaries: -f followed by an empty name gives
// [-f][].
std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += "[" + a + "]";
  return out;
}

// Each row states only its difference from the defaults. The lambdas capture nothing, which lets
// them convert to the plain function pointer in the struct.
TEST(GetOptions, EffectOfEachOption) {
  const struct {
    std::vector<std::string> args;
    void (*change)(settings&);  // from the defaults to the expected settings
  } cases[] = {
      {{}, [](settings&) {}},
      {{"-b"}, [](settings& s) { s.bps = true; }},
      {{"--bp"}, [](settings& s) { s.bps = true; }},
      {{"-c"}, [](settings& s) { s.first_generation = true; }},
      {{"--orvane1"}, [](settings& s) { s.first_generation = true; }},
      {{"-d"}, [](settings& s) { s.distance = true; }},
      {{"--distance"}, [](settings& s) { s.distance = true; }},
      {{"--dist"}, [](settings& s) { s.distance = true; }},
      {{"-f", "in.txt"}, [](settings& s) { s.inputs = {"in.txt"}; }},
      {{"-fin.txt"}, [](settings& s) { s.inputs = {"in.txt"}; }},
      {{"--file", "in.txt"}, [](settings& s) { s.inputs = {"in.txt"}; }},
      {{"--file=in.txt"}, [](settings& s) { s.inputs = {"in.txt"}; }},
      {{"--fi=in.txt"}, [](settings& s) { s.inputs = {"in.txt"}; }},
      {{"-f", "a", "-f", "b"}, [](settings& s) { s.inputs = {"a", "b"}; }},
      {{"-l"}, [](settings& s) { s.circular = 0; }},
      {{"--lin"}, [](settings& s) { s.circular = 0; }},
      {{"-m", "5"}, [](settings& s) { s.maxalt = 5; }},
      {{"-m5"}, [](settings& s) { s.maxalt = 5; }},
      {{"--primxalt=5"}, [](settings& s) { s.maxalt = 5; }},
      {{"--primxalt", "5"}, [](settings& s) { s.maxalt = 5; }},
      {{"-m", "abc"}, [](settings& s) { s.maxalt = 0; }},
      {{"-m", "7x"}, [](settings& s) { s.maxalt = 7; }},
      {{"-o"}, [](settings& s) { s.breakpoint_alternatives = false; }},
      {{"--prin"}, [](settings& s) { s.breakpoint_alternatives = false; }},
      {{"-I", "2.5"}, [](settings& s) { s.wI = 2.5f; }},
      {{"--wI=0.5"}, [](settings& s) { s.wI = 0.5f; }},
      {{"-I", "abc"}, [](settings& s) { s.wI = 0.0f; }},
      {{"-I", "-3"}, [](settings& s) { s.wI = -3.0f; }},
      {{"-I", "1", "-I", "2"}, [](settings& s) { s.wI = 2.0f; }},
      {{"-T", "0.1"}, [](settings& s) { s.wT = 0.1f; }},
      {{"--wT", "3"}, [](settings& s) { s.wT = 3.0f; }},  // exact match, though also a prefix of --wTDRL
      {{"-N", "4"}, [](settings& s) { s.wiT = 4.0f; }},
      {{"--wiT=4"}, [](settings& s) { s.wiT = 4.0f; }},
      {{"-D", "1e-3"}, [](settings& s) { s.wTDRL = 1e-3f; }},
      {{"--wTD=7"}, [](settings& s) { s.wTDRL = 7.0f; }},
      {{"-dl", "-fx"}, [](settings& s) {
         // Short options may share a word: -dl is -d and -l, and in -fx the rest of the word is
         // the argument of -f.
         s.inputs = {"x"};
         s.circular = 0;
         s.distance = true;
       }},
      {{"-f", "x", "extra", "words"}, [](settings& s) { s.inputs = {"x", "extra", "words"}; }},
      {{"extra", "-f", "x", "more"}, [](settings& s) { s.inputs = {"extra", "x", "more"}; }},
      {{"-a", "-b", "-o", "-m", "3", "-l", "-d", "-f", "file", "-I", "2", "-T", "3", "-N", "4", "-D", "5"},
       [](settings& s) {
         // The -a of this row has no line here, because it clears expand_alternatives, which is
         // false by default. ChangesOnlyTheSettingsNamed shows its effect from a start where it is
         // true.
         s.inputs = {"file"};
         s.circular = 0;
         s.bps = true;
         s.breakpoint_alternatives = false;
         s.maxalt = 3;
         s.wI = 2.0f;
         s.wT = 3.0f;
         s.wiT = 4.0f;
         s.wTDRL = 5.0f;
         s.distance = true;
       }},
  };
  for (const auto& c : cases) {
    settings expected;
    c.change(expected);
    EXPECT_EQ(parse(c.args), expected) << joined(c.args);
  }
}

TEST(GetOptions, ChangesOnlyTheSettingsNamed) {
  // Five fields start away from their defaults, so a parser that first reset its target would fail
  // even with no words at all.
  settings start;
  start.inputs = {"keep"};
  start.circular = 0;
  start.expand_alternatives = true;
  start.maxalt = 9;
  start.wT = 4.0f;
  EXPECT_EQ(parse({}, start), start);
  settings expected = start;
  expected.expand_alternatives = false;
  EXPECT_EQ(parse({"-a"}, start), expected);
  EXPECT_EQ(parse({"--noalt"}, start), expected);
}

TEST(GetOptions, ErrorsEndWithStatusOne) {
  // The rows cover unknown options, missing arguments, a value given to a flag (--bp=1) and
  // prefixes that fit several options: --w could be --wI, --wT, --wiT or --wTDRL. In the last row
  // a valid -f does not save the run from the bare -I.
  const std::vector<std::vector<std::string>> bad = {
      {"-x"}, {"--foo"}, {"-m"}, {"-f"}, {"--file"}, {"--w", "1"}, {"--pri"}, {"--bp=1"}, {"-f", "x", "-I"},
  };
  for (const auto& args : bad) {
    int status = 0;
    std::string err;  // getopt_long writes its diagnostics to standard error itself
    // Passing err switches off the check in parse that the error text is empty; the text itself is
    // not compared here.
    parse(args, {}, &status, &err);
    EXPECT_EQ(status, 1) << joined(args);
  }
}

// An empty input name among others, and standard input named twice, would each be read as nothing.
// An empty name alone still means that no input is named (the usage text follows).
TEST(GetOptions, InputNamesThatCannotAllBeRead) {
  const std::string empty = "error: an input file name is empty (-f ''); name every input, or give - for standard input\n";
  const std::string twice = "error: standard input (-) is named as an input more than once; it can be read only once\n";
  const struct {
    std::vector<std::string> args;
    // A reference to one of the two strings above, which outlive the table.
    const std::string& err;
  } cases[] = {
      {{"-f", "a.txt", "-f", ""}, empty}, {{"-f", "", "a.txt"}, empty},   {{"--file=", "-"}, empty},
      {{"a.txt", "--", ""}, empty},       {{"-f", "-", "-f", "-"}, twice}, {{"-", "a.txt", "--file=-"}, twice},
  };
  for (const auto& c : cases) {
    int status = 0;
    std::string err;
    parse(c.args, {}, &status, &err);
    EXPECT_EQ(status, 1) << joined(c.args);
    EXPECT_EQ(err, c.err) << joined(c.args);
  }
  // No status is passed, so this also asserts that the run goes on: a lone empty name is dropped,
  // not refused.
  EXPECT_EQ(parse({"-f", ""}).inputs, std::vector<std::string>{});
  // Only standard input is limited to one mention; an ordinary file may be named twice and is kept
  // twice, in order.
  EXPECT_EQ(parse({"-f", "-", "-f", "a.txt", "a.txt"}).inputs, (std::vector<std::string>{"-", "a.txt", "a.txt"}));
}

// One pipe named twice, as - and /dev/stdin or as a FIFO's path, is refused before it is read.
TEST(InputFiles, OnePipeNamedTwice) {
  const ScratchDir d;
  const std::string fifo = d.path + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Makes standard input a pipe whose write end is closed, so a read would meet the end of input
  // at once and not wait.
  const auto from_pipe = [] {
    int p[2];
    if (pipe(p) != 0) _exit(126);
    dup2(p[0], 0);
    close(p[1]);
  };
  const RunResult stdin_twice = run_orvane2({"-d", "-f", "-", "-f", "/dev/stdin"}, from_pipe);
  EXPECT_EQ(stdin_twice.status, 1);
  EXPECT_EQ(stdin_twice.err, "error: the inputs '-' and '/dev/stdin' are one pipe, which can be read only once\n");
  const RunResult fifo_twice = run_orvane2({"-d", fifo, fifo});
  EXPECT_EQ(fifo_twice.status, 1);
  EXPECT_EQ(fifo_twice.err, "error: the inputs '" + fifo + "' and '" + fifo + "' are one pipe, which can be read only once\n");
  // the tree file is read after the gene orders: the same pipe would hold nothing more (a FIFO
  // without a writer would never open)
  const RunResult tree_stdin = run_orvane2({"-d", "-f", "-", "--tree", "/dev/stdin"}, from_pipe);
  EXPECT_EQ(tree_stdin.status, 1);
  EXPECT_EQ(tree_stdin.err, "error: the inputs '-' and '/dev/stdin' are one pipe, which can be read only once\n");
  const RunResult tree_fifo = run_orvane2({"-d", "-f", fifo, "--tree", fifo});
  EXPECT_EQ(tree_fifo.status, 1);
  EXPECT_EQ(tree_fifo.err, "error: the inputs '" + fifo + "' and '" + fifo + "' are one pipe, which can be read only once\n");
}

TEST(GetOptions, NegativeAlternativesAreRefused) {
  // The last value begins with a space: the sign must be found behind it, and the message must
  // quote the text unchanged. Text such as abc or 7x is not refused; EffectOfEachOption expects 0
  // and 7 for those.
  for (const std::string v : {"-1", "-7", " -2"}) {
    int status = 0;
    std::string err;
    parse({"-m", v}, {}, &status, &err);
    EXPECT_EQ(status, 1) << v;
    EXPECT_EQ(err, "error: -m (--primxalt) takes a non-negative whole number of alternatives, not '" + v + "'\n");
  }
}

// A weight's text that is not wholly a number keeps the value read from its start, and says so.
TEST(GetOptions, WeightNotWhollyANumberIsReadAsBeforeWithAWarning) {
  const std::string in = std::string(ORVANE2_TEST_DIR) + "/../../examples/metazoa.txt";
  // Each row pairs the odd spelling with a clean one of the value it should be read as. Reading
  // 0,5 stops at the comma and gives 0, so its output must equal that of -I 0. The last row is a
  // proper number and must bring no warning.
  const struct {
    std::vector<std::string> given, same_as;
    std::string warning;
  } cases[] = {
      {{"-I", "0,5"}, {"-I", "0"}, "warning: the weight -I (--wI) '0,5' is not wholly a number; it is read as 0\n"},
      {{"--wTDRL=2x"}, {"-D", "2"}, "warning: the weight -D (--wTDRL) '2x' is not wholly a number; it is read as 2\n"},
      {{"-N", "1.5"}, {"-N", "1.5"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> given{"-f", in, "-d"}, same{"-f", in, "-d"};
    given.insert(given.end(), c.given.begin(), c.given.end());
    same.insert(same.end(), c.same_as.begin(), c.same_as.end());
    const RunResult r = run_orvane2(given), ref = run_orvane2(same);
    EXPECT_EQ(r.status, 0) << joined(c.given);
    EXPECT_EQ(r.err, c.warning);
    EXPECT_EQ(r.out, ref.out) << joined(c.given);
  }
}

TEST(GetOptions, MethodConflict) {
  // The conflict must be found in either order, in long and short spelling, and within one bundled
  // word.
  const std::vector<std::vector<std::string>> both = {
      {"-c", "-b"}, {"-b", "-c"}, {"--orvane1", "--bp"}, {"-cb", "-f", "x"}};
  for (const auto& args : both) {
    int status = 0;
    std::string err;
    parse(args, {}, &status, &err);
    EXPECT_EQ(status, 1) << joined(args);
    EXPECT_EQ(err, "the options --orvane1 and --bp must not be set simultaneously\n") << joined(args);
  }
}

}  // namespace
