// Names on their way out and back in: the distance matrix through the field's tree builders to
// --tree, --select by the matrix's names and PHYLIP ids, the tree output read by Biopython, ETE
// and ape, and tree files from standard input, compressed, or not text at all.
#include <fcntl.h>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../reader/gzip_text.h"
#include "phylo/phylo_tree.h"
#include "run_binary.h"

namespace {

namespace fs = std::filesystem;

// Twelve vertebrates under names with blanks, brackets, quotes, a colon, a semicolon, and two
// alike in their first ten characters (see the note in the file).
const std::string odd_names = std::string(ORVANE2_TEST_DIR) + "/data/odd_names.txt";
// Five under names of UTF-8 text: letters across the tenth byte, a no-break and a thin space, a
// vertical tab, one longer than quicktree's 100 bytes.
const std::string unicode_names = std::string(ORVANE2_TEST_DIR) + "/data/unicode_names.txt";
const std::vector<std::string> unicode_matrix_names = {
    "Ćaño_ñandú_Ærø", "Abcdefghié_one", "Bos_taurus_NC_006853",
    "Longirostris_" + std::string(110, 'x') + "_NC_000001", "Ursus_arctos_NC_003427"};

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

// The leaves of the branches of a -d tree-mode run: the children that are no parent.
std::set<std::string> leaves_of(const std::string& out) {
  std::set<std::string> children, parents;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    parents.insert(line.substr(0, tab));
    children.insert(line.substr(tab + 1, line.rfind('\t') - tab - 1));
  }
  for (const std::string& p : parents) children.erase(p);
  return children;
}

// The matrix goes to quicktree, and the strict matrix to PHYLIP's neighbor; their trees go back
// to --tree as they are, and every leaf names its gene order: the names of a gene-order file,
// and those of real GenBank records (a hybrid carp's brackets and quotes among them).
TEST(TreeNames, MatrixThroughTreeBuildersBackToTheTree) {
  const std::string quicktree = "/usr/bin/quicktree", neighbor = "/usr/lib/phylip/bin/neighbor";
  if (!fs::exists(quicktree) || !fs::exists(neighbor))
    GTEST_SKIP() << "quicktree or phylip is missing: bash scripts/install-deps.sh test";
  const std::string records = std::string(ORVANE2_TEST_DIR) + "/../reader/data/annotations/";
  struct input {
    std::vector<std::string> args;
    std::set<std::string> leaves;
  };
  const std::vector<std::string> names = short_names(odd_names);
  const std::vector<input> inputs = {
      {{"-f", odd_names}, {names.begin(), names.end()}},
      {{"--common-genes", "-f", std::string(ORVANE2_TEST_DIR) + "/data/NC_031807.gb", "-f", records + "NC_002333.gb", "-f",
        records + "NC_012920.gb", "-f", records + "HG942174.gb"},
       {"(Cyprinus_carpio_'mirror'_x_Cyprinus_carpio_'singuonensis')_x_Carassius_auratus_red_var._NC_031807",
        "Danio_rerio_NC_002333",
        "Homo_sapiens_NC_012920", "Geocharax_gracilis_HG942174"}},
      {{"-f", unicode_names}, {"Ćaño ñandú Ærø", "Abcdefghié one", "Bos\u00a0taurus\u2009NC_006853",
                               "Longirostris " + std::string(110, 'x') + " NC_000001", "Ursus arctos\vNC_003427"}},
  };
  for (const input& in : inputs) {
    ScratchDir dir;
    const std::string matrix = dir.path + "/m.phy", tree = dir.path + "/qt.nwk";
    const RunResult m = run_orvane2(in.args + std::vector<std::string>{"-d", "--matrix", matrix});
    ASSERT_EQ(m.status, 0) << m.err;
    ASSERT_EQ(std::system(("'" + quicktree + "' -in m -out t '" + matrix + "' > '" + tree + "'").c_str()), 0);
    const RunResult quick = run_orvane2(in.args + std::vector<std::string>{"-d", "--tree", tree});
    ASSERT_EQ(quick.status, 0) << quick.err << read_whole_file(tree);
    EXPECT_EQ(leaves_of(quick.out), in.leaves) << quick.out;

    const RunResult strict = run_orvane2(in.args + std::vector<std::string>{"-d", "--matrix", dir.path + "/infile", "--phylip-strict"});
    ASSERT_EQ(strict.status, 0) << strict.err;
    const std::string command = "cd '" + dir.path + "' && printf 'Y\\n' | " + neighbor + " > log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_whole_file(dir.path + "/log");
    const RunResult nj = run_orvane2(in.args + std::vector<std::string>{"-d", "--tree", dir.path + "/outtree"});
    ASSERT_EQ(nj.status, 0) << nj.err << read_whole_file(dir.path + "/outtree");
    EXPECT_EQ(leaves_of(nj.out), in.leaves) << nj.out;
  }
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
  // underscores written as blanks: the matrix form of the label
  TempFile blanks(">Homo_sapiens_J01415\ng1 g2 g3\n>Mus_musculus\ng1 g3 g2\n>x\ng1 g2 g3\n");
  TempFile nexus("#NEXUS\nbegin trees;\n translate 1 'Homo sapiens J01415', 2 'Mus musculus', 3 x;\n"
                 " tree t = [&R] ((1,2),3);\nend;\n");
  const RunResult spaced = run_orvane2({"-d", "-f", blanks.path, "--tree", nexus.path});
  EXPECT_EQ(spaced.status, 0) << spaced.err;
  EXPECT_EQ(leaves_of(spaced.out), (std::set<std::string>{"Homo_sapiens_J01415", "Mus_musculus", "x"}));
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

// The tree output writes a name in its plain form only where --tree takes that back as the same
// gene order: not when it is another gene order's name (a_b) or the matrix name of several (c_d).
TEST(TreeNames, TreeOutReadsBackAsTheSameGeneOrders) {
  TempFile in(">a b\ng1 g2 g3 g4\n>a_b\ng1 g3 g2 g4\n>c(d\ng1 g2 -g3 g4\n>c d\ng1 -g2 g3 g4\n>e f\ng1 g2 g4 g3\n"
              ">x\ng1 g2 g3 -g4\n");
  TempFile tree("(('a b','c d'),'e f',x);");
  ScratchDir dir;
  const std::string out = dir.path + "/out.nwk", itol = dir.path + "/itol.txt";
  const RunResult first = run_orvane2({"-d", "-f", in.path, "--tree", tree.path, "--tree-out", out, "--tree-itol", itol});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string text = read_whole_file(out);
  for (const char* name : {"('a b':", ",'c d':", ",e_f:"}) EXPECT_NE(text.find(name), std::string::npos) << name << text;
  EXPECT_NE(read_whole_file(itol).find("\ne_f\t"), std::string::npos);
  const RunResult again = run_orvane2({"-d", "-f", in.path, "--tree", out});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, first.out);
}

// Names of UTF-8 text: the tree output names every leaf by its matrix name, which Biopython and
// ETE read alike (Biopython splits a name at a no-break space), and the strict ids stay text.
TEST(TreeNames, UnicodeNamesReadAlike) {
  if (run_program("/usr/bin/python3", {"-c", "import Bio.Phylo, ete3"}).status != 0)
    GTEST_SKIP() << "python3-biopython or python3-ete3 is missing: bash scripts/install-deps.sh test";
  ScratchDir dir;
  const std::string out = dir.path + "/out.nwk", strict = dir.path + "/m.phy";
  std::string newick = "(";
  for (const std::string& name : unicode_matrix_names) newick += (newick.size() > 1 ? "," : "") + name;
  TempFile tree(newick + ");\n");
  const RunResult r = run_orvane2({"-d", "-f", unicode_names, "--tree", tree.path, "--tree-out", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string leaves =
      "import sys\nfrom Bio import Phylo\nfrom ete3 import Tree\n"
      "print('\\n'.join(sorted(c.name for c in Phylo.read(sys.argv[1], 'newick').get_terminals())))\n"
      "print('\\n'.join(sorted(n.name for n in Tree(sys.argv[1], format=1).get_leaves())))\n";
  const RunResult read = run_program("/usr/bin/python3", {"-c", leaves, out});
  ASSERT_EQ(read.status, 0) << read.err;
  std::vector<std::string> sorted = unicode_matrix_names;
  std::sort(sorted.begin(), sorted.end());
  std::string expected;
  for (const std::string& name : sorted) expected += name + "\n";
  EXPECT_EQ(read.out, expected + expected);
  const RunResult m = run_orvane2({"-d", "-f", unicode_names, "--matrix", strict, "--phylip-strict"});
  ASSERT_EQ(m.status, 0) << m.err;
  EXPECT_NE(read_whole_file(strict).find("\nAbcdefghi  0"), std::string::npos) << read_whole_file(strict);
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
  // memory bounded (not under the sanitizers, which reserve far more address space)
  const RunResult zero = run_orvane2({"-d", "-f", orders, "--tree", "/dev/zero"}, [] {
#ifndef ORVANE2_SANITIZED
    rlimit limit{std::size_t{512} << 20, std::size_t{512} << 20};
    setrlimit(RLIMIT_AS, &limit);
#endif
  });
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.err, "error: /dev/zero, line 1, column 1: a NUL byte: this is a binary file, not a tree\n");
  const RunResult both = run_orvane2({"-d", "-f", "-", "--tree", "-"});
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.err, "error: --tree - and -f - cannot both read standard input; give one of them as a file\n");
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

std::vector<std::string> fields(const std::string& line, char sep) {
  std::vector<std::string> f;
  std::size_t start = 0;
  for (std::size_t at; (at = line.find(sep, start)) != std::string::npos; start = at + 1) f.push_back(line.substr(start, at - start));
  f.push_back(line.substr(start));
  return f;
}

bool colour(const std::string& c) {
  return c.size() == 7 && c[0] == '#' && c.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

bool number(const std::string& s) {
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}

// A dataset as iTOL's help describes them: the type on the first line, a SEPARATOR line, then
// KEY<sep>value lines (the keys `keys` allows; DATASET_LABEL and COLOR required), DATA, and
// rows whose first field is a node ID; returns the rows split.
std::vector<std::vector<std::string>> itol_rows(const std::string& text, const std::string& type,
                                                const std::set<std::string>& keys) {
  std::istringstream in(text);
  std::string line;
  EXPECT_TRUE(std::getline(in, line) && line == type) << text.substr(0, 200);
  EXPECT_TRUE(std::getline(in, line) && line == "SEPARATOR TAB");
  std::set<std::string> seen;
  std::map<std::string, std::size_t> legend_sizes;
  while (std::getline(in, line) && line != "DATA") {
    if (line.starts_with("#")) continue;
    const std::vector<std::string> f = fields(line, '\t');
    EXPECT_TRUE(keys.count(f[0]) != 0) << "unknown key " << f[0];
    EXPECT_GE(f.size(), 2u) << line;
    if (f[0] == "COLOR") {
      EXPECT_TRUE(colour(f[1])) << line;
    }
    if (f[0].starts_with("LEGEND_") && f[0] != "LEGEND_TITLE") legend_sizes[f[0]] = f.size();
    seen.insert(f[0]);
  }
  EXPECT_EQ(line, "DATA");
  EXPECT_TRUE(seen.count("DATASET_LABEL") != 0 && seen.count("COLOR") != 0);
  for (const auto& [key, size] : legend_sizes) EXPECT_EQ(size, legend_sizes.begin()->second) << key;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(in, line)) rows.push_back(fields(line, '\t'));
  return rows;
}

// The iTOL datasets: a row per node of the tree output, by its label there (names that need
// quoting included), gene shapes in the order, pointing the way the gene is read, within the
// row's length; text on the branches with operations, in the fields iTOL reads.
TEST(TreeNames, ItolDatasetsInTheDocumentedFormat) {
  ScratchDir dir;
  const std::string out = dir.path + "/out.nwk", domains = dir.path + "/orders.txt", texts = dir.path + "/events.txt";
  TempFile tree("((('Danio rerio (zebrafish) NC_002333','Xenopus laevis ''African clawed frog'''),"
                "'Homo sapiens [rCRS] J01415','Mus musculus C57BL/6J: NC_005089',Ornithorhynchus_anatinus,"
                "'Anolis carolinensis \"green anole\"','Chrysemys picta; bellii'),(Alligator_mississippiensis,"
                "(Struthio_camelus,'Galloanserae: Gallus gallus','Galloanserae: Anas platyrhynchos',"
                "Taeniopygia_guttata)'Aves (birds)'));\n");
  const RunResult r = run_orvane2({"-d", "-f", odd_names, "--tree", tree.path, "--tree-out", out, "--tree-itol", domains,
                                   "--tree-itol-events", texts});
  ASSERT_EQ(r.status, 0) << r.err;
  const phylo_tree written = parse_newick(read_whole_file(out), out);
  const std::vector<std::string>& labels = written.label;
  const std::vector<std::vector<std::string>> rows =
      itol_rows(read_whole_file(domains), "DATASET_DOMAINS",
                {"DATASET_LABEL", "COLOR", "BACKBONE_COLOR", "BACKBONE_HEIGHT", "SHOW_DOMAIN_LABELS", "LEGEND_TITLE",
                 "LEGEND_SHAPES", "LEGEND_COLORS", "LEGEND_LABELS", "WIDTH", "HEIGHT_FACTOR", "MARGIN"});
  ASSERT_EQ(rows.size(), labels.size());
  const std::set<std::string> shapes = {"RE", "HH", "HV", "EL", "DI", "TR", "TL", "PL", "PR", "PU", "PD", "OC", "GP"};
  for (std::size_t v = 0; v < rows.size(); ++v) {
    const std::vector<std::string>& row = rows[v];
    EXPECT_EQ(row[0], labels[v]);
    ASSERT_EQ(row.size(), 2u + 37u) << row[0];
    const long length = std::stol(row[1]);
    long last_end = 0;
    for (std::size_t k = 2; k < row.size(); ++k) {
      const std::vector<std::string> d = fields(row[k], '|');
      ASSERT_EQ(d.size(), 5u) << row[k];
      EXPECT_TRUE(d[0] == "PR" || d[0] == "PL") << row[k];
      EXPECT_TRUE(shapes.count(d[0]) != 0);
      const long start = std::stol(d[1]), end = std::stol(d[2]);
      EXPECT_TRUE(start > last_end && start <= end && end <= length) << row[k];
      last_end = end;
      EXPECT_TRUE(colour(d[3])) << row[k];
    }
  }
  // the fish's cox1 forward, its trnS2 inverted, coloured as the pictures colour their kinds
  EXPECT_EQ(rows[3][0], "Danio_rerio__zebrafish__NC_002333");
  EXPECT_EQ(rows[3][2] + " " + rows[3][3], "PR|1|10|#9ecae1|cox1 PL|11|20|#a1d99b|trnS2");

  const std::vector<std::vector<std::string>> text_rows =
      itol_rows(read_whole_file(texts), "DATASET_TEXT", {"DATASET_LABEL", "COLOR", "MARGIN", "SHOW_INTERNAL"});
  std::vector<std::string> ids;
  for (const std::vector<std::string>& row : text_rows) {
    ASSERT_EQ(row.size(), 7u);  // ID, label, position, colour, style, size factor, rotation
    ids.push_back(row[0]);
    EXPECT_TRUE(number(row[2]) && std::stod(row[2]) >= 0 && std::stod(row[2]) <= 1);
    EXPECT_TRUE(colour(row[3]));
    EXPECT_TRUE(row[4] == "normal" || row[4] == "bold" || row[4] == "italic" || row[4] == "bold-italic");
    EXPECT_TRUE(number(row[5]) && number(row[6]));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"Alligator_mississippiensis", "Aves__birds_"}));
  EXPECT_EQ(text_rows[1][1], "T nad6 trnE, cob trnT trnP");
}

}  // namespace
