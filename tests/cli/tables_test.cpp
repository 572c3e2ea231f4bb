// The distance matrix and the per-pair table: hand-checked small files, errors, slices, real
// data checked against the scenario text, and a neighbour-joining tree built from the matrix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory, removed with everything in it.
struct TempDir {
  fs::path path;
  // mkdtemp overwrites the six X in place, so the template has to be a writable array and not a
  // string literal. The returned name is copied into path before the array goes out of scope.
  TempDir() {
    char name[] = "/tmp/orvane2_tables_XXXXXX";
    path = mkdtemp(name);
  }
  // Runs as well when an ASSERT returns early from a test, so a failed test leaves no directory in
  // /tmp.
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
  // Names only, without the directory. They are sorted because a directory_iterator gives no fixed
  // order and the tests compare the whole list.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The first list is taken by value, so a caller can extend the same base arguments several times
// without changing them.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Empty parts inside the text are kept, but a separator at its end adds none: "a\nb\n" gives two
// lines, "a\n\nb" gives three, and "" gives none. The line counts asserted below rely on this.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

// The tests address these ten columns by position: 0 and 1 are the names, 2 the operations, 3 the
// weight, 4 to 7 the four rearrangement types, 8 and 9 the deletions and insertions.
const std::string header =
    "source\ttarget\toperations\tweight\tinversions\ttranspositions\tinverse_transpositions\ttdrls\tdeletions\t"
    "insertions\n";

// Six genes; names with blanks; "A again" equals "A one".
const char* const small_orders =
    ">A one, Chordata\na b c d e f\n>B two\na -b c d e f\n>C\na c b d e f\n>A again\na b c d e f\n"
    ">D\na e -c -d b f\n";

// Two gene orders whose distances differ by direction: 2 one way, 3 the other.
const char* const asymmetric_orders = ">P4, generated\ng5 -g1 -g3 -g4 -g2 -g6\n>P8\ng1 -g6 -g3 -g2 g5 -g4\n";

// Each case is run four ways: without table options, with both files on two threads, with the
// table on standard output, and with the matrix on standard output for one and two threads. All
// must agree with the same hand-made strings.
TEST(Tables, HandCheckedMatrixAndTable) {
  struct hand_case {
    const char* orders;
    std::vector<std::string> options;
    std::string table;
    std::string matrix;
  };
  // The table lists every ordered pair and keeps blanks in names; the matrix is symmetric and
  // writes them as underscores. It averages operations, not weights: P4 and P8 need 2 and 3,
  // giving 2.5, while their weights are 1.5 + 0.1 = 1.6 and 2 * 0.5 + 1.5 = 2.5, whose mean would
  // be 2.05.
  const std::vector<hand_case> cases = {
      {small_orders,
       {},
       header + "A one\tB two\t1\t1\t1\t0\t0\t0\t0\t0\n" + "A one\tC\t1\t1\t0\t1\t0\t0\t0\t0\n" +
           "A one\tA again\t0\t0\t0\t0\t0\t0\t0\t0\n" + "A one\tD\t3\t3\t1\t1\t1\t0\t0\t0\n" +
           "B two\tA one\t1\t1\t1\t0\t0\t0\t0\t0\n" + "B two\tC\t1\t1\t0\t0\t1\t0\t0\t0\n" +
           "B two\tA again\t1\t1\t1\t0\t0\t0\t0\t0\n" + "B two\tD\t2\t2\t0\t1\t1\t0\t0\t0\n" +
           "C\tA one\t1\t1\t0\t1\t0\t0\t0\t0\n" + "C\tB two\t1\t1\t0\t0\t1\t0\t0\t0\n" +
           "C\tA again\t1\t1\t0\t1\t0\t0\t0\t0\n" + "C\tD\t3\t3\t1\t1\t1\t0\t0\t0\n" +
           "A again\tA one\t0\t0\t0\t0\t0\t0\t0\t0\n" + "A again\tB two\t1\t1\t1\t0\t0\t0\t0\t0\n" +
           "A again\tC\t1\t1\t0\t1\t0\t0\t0\t0\n" + "A again\tD\t3\t3\t1\t1\t1\t0\t0\t0\n" +
           "D\tA one\t3\t3\t1\t1\t1\t0\t0\t0\n" + "D\tB two\t2\t2\t0\t1\t1\t0\t0\t0\n" +
           "D\tC\t3\t3\t1\t1\t1\t0\t0\t0\n" + "D\tA again\t3\t3\t1\t1\t1\t0\t0\t0\n",
       "5\n"
       "A_one 0 1 1 0 3\n"
       "B_two 1 0 1 1 2\n"
       "C 1 1 0 1 3\n"
       "A_again 0 1 1 0 3\n"
       "D 3 2 3 3 0\n"},
      // P4 -> P8: inverse transposition and TDRL; P8 -> P4: inverse transposition and two
      // transpositions; weights summed per pair
      {asymmetric_orders,
       {"-I", "2", "-T", "0.5", "-N", "1.5", "-D", "0.1"},
       header + "P4\tP8\t2\t1.6\t0\t0\t1\t1\t0\t0\n" + "P8\tP4\t3\t2.5\t0\t2\t1\t0\t0\t0\n",
       "2\nP4 0 2.5\nP8 2.5 0\n"},
      // deletions and insertions of the first-generation method; no weight
      {">X\na b c d\n>Y\na -c e\n",
       {"-c"},
       header + "X\tY\t4\tNA\t1\t0\t0\t0\t2\t1\n" + "Y\tX\t4\tNA\t1\t0\t0\t0\t1\t2\n",
       "2\nX 0 4\nY 4 0\n"},
      // gene orders without genes need no operation
      {">E1\n>E2\n", {}, header + "E1\tE2\t0\t0\t0\t0\t0\t0\t0\t0\n" + "E2\tE1\t0\t0\t0\t0\t0\t0\t0\t0\n",
       "2\nE1 0 0\nE2 0 0\n"},
      {">only\na b c\n", {}, header, "1\nonly 0\n"},
  };
  for (const auto& c : cases) {
    TempFile in(c.orders);
    // A new directory for each case, so that the listing below shows what this case's run wrote
    // and nothing from the one before.
    TempDir dir;
    const std::vector<std::string> base = plus({"-f", in.path}, c.options);
    // The reference for standard output: the run that also writes both files must print exactly
    // this.
    const RunResult plain = run_orvane2(base);
    ASSERT_EQ(plain.status, 0) << plain.err;

    // to files: the per-pair output is written as without them
    const RunResult files =
        run_orvane2(plus(base, {"--matrix", dir.file("m.phy"), "--table", dir.file("t.tsv"), "-t", "2"}));
    EXPECT_EQ(files.status, 0) << files.err;
    EXPECT_EQ(files.out, plain.out);
    EXPECT_EQ(read_whole_file(dir.file("t.tsv")), c.table) << c.orders;
    EXPECT_EQ(read_whole_file(dir.file("m.phy")), c.matrix) << c.orders;
    // Exactly the two requested files: a leftover temporary file beside them would fail here.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"m.phy", "t.tsv"}));

    // to standard output: only that table
    const RunResult table = run_orvane2(plus(base, {"--table", "-"}));
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out, c.table);
    for (const char* threads : {"1", "2"}) {
      const RunResult matrix = run_orvane2(plus(base, {"--matrix", "-", "-t", threads}));
      EXPECT_EQ(matrix.status, 0) << matrix.err;
      EXPECT_EQ(matrix.out, c.matrix) << c.orders;
    }
  }
}

// In the strict form the name takes ten characters, cut or padded with blanks, and a blank
// separates it from the first value. "Mus" is therefore followed by seven blanks of padding and
// the separator.
TEST(Tables, StrictNamesFillPhylipsTenCharacterField) {
  TempFile in(">Homo sapiens J01415, Chordata\na b c\n>Mus\na -b c\n");
  const RunResult r = run_orvane2({"-f", in.path, "--matrix", "-", "--phylip-strict"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2\nHomo_sapie 0 1\nMus        1 0\n");
  // names that coincide when cut get numbered ids, which no other name has
  TempFile cut(">Ornithodoros moubata\na b c\n>Ornithodoros porcinus\na -b c\n>Ornithodo1\na b c\n>Mus\na b -c\n");
  // Both Ornithodoros names cut to "Ornithodor", so each keeps nine characters and gets a digit.
  // The third order is already called Ornithodo1, so numbering goes on to 2 and 3, and that order
  // keeps its name.
  const RunResult ids = run_orvane2({"-f", cut.path, "-d", "--matrix", "-", "--phylip-strict"});
  EXPECT_EQ(ids.status, 0) << ids.err;
  EXPECT_EQ(ids.out,
            "4\nOrnithodo2 0 1 0 1\nOrnithodo3 1 0 1 2\nOrnithodo1 0 1 0 1\nMus        1 2 1 0\n");
}

TEST(Tables, FailuresLeaveNoTableBehind) {
  // The names "a b" and "a_b" differ in the input but become the same once blanks turn into
  // underscores.
  TempFile colliding(">a b\na b c\n>x\na c b\n>a_b\na b c\n");
  TempFile unnamed(">x\na b c\n>\na c b\n");
  TempFile differing(">x\na b c\n>y\na b d\n");
  TempFile empty_order(">x\na b c\n>e\n");
  TempFile fine(small_orders);
  // Shared by all cases and expected to be empty after each one, so a file left by a failing run
  // is noticed at once.
  TempDir dir;
  const std::string m = dir.file("m.phy"), t = dir.file("t.tsv");
  struct failing {
    std::vector<std::string> args;
    std::string message;  // a part of standard error
  };
  // The cases cover names, contradictory options, paths that cannot be written and failures during
  // the computation. With missing/m.phy the table's own path is fine, yet the table must not stay
  // behind when the matrix cannot be written.
  const std::vector<failing> cases = {
      {{"-f", colliding.path, "--matrix", m}, "'a_b': 'a b' 'a_b'"},
      {{"-f", unnamed.path, "--matrix", m}, "gene order 2 of the file has an empty name"},
      {{"-f", fine.path, "--matrix", "-", "--table", "-"}, "cannot both write to standard output"},
      {{"-f", fine.path, "--matrix", m, "--table", m}, "different files"},
      {{"-f", fine.path, "--matrix", m, "--part", "1/2"}, "cannot be combined with --part"},
      {{"-f", fine.path, "--table="}, "--table takes a file name"},
      {{"-f", fine.path, "--table", t, "--matrix", dir.file("missing/m.phy")},
       "cannot write the distance matrix to '" + dir.file("missing/m.phy") + "': No such file or directory"},
      {{"-f", fine.path, "--table", dir.path.string()}, "cannot write the table to '" + dir.path.string() + "': it is a directory"},
      // failures while computing: the weighted method on differing gene content, with and
      // without threads, and the first-generation method on an empty gene order (refused before
      // any pair)
      {{"-f", differing.path, "--matrix", m, "--table", t}, "do not hold the same genes"},
      {{"-f", differing.path, "--matrix", m, "-t", "2"}, "do not hold the same genes"},
      {{"-f", differing.path, "--table", t, "-t", "2", "-d"}, "do not hold the same genes"},
      {{"-f", empty_order.path, "-c", "--matrix", "-", "--table", t}, "needs at least two genes in every gene order"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_orvane2(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{}) << c.message;
  }
  // errors found before computing: no pair was written
  EXPECT_EQ(run_orvane2({"-f", colliding.path, "--matrix", m}).out, "");
}

// Five gene orders make 20 ordered pairs, so 25 parts leave some slices without a pair. For the
// pieces to join into the whole table, the header may appear only once, ahead of the first row.
TEST(Tables, TableSlicesConcatenateToTheWholeTable) {
  TempFile in(small_orders);
  TempDir dir;
  const RunResult whole = run_orvane2({"-f", in.path, "--table", "-"});
  ASSERT_EQ(whole.status, 0);
  for (int parts : {2, 3, 7, 25}) {
    std::string joined;
    for (int k = 1; k <= parts; ++k) {
      const std::string part = std::to_string(k) + "/" + std::to_string(parts);
      // The names repeat for each number of parts, so a run has to replace the file of an earlier
      // round; appending to it would break the comparison.
      const std::string file = dir.file("part" + std::to_string(k));
      // The slices run with -d and two threads while the whole table was made without either:
      // neither option may change the table.
      const RunResult r = run_orvane2({"-f", in.path, "-d", "--table", file, "--part", part, "-t", "2"});
      EXPECT_EQ(r.status, 0) << r.err;
      joined += read_whole_file(file);
    }
    EXPECT_EQ(joined, whole.out) << parts << " parts";
  }
}

TEST(Tables, VersionIsTheProjectVersion) {
  const RunResult r = run_orvane2({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::regex_match(r.out, std::regex("orvane2 [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
}

// The first `count` gene orders of the shipped 400 real metazoan gene orders; with
// `distinct_prefixes` only those whose names differ in their first 10 characters.
std::string real_orders(std::size_t count, bool distinct_prefixes) {
  std::istringstream in(read_whole_file(std::string(ORVANE2_TEST_DIR) + "/../../bench/data/metazoa400.txt"));
  std::string line, out;
  std::map<std::string, bool> prefixes;
  std::size_t taken = 0;
  // The decision made at a name line also holds for the gene lines after it, up to the next name.
  bool keep = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '>') {
      // The order of the tests matters: a prefix is recorded only while orders are still wanted.
      // emplace reports false for a prefix already present, so the first order with it wins and
      // later ones are skipped without counting towards `count`.
      keep = taken < count && (!distinct_prefixes || prefixes.emplace(line.substr(1, 10), true).second);
      taken += keep ? 1 : 0;
    }
    if (keep) out += line + "\n";
  }
  return out;
}

// Operations per printed type in the scenario text of a weighted pair (one member per line).
std::vector<unsigned> counted_in_text(const std::string& scenario) {
  // The anchor lets only tabs and commas come before the type, so "inverse transposition(" is not
  // also counted as a transposition. A line adds one operation at most.
  static const std::regex op(R"(^[\t,]*(inversion|transposition|inverse transposition|tdrl)\()");
  std::vector<unsigned> counts(4, 0);
  // Same order as table columns 4 to 7, since the position found here becomes the index of the
  // count. The pattern matches just these four names, so the search always succeeds.
  const std::vector<std::string> types = {"inversion", "transposition", "inverse transposition", "tdrl"};
  for (const auto& line : split(scenario, '\n')) {
    std::smatch m;
    if (!std::regex_search(line, m, op)) continue;
    counts[std::find(types.begin(), types.end(), m[1].str()) - types.begin()]++;
  }
  return counts;
}

// One run writes scenarios, table and matrix together; a second prints the distances. The
// operation counts are then compared across all four, so a disagreement between two outputs shows
// up on real data without hand-made expected values.
TEST(Tables, RealDataTableAgreesWithScenariosDistancesAndMatrix) {
  TempFile in(real_orders(40, false));
  TempDir dir;
  const std::string t = dir.file("t.tsv"), m = dir.file("m.phy");
  const RunResult normal = run_orvane2({"-f", in.path, "--table", t, "--matrix", m, "-t", "2"});
  ASSERT_EQ(normal.status, 0) << normal.err;
  const RunResult dist = run_orvane2({"-f", in.path, "-d"});
  ASSERT_EQ(dist.status, 0);

  // scenario text of every pair, in pair order ("==" pairs have none)
  std::vector<std::string> scenarios;
  for (const auto& line : split(normal.out, '\n')) {
    if (line.find(" --> ") != std::string::npos || line.find(" == ") != std::string::npos) {
      // A pair line opens a new entry and the lines after it are added to that entry. A "==" pair
      // keeps an empty text, which counts as zero operations, so index p means the same pair in
      // all the lists.
      scenarios.emplace_back();
    } else {
      scenarios.back() += line + "\n";
    }
  }
  const std::vector<std::string> rows = split(read_whole_file(t), '\n');
  const std::vector<std::string> distances = split(dist.out, '\n');
  // 40 orders give 40 * 39 = 1560 ordered pairs, and the table has a header on top. These are
  // assertions because the loop below indexes all three lists with the same p.
  ASSERT_EQ(rows.size(), 1 + 40 * 39u);
  ASSERT_EQ(scenarios.size(), 40 * 39u);
  ASSERT_EQ(distances.size(), 40 * 39u);
  std::map<std::pair<std::string, std::string>, unsigned> ops;
  unsigned differing_directions_seen = 0;
  for (std::size_t p = 0; p < scenarios.size(); ++p) {
    const std::vector<std::string> f = split(rows[p + 1], '\t');
    const std::vector<std::string> d = split(distances[p], '\t');
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(f[0] + "\t" + f[1], d[0] + "\t" + d[1]);
    EXPECT_EQ(f[2], d[2]) << rows[p + 1];
    const std::vector<unsigned> text = counted_in_text(scenarios[p]);
    EXPECT_EQ((std::vector<std::string>{f[4], f[5], f[6], f[7]}),
              (std::vector<std::string>{std::to_string(text[0]), std::to_string(text[1]), std::to_string(text[2]),
                                        std::to_string(text[3])}))
        << rows[p + 1] << "\n" << scenarios[p];
    // The weighted method needs the same genes on both sides, so both indel columns must read 0.
    EXPECT_EQ(f[8] + f[9], "00");
    EXPECT_EQ(std::stoul(f[2]), text[0] + text[1] + text[2] + text[3]);
    EXPECT_EQ(std::stof(f[3]), static_cast<float>(std::stoul(f[2])));  // unit weights
    // Keyed by direction, source first, because the two directions of a pair can need different
    // numbers of operations.
    ops[{f[0], f[1]}] = static_cast<unsigned>(std::stoul(f[2]));
  }

  // the matrix: mean of both directions of the table, in file order
  const std::vector<std::string> lines = split(read_whole_file(m), '\n');
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[0], "40");
  std::vector<std::string> names;
  for (std::size_t i = 1; i < lines.size(); ++i) names.push_back(split(lines[i], ' ')[0]);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::string> v = split(lines[i + 1], ' ');
    // The name and 40 values. Splitting at blanks works because a name in the matrix holds none.
    ASSERT_EQ(v.size(), 41u);
    for (std::size_t j = 0; j < names.size(); ++j) {
      // A pair absent from the map would count as 0, so the names must read the same in the table
      // and the matrix.
      const unsigned sum = i == j ? 0 : ops[{names[i], names[j]}] + ops[{names[j], names[i]}];
      if (i != j && ops[{names[i], names[j]}] != ops[{names[j], names[i]}]) ++differing_directions_seen;
      // The mean is built as text from whole numbers: 2 and 3 operations sum to 5 and give "2"
      // plus ".5", while a sum of 4 gives "2" without a decimal part.
      EXPECT_EQ(v[j + 1], std::to_string(sum / 2) + (sum % 2 != 0 ? ".5" : "")) << names[i] << " " << names[j];
    }
  }
  // Ensures the data hold at least one pair whose directions differ; otherwise a matrix that used
  // one direction alone would pass too.
  EXPECT_GT(differing_directions_seen, 0u);

  // the matrix alone is computed once per pair of distinct gene orders, with the same values
  const RunResult alone = run_orvane2({"-f", in.path, "--matrix", "-", "-t", "2"});
  EXPECT_EQ(alone.out, read_whole_file(m));
}

// Covers what the weighted test cannot: a weight of NA and operation counts that include deletions
// and insertions.
TEST(Tables, FirstGenerationTableAgreesWithDistances) {
  TempFile in(read_whole_file(std::string(ORVANE2_TEST_DIR) + "/../../examples/gene-loss.txt"));
  const RunResult table = run_orvane2({"-f", in.path, "-c", "--table", "-", "-t", "2"});
  const RunResult dist = run_orvane2({"-f", in.path, "-c", "-d"});
  ASSERT_EQ(table.status, 0);
  const std::vector<std::string> rows = split(table.out, '\n'), d = split(dist.out, '\n');
  ASSERT_EQ(rows.size(), d.size() + 1);
  unsigned indels = 0;
  for (std::size_t p = 0; p < d.size(); ++p) {
    const std::vector<std::string> f = split(rows[p + 1], '\t');
    EXPECT_EQ(f[0] + "\t" + f[1] + "\t" + f[2], d[p]);
    EXPECT_EQ(f[3], "NA");
    unsigned sum = 0;
    // Columns 4 to 9 must add up to the operations, as in the small case above, where 1 inversion,
    // 2 deletions and 1 insertion make 4.
    for (std::size_t k = 4; k < 10; ++k) sum += static_cast<unsigned>(std::stoul(f[k]));
    EXPECT_EQ(std::to_string(sum), f[2]);
    indels += static_cast<unsigned>(std::stoul(f[8]) + std::stoul(f[9]));
  }
  // Without at least one deletion or insertion in the data, the last two columns would have been
  // checked on zeros only.
  EXPECT_GT(indels, 0u);
}

// The tree builder of the system's PHYLIP package reads the strict matrix and names every
// gene order in its tree.
TEST(Tables, NeighbourJoiningTreeFromTheStrictMatrix) {
  const std::string neighbor = "/usr/lib/phylip/bin/neighbor";
  ASSERT_TRUE(fs::exists(neighbor)) << "the Debian package phylip is missing: bash scripts/install-deps.sh test";
  TempFile in(real_orders(30, true));
  TempDir dir;
  // The matrix is called "infile" because PHYLIP programs read that name from their working
  // directory by default.
  const RunResult r = run_orvane2({"-f", in.path, "-d", "--matrix", dir.file("infile"), "--phylip-strict", "-t", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The program runs inside the fresh directory, where no earlier result makes it ask about
  // overwriting. "Y" accepts the settings of its menu, and its output goes to a log that is shown
  // if it fails.
  const std::string command = "cd '" + dir.path.string() + "' && printf 'Y\\n' | " + neighbor + " > log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_whole_file(dir.file("log"));
  const std::string tree = read_whole_file(dir.file("outtree"));
  ASSERT_FALSE(tree.empty());
  std::string leaves;
  // The tree may be broken over several lines, so line ends become blanks and the search below
  // runs over one line.
  for (char ch : tree) leaves += (ch == '\n') ? ' ' : ch;
  const std::vector<std::string> lines = split(read_whole_file(dir.file("infile")), '\n');
  ASSERT_EQ(lines.size(), 31u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string name = lines[i].substr(0, 10);
    // Removes the padding of the ten-character field, which would otherwise stand between the name
    // and the colon searched for.
    name.erase(name.find_last_not_of(' ') + 1);
    // a leaf is written as its name followed by its branch length
    EXPECT_NE(leaves.find(name + ":"), std::string::npos) << name << "\n" << tree;
  }
}

}  // namespace
