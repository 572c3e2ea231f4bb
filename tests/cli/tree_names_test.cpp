// Names on their way out and back in: the distance matrix through the field's tree builders to
// --tree, --select by the matrix's names and PHYLIP ids, the tree output read by Biopython, ETE
// and ape, and tree files from standard input, compressed, or not text at all.
#include <fcntl.h>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../reader/gzip_text.h"
#include "run_binary.h"

namespace {

namespace fs = std::filesystem;

// Twelve vertebrates under names with blanks, brackets, quotes, a colon, a semicolon, and two
// alike in their first ten characters (see the note in the file).
const std::string odd_names = std::string(ORVANE2_TEST_DIR) + "/data/odd_names.txt";

std::vector<std::string> short_names(const std::string& file) {
  std::vector<std::string> names;
  std::istringstream in(read_whole_file(file));
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(">")) names.push_back(line.substr(1, line.find(',') - 1));
  return names;
}

// The names of the -d lines of a tree-mode run, sorted.
std::set<std::string> named_nodes(const std::string& out) {
  std::set<std::string> names;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    names.insert(line.substr(0, tab));
    names.insert(line.substr(tab + 1, line.rfind('\t') - tab - 1));
  }
  return names;
}

// The matrix goes to quicktree, and the strict matrix to PHYLIP's neighbor; their trees go back
// to --tree as they are, and every leaf names its gene order.
TEST(TreeNames, MatrixThroughTreeBuildersBackToTheTree) {
  const std::string quicktree = "/usr/bin/quicktree", neighbor = "/usr/lib/phylip/bin/neighbor";
  if (!fs::exists(quicktree) || !fs::exists(neighbor))
    GTEST_SKIP() << "quicktree or phylip is missing: bash scripts/install-deps.sh test";
  ScratchDir dir;
  const std::string matrix = dir.path + "/m.phy", tree = dir.path + "/qt.nwk";
  ASSERT_EQ(run_orvane2({"-d", "-f", odd_names, "--matrix", matrix}).status, 0);
  ASSERT_EQ(std::system(("'" + quicktree + "' -in m -out t '" + matrix + "' > '" + tree + "'").c_str()), 0);
  const std::vector<std::string> names = short_names(odd_names);
  const std::set<std::string> wanted(names.begin(), names.end());
  const RunResult quick = run_orvane2({"-d", "-f", odd_names, "--tree", tree});
  ASSERT_EQ(quick.status, 0) << quick.err << read_whole_file(tree);
  std::set<std::string> leaves = named_nodes(quick.out);
  EXPECT_TRUE(std::includes(leaves.begin(), leaves.end(), wanted.begin(), wanted.end())) << quick.out;

  ASSERT_EQ(run_orvane2({"-d", "-f", odd_names, "--matrix", dir.path + "/infile", "--phylip-strict"}).status, 0);
  const std::string command = "cd '" + dir.path + "' && printf 'Y\\n' | " + neighbor + " > log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_whole_file(dir.path + "/log");
  const RunResult nj = run_orvane2({"-d", "-f", odd_names, "--tree", dir.path + "/outtree"});
  ASSERT_EQ(nj.status, 0) << nj.err << read_whole_file(dir.path + "/outtree");
  leaves = named_nodes(nj.out);
  EXPECT_TRUE(std::includes(leaves.begin(), leaves.end(), wanted.begin(), wanted.end())) << nj.out;
}

// --select and --tree take a gene order by its short name, matrix name, PHYLIP id or table
// name; the short name wins, and a form that several gene orders have is refused naming them.
TEST(TreeNames, EveryFormNamesOneGeneOrder) {
  const RunResult selected = run_orvane2(
      {"-d", "-f", odd_names, "--select", "Homo_sapiens__rCRS__J01415,Galloanse2,Mus_muscul,Struthio camelus"});
  EXPECT_EQ(selected.status, 0) << selected.err;
  EXPECT_EQ(selected.out,
            "Homo sapiens [rCRS] J01415\tMus musculus C57BL/6J: NC_005089\t0\n"
            "Homo sapiens [rCRS] J01415\tStruthio camelus\t1\n"
            "Homo sapiens [rCRS] J01415\tGalloanserae: Anas platyrhynchos\t1\n"
            "Mus musculus C57BL/6J: NC_005089\tHomo sapiens [rCRS] J01415\t0\n"
            "Mus musculus C57BL/6J: NC_005089\tStruthio camelus\t1\n"
            "Mus musculus C57BL/6J: NC_005089\tGalloanserae: Anas platyrhynchos\t1\n"
            "Struthio camelus\tHomo sapiens [rCRS] J01415\t1\n"
            "Struthio camelus\tMus musculus C57BL/6J: NC_005089\t1\n"
            "Struthio camelus\tGalloanserae: Anas platyrhynchos\t0\n"
            "Galloanserae: Anas platyrhynchos\tHomo sapiens [rCRS] J01415\t1\n"
            "Galloanserae: Anas platyrhynchos\tMus musculus C57BL/6J: NC_005089\t1\n"
            "Galloanserae: Anas platyrhynchos\tStruthio camelus\t0\n");

  TempFile in(">a b\ng1 g2 g3\n>a(b\ng1 g3 g2\n>a_c\ng1 g2 g3\n>a c\ng1 -g2 g3\n>x\ng1 g2 -g3\n");
  TempFile exact("(a_c,x,'a b');");
  const RunResult won = run_orvane2({"-d", "-f", in.path, "--tree", exact.path});
  EXPECT_EQ(won.status, 0) << won.err;
  EXPECT_EQ(named_nodes(won.out), (std::set<std::string>{"N1", "a_c", "x", "a b"}));
  TempFile both("(a_b,x,a_c);");
  const RunResult refused = run_orvane2({"-d", "-f", in.path, "--tree", both.path});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "error: every leaf of the tree " + both.path +
                             " must name one gene order of the run: a_b could name a b and a(b\n");
  const RunResult select = run_orvane2({"-d", "-f", in.path, "--select", "a_b,x"});
  EXPECT_EQ(select.status, 1);
  EXPECT_EQ(select.err, "error: --select: a_b could name a b and a(b; give the name up to its first comma\n");
  TempFile twice("(a_c,'a(b',a_b);");
  const RunResult repeated = run_orvane2({"-d", "-f", in.path, "--select", "a(b,a_c", "--tree", twice.path});
  EXPECT_EQ(repeated.err, "error: every leaf of the tree " + twice.path +
                              " must name one gene order of the run: more than one leaf is named a(b\n");
}

// The tree output, with names that need quoting, reads in Biopython, ETE and ape as the same
// leaves, and back in --tree as the same run.
TEST(TreeNames, TreeOutReadsInBiopythonEteAndApe) {
  if (run_program("/usr/bin/python3", {"-c", "import Bio.Phylo, ete3"}).status != 0 || !fs::exists("/usr/bin/Rscript") ||
      run_program("/usr/bin/Rscript", {"-e", "library(ape)"}).status != 0)
    GTEST_SKIP() << "python3-biopython, python3-ete3 or r-cran-ape is missing: bash scripts/install-deps.sh test";
  ScratchDir dir;
  const std::string out = dir.path + "/out.nwk";
  std::string newick = "(((('Danio rerio (zebrafish) NC_002333','Xenopus laevis ''African clawed frog''')Anamniota,"
                       "'Homo sapiens [rCRS] J01415','Mus musculus C57BL/6J: NC_005089',Ornithorhynchus_anatinus),"
                       "('Anolis carolinensis \"green anole\"','Chrysemys picta; bellii',(Alligator_mississippiensis,"
                       "(Struthio_camelus,'Galloanserae: Gallus gallus','Galloanserae: Anas platyrhynchos',"
                       "Taeniopygia_guttata)'Aves (birds)'))));\n";
  TempFile tree(newick);
  const RunResult r = run_orvane2({"-d", "-f", odd_names, "--tree", tree.path, "--tree-out", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = read_whole_file(out);
  EXPECT_EQ(text.find('\''), std::string::npos) << text;
  const RunResult bio = run_program(
      "/usr/bin/python3",
      {"-c",
       "import sys\nfrom Bio import Phylo\nt = Phylo.read(sys.argv[1], 'newick')\n"
       "print('\\n'.join(sorted(c.name for c in t.find_clades())))\n",
       out});
  const RunResult ete = run_program(
      "/usr/bin/python3",
      {"-c",
       "import sys\nfrom ete3 import Tree\nt = Tree(sys.argv[1], format=1)\n"
       "print('\\n'.join(sorted(n.name for n in t.traverse())))\n",
       out});
  const RunResult ape = run_program(
      "/usr/bin/Rscript",
      {"-e", "library(ape); t <- read.tree(commandArgs(TRUE)[1]); "
             "cat(sort(c(t$tip.label, t$node.label), method='radix'), sep='\\n')",
       out});
  ASSERT_EQ(bio.status, 0) << bio.err;
  EXPECT_EQ(ete.status, 0) << ete.err;
  EXPECT_EQ(ape.status, 0) << ape.err;
  EXPECT_EQ(ete.out, bio.out);
  EXPECT_EQ(ape.out, bio.out);
  EXPECT_NE(bio.out.find("\nXenopus_laevis__African_clawed_frog_\n"), std::string::npos) << bio.out;
  EXPECT_NE(bio.out.find("\nAves__birds_\n"), std::string::npos) << bio.out;
  const RunResult again = run_orvane2({"-d", "-f", odd_names, "--tree", out});
  EXPECT_EQ(again.status, 0) << again.err;
  std::string expected = r.out;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"Aves (birds)", "Aves__birds_"}}) {
    for (std::size_t at; (at = expected.find(from)) != std::string::npos;) expected.replace(at, from.size(), to);
  }
  EXPECT_EQ(again.out, expected);
}

// A tree from standard input or compressed, the input file itself compressed as its own tree,
// and what is no tree file.
TEST(TreeNames, TreeFromStandardInputCompressedOrNoText) {
  const std::string examples = std::string(ORVANE2_TEST_DIR) + "/../../examples/";
  const std::string orders = examples + "vertebrates.txt", newick = examples + "vertebrates.nwk";
  const RunResult plain = run_orvane2({"-d", "-f", orders, "--tree", newick});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const RunResult piped = run_orvane2({"-d", "-f", orders, "--tree", "-"}, [&] {
    const int fd = open(newick.c_str(), O_RDONLY);
    dup2(fd, 0);
  });
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, plain.out);
  TempFile packed(gzip_text(read_whole_file(newick)));
  const RunResult gz = run_orvane2({"-d", "-f", orders, "--tree", packed.path});
  EXPECT_EQ(gz.out, plain.out) << gz.err;
  TempFile own(gzip_text(read_whole_file(orders) + read_whole_file(newick)));
  const RunResult self = run_orvane2({"-d", "-f", own.path, "--tree", own.path});
  EXPECT_EQ(self.out, plain.out) << self.err;
  const RunResult zero = run_orvane2({"-d", "-f", orders, "--tree", "/dev/zero"}, [] {
    rlimit limit{std::size_t{512} << 20, std::size_t{512} << 20};
    setrlimit(RLIMIT_AS, &limit);
  });
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.err, "error: /dev/zero, line 1, column 1: a NUL byte: this is a binary file, not a tree\n");
}

// A file of several trees: the events of the first, each with the share of the trees that place
// it above the same clade. c and d share one transposition: above their clade in trees 1, 2
// and 4 (children written in another order in 2 and 4), no such clade in tree 3.
TEST(TreeNames, ShareOfTreesPlacingEachEvent) {
  TempFile in(">a\ng1 g2 g3 g4 g5\n>b\ng1 g2 g3 g4 g5\n>c\ng1 g4 g2 g3 g5\n>d\ng1 g4 g2 g3 g5\n>e\ng1 g2 g3 g4 g5\n");
  const std::string first = "(e,((a,b),(c,d)));\n";
  TempFile many(first + "(e,((c,d),(a,b)));\n(e,((a,c),(b,d)));\n(e,((b,a),(d,c)));\n");
  TempFile one(first);
  ScratchDir dir;
  const std::string events = dir.path + "/events.tsv";
  for (const char* threads : {"1", "3"}) {
    const RunResult r = run_orvane2({"-d", "-f", in.path, "--tree", many.path, "--events", events, "-t", threads});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_whole_file(events),
              "parent\tchild\tindex\ttype\tgenes\tweight\tsupport\ttrees\n"
              "N2\tN4\t1\ttransposition\tg2 g3, g4\t1\t1\t0.75\n");
  }
  // one tree: no such column
  ASSERT_EQ(run_orvane2({"-d", "-f", in.path, "--tree", one.path, "--events", events}).status, 0);
  EXPECT_EQ(read_whole_file(events),
            "parent\tchild\tindex\ttype\tgenes\tweight\tsupport\nN2\tN4\t1\ttransposition\tg2 g3, g4\t1\t1\n");
  // a later tree is matched as the first is
  TempFile unknown(first + "(e,((a,b),(c,zz)));\n");
  const RunResult bad = run_orvane2({"-d", "-f", in.path, "--tree", unknown.path, "--events", events});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "error: every leaf of tree 2 of " + unknown.path +
                         " must name one gene order of the run: no gene order is named zz\n");
}

}  // namespace
