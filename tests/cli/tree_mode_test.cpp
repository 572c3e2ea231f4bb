// Tree mode on the command line: the branches in every output form, the tree outputs, the
// errors that end a run before anything is computed, and names of the inner nodes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/output_sink.h"
#include "driver/tree_mode.h"
#include "driver/tree_progress.h"
#include "gene_orders_fixture.h"
#include "run_binary.h"

namespace {

const std::string examples = std::string(ORVANE2_TEST_DIR) + "/../../examples/";
const std::string vertebrates = examples + "vertebrates.txt";
const std::string vertebrate_tree = examples + "vertebrates.nwk";

// Four gene orders on a tree held in the file itself, and one that is no leaf of it: a and b,
// c and d are sister pairs; d differs from the others by one transposition.
const std::string fixture =
    ">a, Group, One\ng1 g2 g3 g4 g5 g6 g7\n"
    ">b, Group, One\ng1 g2 g3 g4 g5 g6 g7\n"
    ">c, Group, Two\ng1 g2 g3 g4 g5 g6 g7\n"
    ">d, Group, Two\ng1 g4 g5 g2 g3 g6 g7\n"
    ">e, Other\ng1 -g3 -g2 g4 g5 g6 g7\n"
    "((a,b)X:0.5,(c,d)95)root;\n";

// The file's text without the support values, which measure the inference's alternatives.
std::string without_support(const std::string& text) {
  return std::regex_replace(text, std::regex(":support=([0-9.e+-]+|inf)"), ":support=S");
}

TEST(TreeMode, BranchesInTheFormatOfEachMode) {
  TempFile in(fixture);
  const std::vector<std::string> run = {"-f", in.path, "--tree", in.path};
  const RunResult scenarios = run_orvane2(run);
  EXPECT_EQ(scenarios.status, 0);
  EXPECT_EQ(scenarios.err, "note: 1 gene order is no leaf of the tree and is left out\n");
  EXPECT_EQ(scenarios.out,
            "root == X\nX == a\nX == b\nroot == N1\nN1 == c\nN1 --> d:\n"
            "g1 g2 g3 g4 g5 g6 g7\n"
            "scenario: alternative(\n\ttransposition(g2 g3 ,g4 g5 ,)\n,) complete=1\n"
            "g1 g4 g5 g2 g3 g6 g7\n");
  const RunResult distances = run_orvane2(run + std::vector<std::string>{"-d"});
  EXPECT_EQ(distances.out, "root\tX\t0\nX\ta\t0\nX\tb\t0\nroot\tN1\t0\nN1\tc\t0\nN1\td\t1\n");
  const RunResult table = run_orvane2(run + std::vector<std::string>{"--table", "-"});
  EXPECT_EQ(table.out,
            "source\ttarget\toperations\tweight\tinversions\ttranspositions\tinverse_transpositions\ttdrls\tdeletions\t"
            "insertions\n"
            "root\tX\t0\t0\t0\t0\t0\t0\t0\t0\nX\ta\t0\t0\t0\t0\t0\t0\t0\t0\nX\tb\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "root\tN1\t0\t0\t0\t0\t0\t0\t0\t0\nN1\tc\t0\t0\t0\t0\t0\t0\t0\t0\nN1\td\t1\t1\t0\t1\t0\t0\t0\t0\n");
  // the selection applies before the leaves are matched: no gene order is left out then
  const RunResult selected = run_orvane2(run + std::vector<std::string>{"-d", "--select", "a,b,c,d"});
  EXPECT_EQ(selected.out, distances.out);
  EXPECT_EQ(selected.err, "");
  // one picture per branch that needs operations
  ScratchDir dir;
  EXPECT_EQ(run_orvane2(run + std::vector<std::string>{"-d", "--svg", dir.path}).status, 0);
  EXPECT_NE(read_whole_file(dir.path + "/N1+d.svg").find("</svg>"), std::string::npos);
  EXPECT_EQ(run_program("/bin/sh", {"-c", "ls " + dir.path}).out, "N1+d.svg\n");
}

TEST(TreeMode, TreeOutputs) {
  TempFile in(fixture);
  ScratchDir dir;
  const std::string tree = dir.path + "/tree.nwk", events = dir.path + "/events.tsv",
                    ancestors = dir.path + "/ancestors.txt", picture = dir.path + "/tree.svg";
  const RunResult r = run_orvane2({"-d", "-f", in.path, "--tree", in.path, "--tree-out", tree, "--events", events,
                                   "--ancestors", ancestors, "--tree-svg", picture});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string zero = "[&&NHX:weight=0:ops=0:I=0:T=0:iT=0:TDRL=0:support=S]";
  EXPECT_EQ(without_support(read_whole_file(tree)),
            "((a:0" + zero + ",b:0" + zero + ")X:0" + zero + ",(c:0" + zero +
                ",d:1[&&NHX:weight=1:ops=1:I=0:T=1:iT=0:TDRL=0:support=S])N1:0" + zero + ")root" + zero + ";\n");
  // a leaf's support is 0; N1 has the order of a, b and c, one operation lighter than d's
  EXPECT_NE(read_whole_file(tree).find(",d:1[&&NHX:weight=1:ops=1:I=0:T=1:iT=0:TDRL=0:support=0]"), std::string::npos);
  EXPECT_EQ(read_whole_file(events),
            "parent\tchild\tindex\ttype\tgenes\tweight\tsupport\n"
            "N1\td\t1\ttransposition\tg2 g3, g4 g5\t1\t1\n");
  EXPECT_EQ(read_whole_file(ancestors),
            ">root\ng1 g2 g3 g4 g5 g6 g7\n>X\ng1 g2 g3 g4 g5 g6 g7\n>N1\ng1 g2 g3 g4 g5 g6 g7\n");
  const std::string svg = read_whole_file(picture);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_NE(svg.find("g2 g3"), std::string::npos);  // the branch's operation
}

// A tree of three branches at its top is taken as written, with a note, unless --root names an
// outgroup, which then hangs from the root.
TEST(TreeMode, UnrootedTreeAndOutgroup) {
  TempFile in(">a\ng1 g2 g3 g4\n>b\ng1 g3 g2 g4\n>c\ng1 g2 g3 g4\n>d\ng1 g2 -g3 g4\n");
  TempFile tree("(a,b,(c,d));");
  const RunResult written = run_orvane2({"-d", "-f", in.path, "--tree", tree.path});
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.err, "note: the tree " + tree.path +
                             " is unrooted (3 branches at its top) and is taken as rooted there; --root NAMES roots it "
                             "on an outgroup\n");
  const RunResult rooted = run_orvane2({"-d", "-f", in.path, "--tree", tree.path, "--root", "d"});
  EXPECT_EQ(rooted.status, 0);
  EXPECT_EQ(rooted.err, "");
  const std::string root = rooted.out.substr(0, rooted.out.find('\t'));
  EXPECT_NE(("\n" + rooted.out).find("\n" + root + "\td\t"), std::string::npos) << rooted.out;
}

// Every refused run ends with status 1 before anything is computed or written.
TEST(TreeMode, RefusedRuns) {
  TempFile in(fixture);
  TempFile twice(">a\ng1 g2 g3\n>b, one\ng1 g3 g2\n>b, two\ng1 g2 g3\n");
  TempFile bad_tree("((a,b),(c,d);\n");
  TempFile odd_leaves("((a,b,zz),(b,yy),b2,'');");
  ScratchDir dir;
  const std::string out = dir.path + "/out";
  struct refused {
    std::vector<std::string> args;
    std::string err;  // the whole message, or its start when it ends in "..."
  };
  const std::vector<refused> cases = {
      {{"-f", twice.path, "--tree", odd_leaves.path},
       "error: every leaf of the tree " + odd_leaves.path +
           " must name one gene order of the run: no gene order is named zz, yy, b2; several gene orders are named "
           "b; more than one leaf is named b; 1 leaf has no name\n"},
      {{"-f", in.path, "--tree", in.path, "--select", "a,b,c"},
       "error: every leaf of the tree " + in.path + " must name one gene order of the run: no gene order is named d\n"},
      {{"-f", in.path, "--tree", bad_tree.path}, "error: ..."},
      {{"-f", in.path, "--tree", in.path, "--root", "a,zz"}, "error: --root names no leaf of the tree: zz\n"},
      {{"-f", in.path, "--events", out}, "error: --ancestors needs --tree FILE, the tree whose branches it describes\n"},
      {{"-f", in.path, "--root", "a"}, "error: --root needs --tree FILE, the tree whose branches it describes\n"},
      // --r abbreviated --root before --report began alike, and still does
      {{"-f", in.path, "--r", "a"}, "error: --root needs --tree FILE, the tree whose branches it describes\n"},
      {{"-f", in.path, "--r=a"}, "error: --root needs --tree FILE, the tree whose branches it describes\n"},
      {{"-f", in.path, "--tree", in.path, "--orvane1"},
       "error: --tree infers ancestors with the weighted method's weights and cannot be combined with --orvane1\n"},
      {{"-f", in.path, "--tree", in.path, "--part", "1/2"},
       "error: --tree needs every branch of the tree and cannot be combined with --part\n"},
      {{"-f", in.path, "--tree", in.path, "--matrix", "-"},
       "error: --tree computes the branches of the tree, not every pair, and cannot be combined with --matrix\n"},
      {{"-f", in.path, "--tree", in.path, "--tree-out", "-"},
       "error: --tree-out takes a file name (standard output holds the branches)\n"},
      // the gene orders alone would leave the tree unread and its outputs unwritten
      {{"-f", in.path, "--tree", odd_leaves.path, "--gene-orders", "-"},
       "error: --gene-orders - writes the gene orders only and computes no branch, so it cannot be combined with "
       "--tree\n"},
  };
  for (const refused& c : cases) {
    const RunResult r = run_orvane2(c.args + std::vector<std::string>{"--ancestors", out});
    SCOPED_TRACE(c.err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    if (c.err.size() > 3 && c.err.compare(c.err.size() - 3, 3, "...") == 0) {
      EXPECT_EQ(r.err.rfind(c.err.substr(0, c.err.size() - 3), 0), 0u) << r.err;
    } else {
      EXPECT_EQ(r.err.substr(r.err.find("error:")), c.err);
    }
    EXPECT_EQ(access(out.c_str(), F_OK), -1);
  }
  // a malformed tree is reported with its file
  EXPECT_NE(run_orvane2({"-f", in.path, "--tree", bad_tree.path}).err.find(bad_tree.path), std::string::npos);
}

// A tree of one leaf (the lineage tree of one gene order) is written as Newick that --tree reads.
TEST(TreeMode, OneLeafTreeOutReadsBack) {
  TempFile in(">A, Group, One\ng1 g2 g3\n");
  ScratchDir dir;
  const std::string out = dir.path + "/one.nwk";
  const RunResult first = run_orvane2({"-d", "-f", in.path, "--tree", "taxonomy", "--tree-out", out});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(read_whole_file(out), "(A[&&NHX:weight=0:ops=0:I=0:T=0:iT=0:TDRL=0:support=0]);\n");
  const RunResult again = run_orvane2({"-d", "-f", in.path, "--tree", out});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "N1\tA\t0\n");
}

// The lines of the gene orders in `text` (a gene-order file) by name.
std::map<std::string, std::string> orders_by_name(const std::string& text) {
  gene_orders g;
  read_text(text, 1, g);
  std::map<std::string, std::string> by_name;
  for (std::size_t i = 0; i < g.genomes.size(); ++i) {
    std::ostringstream line;
    line << g.genomes[i];
    by_name[short_name(g.names[i])] = line.str();
  }
  return by_name;
}

// A circular order's text read from cox1 on its forward strand.
std::string from_cox1(const std::string& text) {
  std::vector<std::string> genes;
  std::istringstream in(text);
  for (std::string g; in >> g;) genes.push_back(g);
  const auto at = [&](const std::string& g) { return std::find(genes.begin(), genes.end(), g); };
  if (at("cox1") == genes.end()) {
    std::reverse(genes.begin(), genes.end());
    for (std::string& g : genes) g = g[0] == '-' ? g.substr(1) : "-" + g;
  }
  std::rotate(genes.begin(), at("cox1"), genes.end());
  std::string out;
  for (const std::string& g : genes) out += (out.empty() ? "" : " ") + g;
  return out;
}

// The ancestors file reads back to the gene orders the branches start from: a branch
// "P --> C:" shows P's order on its next line (as the scenario reads the circle), and
// "P == C" says P has C's order.
TEST(TreeMode, AncestorsReadBackToTheBranchesOrders) {
  ScratchDir dir;
  const std::string ancestors = dir.path + "/ancestors.txt";
  const RunResult r = run_orvane2({"-f", vertebrates, "--tree", vertebrate_tree, "--ancestors", ancestors});
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::string> order = orders_by_name(read_whole_file(ancestors));
  const std::size_t inner = order.size();
  EXPECT_EQ(inner, 11u);
  for (const auto& [name, line] : orders_by_name(read_whole_file(vertebrates))) order[name] = line;
  std::istringstream out(r.out);
  std::string line;
  std::size_t checked = 0;
  while (std::getline(out, line)) {
    const std::size_t same = line.find(" == "), arrow = line.find(" --> ");
    if (same != std::string::npos) {
      EXPECT_EQ(order.at(line.substr(0, same)), order.at(line.substr(same + 4))) << line;
      ++checked;
    } else if (arrow != std::string::npos) {
      std::string source;
      std::getline(out, source);
      EXPECT_EQ(order.at(line.substr(0, arrow)), from_cox1(source)) << line;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 12u + inner - 1);  // every branch
}

// The same bytes on every output for one and for two threads, on a tree and on the names'
// lineages, with content changes as well.
TEST(TreeMode, ThreadsWriteWhatOneThreadWrites) {
  for (const std::vector<std::string>& run :
       {std::vector<std::string>{"-f", vertebrates, "--tree", vertebrate_tree},
        std::vector<std::string>{"-f", examples + "metazoa.txt", "--tree", "taxonomy"},
        std::vector<std::string>{"-f", examples + "content-changes.txt", "--tree", "taxonomy"}}) {
    std::vector<std::string> files[2];
    std::string out[2];
    for (int t = 0; t < 2; ++t) {
      ScratchDir dir;
      const RunResult r =
          run_orvane2(run + std::vector<std::string>{"-t", t == 0 ? "1" : "2", "--table", dir.path + "/t",
                                                     "--tree-out", dir.path + "/n", "--events", dir.path + "/e",
                                                     "--ancestors", dir.path + "/a", "--tree-svg", dir.path + "/s"});
      ASSERT_EQ(r.status, 0) << r.err;
      out[t] = r.out;
      for (const char* f : {"/t", "/n", "/e", "/a", "/s"}) files[t].push_back(read_whole_file(dir.path + f));
    }
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(files[0], files[1]);
  }
}

// Biopython's Phylo reads the tree written: every node named, branch lengths the branches'
// operations as -d prints them, an NHX comment on every node.
TEST(TreeMode, TreeOutReadsInBiopython) {
  const RunResult probe = run_program("/usr/bin/python3", {"-c", "import Bio.Phylo"});
  if (probe.status != 0) GTEST_SKIP() << "Biopython is not installed for /usr/bin/python3";
  ScratchDir dir;
  const std::string tree = dir.path + "/tree.nwk";
  const RunResult r = run_orvane2({"-d", "-f", vertebrates, "--tree", vertebrate_tree, "--tree-out", tree});
  ASSERT_EQ(r.status, 0) << r.err;
  const RunResult py = run_program(
      "/usr/bin/python3",
      {"-c",
       "import sys\nfrom Bio import Phylo\nt = Phylo.read(sys.argv[1], 'newick')\n"
       "for c in t.find_clades(order='preorder'):\n"
       "    assert c.comment.startswith('&&NHX:weight='), c.comment\n"
       "    if c is not t.root:\n"
       "        p = t.get_path(c)\n"
       "        parent = p[-2].name if len(p) > 1 else t.root.name\n"
       "        print(parent, c.name, int(c.branch_length), sep='\\t')\n",
       tree});
  EXPECT_EQ(py.status, 0) << py.err;
  EXPECT_EQ(py.out, r.out);
}

// Inner labels name their node when usable; others get N1, N2, ... in pre-order, skipping
// names taken.
TEST(TreeMode, InnerNodeNames) {
  struct name_case {
    std::vector<std::string> labels;  // pre-order of ((l1,l2)i1,(l3,l4)i2)r
    std::vector<std::string> names;
  };
  const std::vector<name_case> cases = {
      {{"", "", "a", "b", "", "c", "d"}, {"N1", "N2", "a", "b", "N3", "c", "d"}},
      {{"Top", "0.95", "a", "b", "98", "c", "d"}, {"Top", "N1", "a", "b", "N2", "c", "d"}},
      {{"", "N1", "a", "b", "X", "N2", "d"}, {"N3", "N1", "a", "b", "X", "N2", "d"}},
      {{"a", "Twice", "a", "b", "Twice", "c", "d"}, {"N1", "N2", "a", "b", "N3", "c", "d"}},
      {{"x,y", " pad", "a", "b", "tab\there", "c", "d"}, {"N1", "N2", "a", "b", "N3", "c", "d"}},
      // SH-aLRT/UFBoot pairs are support values too
      {{"95.3/100", "80/97/0.99", "a", "b", "2/x", "c", "d"}, {"N1", "N2", "a", "b", "2/x", "c", "d"}},
  };
  phylo_tree tree;
  tree.parent = {-1, 0, 1, 1, 0, 4, 4};
  tree.children = {{1, 4}, {2, 3}, {}, {}, {5, 6}, {}, {}};
  tree.length.assign(7, NAN);
  for (const name_case& c : cases) {
    tree.label = c.labels;
    EXPECT_EQ(node_names(tree), c.names) << c.labels[0] << " " << c.labels[1];
  }
}

// The search's estimate, from the times of real runs: the first round (the first candidates
// with it) 3.8 s of 5.7 s in all; later rounds of 0.6 to 0.1 s.
TEST(TreeMode, SearchEstimateFollowsTheRounds) {
  EXPECT_LT(search_seconds_left(2.0, -1, 0), 0);
  EXPECT_DOUBLE_EQ(search_seconds_left(3.8, 3.8, 3.8), 2.5 * 3.8 - 3.8);
  EXPECT_DOUBLE_EQ(search_seconds_left(4.4, 3.8, 0.6), 3 * 0.6);
  EXPECT_DOUBLE_EQ(search_seconds_left(5.0, 3.8, 0.35), 3 * 0.35);
  // a search longer than foreseen still has at least one more round to go
  EXPECT_DOUBLE_EQ(search_seconds_left(20.0, 3.8, 0.5), 0.5);
}

// Runs orvane2 with standard error on a pseudo-terminal; standard output is what it wrote there.
RunResult run_on_terminal(const std::vector<std::string>& args) {
  const char* script =
      "import os, pty, subprocess, sys\n"
      "m, s = pty.openpty()\n"
      "p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=s)\n"
      "os.close(s)\n"
      "out = b''\n"
      "while True:\n"
      "    try:\n"
      "        d = os.read(m, 4096)\n"
      "    except OSError:\n"
      "        break\n"
      "    if not d:\n"
      "        break\n"
      "    out += d\n"
      "sys.stdout.write(out.decode())\n"
      "sys.exit(p.wait())\n";
  return run_program("/usr/bin/python3", std::vector<std::string>{"-c", script, ORVANE2_BINARY} + args);
}

// On a terminal the search shows its stages and rounds, then removes its line; elsewhere
// nothing (the other tests compare standard error whole).
TEST(TreeMode, ProgressOnATerminal) {
  if (run_program("/usr/bin/python3", {"-c", "import pty"}).status != 0) GTEST_SKIP() << "no python3 pty";
  const RunResult r = run_on_terminal({"-f", examples + "metazoa.txt", "--tree", "taxonomy", "-d"});
  EXPECT_EQ(r.status, 0);
  for (const char* line : {"\rtree mode: ancestors, first candidates, 0 s", "\rtree mode: ancestors, round 1 done, ",
                           " rounds, weighing the branches, ", "\rtree mode: support values, "})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << " in " << r.out;
  EXPECT_NE(r.out.find("\r" + std::string(79, ' ') + "\r"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("tree mode:", r.out.rfind(std::string(79, ' '))), std::string::npos) << r.out;
  // the further trees of the file, for the events' shares, after the first tree's search
  const std::string tree = read_whole_file(examples + "vertebrates.nwk");
  TempFile trees(tree + tree + tree);
  ScratchDir dir;
  const RunResult more = run_on_terminal(
      {"-f", examples + "vertebrates.txt", "--tree", trees.path, "-d", "--events", dir.path + "/events.tsv"});
  EXPECT_EQ(more.status, 0);
  const std::size_t start = more.out.find("\rtree mode: the further trees, 0 of 2 done, ");
  const std::size_t end = more.out.find("\rtree mode: the further trees, 2 of 2 done, ");
  EXPECT_TRUE(start != std::string::npos && end != std::string::npos && start > more.out.find("support values, ") &&
              end > start)
      << more.out;
  EXPECT_EQ(more.out.find("tree mode:", more.out.rfind(std::string(79, ' '))), std::string::npos) << more.out;
}

// The pair run's estimate uses the rate of the latest part of the run, and none before 1% of
// the pairs and 3 seconds.
TEST(PairProgress, EstimateFromTheRecentRate) {
  struct estimate_case {
    std::uint64_t done, total;
    double elapsed;
    std::uint64_t recent_pairs;
    double recent_seconds, left;
  };
  const std::vector<estimate_case> cases = {
      {2048, 2260512, 2.4, 2048, 2.4, -1},         // slow first rows: no estimate yet
      {20000, 2260512, 2.9, 20000, 2.9, -1},       // under 3 s
      {100, 1000, 10, 10, 5, 450},                 // slowed down: the recent rate
      {500000, 1000000, 10, 400000, 4, 5},         // sped up: the recent rate
      {1000, 1000, 10, 100, 3, 0},
  };
  for (const estimate_case& c : cases)
    EXPECT_DOUBLE_EQ(pairs_seconds_left(c.done, c.total, c.elapsed, c.recent_pairs, c.recent_seconds), c.left)
        << c.done << " of " << c.total;
}


// Real GenBank records whose lineages start at different levels ("cellular organisms; ...",
// "Metazoa; Eumetazoa; ...", "Eumetazoa; ..." beside "Eukaryota; Metazoa; ..."): the 21 flatworms
// of one batch as deposited, one of them given the longest lineage, with a human, a fish and a
// sea star whose lineage is cut to taxa nobody else names.
TEST(TreeMode, TaxonomyOfMixedLineages) {
  const std::string data = std::string(ORVANE2_TEST_DIR) + "/../reader/data/annotations/";
  std::string flatworms = read_whole_file(data + "PhyloSuite_21_flatworms_mtDNA.gb");
  // the file has CRLF line ends
  const std::size_t crenobia = flatworms.find("Eukaryota; Metazoa;", flatworms.find("ORGANISM  Crenobia alpina"));
  ASSERT_NE(crenobia, std::string::npos);
  flatworms.replace(crenobia, 19,
                    "cellular organisms; Eukaryota; Opisthokonta; Metazoa; Eumetazoa;\r\n"
                    "            Bilateria; Protostomia; Spiralia; Lophotrochozoa;");
  std::string sea_star = read_whole_file(data + "NC_007789.gb");
  const std::string lineage = "Eukaryota; Metazoa; Echinodermata;";
  ASSERT_NE(sea_star.find(lineage), std::string::npos);
  sea_star.replace(sea_star.find(lineage), lineage.size(), "Echinodermata;");
  TempFile in(flatworms + read_whole_file(data + "NC_012920.gb") + read_whole_file(data + "NC_002333.gb") + sea_star);
  TempFile tree_out("");
  const RunResult r = run_orvane2({"-f", in.path, "--common-genes", "--tree", "taxonomy", "--tree-out", tree_out.path, "-d"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("\nwarning: 1 gene order shares no taxon of its lineage with the others and hangs at the root of "
                       "the tree of the lineages: Acanthaster_brevispinus_NC_007789\n"),
            std::string::npos)
      << r.err;
  const phylo_tree t = parse_newick(read_whole_file(tree_out.path), tree_out.path);
  int phylum = -1;
  for (std::size_t v = 0; v < t.size(); ++v)
    if (t.label[v] == "Platyhelminthes") phylum = static_cast<int>(v);
  ASSERT_GE(phylum, 0);
  unsigned flatworm_leaves = 0;
  for (std::size_t v = 0; v < t.size(); ++v) {
    if (!t.is_leaf(static_cast<int>(v))) continue;
    int a = static_cast<int>(v);
    while (a > 0 && a != phylum) a = t.parent[static_cast<std::size_t>(a)];
    const bool flatworm = t.label[v].rfind("Homo_", 0) != 0 && t.label[v].rfind("Danio_", 0) != 0 &&
                          t.label[v].rfind("Acanthaster_", 0) != 0;
    EXPECT_EQ(a == phylum, flatworm) << t.label[v];
    flatworm_leaves += flatworm;
    if (t.label[v].rfind("Acanthaster_", 0) == 0) {
      EXPECT_EQ(t.parent[v], 0);
    }
  }
  EXPECT_EQ(flatworm_leaves, 21u);
}

}  // namespace
