// Newick reading and writing, outgroup rooting and lineage trees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "failure_check.h"
#include "gene_order/gene_order.h"
#include "driver/tree_file.h"
#include "phylo/phylo_tree.h"
#include "run_binary.h"
#include "test_name.h"

namespace {

// The tree as nested parentheses with every label in <> (so blanks and quotes show as they are)
// and lengths after ':'; written by the test itself, so the reader is checked apart from the
// writer. Checks on the way that the numbering is the pre-order the interface promises.
std::string dump(const phylo_tree& t) {
  // The walk keeps its own stack instead of recursing, so the depth of the tree does not matter. A
  // node is printed after its children, as Newick puts the label and length behind the closing
  // parenthesis.
  std::string s;
  int next = 0;
  struct frame {
    // The node, and below it how many of its children are already written; a frame stays on the
    // stack until k reaches the number of children.
    int v;
    std::size_t k;
  };
  std::vector<frame> stack{{0, 0}};
  // The root is node 0 and its parent is -1; it is counted here because the loop counts only
  // children as it enters them.
  EXPECT_EQ(t.parent[0], -1);
  ++next;
  while (!stack.empty()) {
    frame& f = stack.back();
    const auto& ch = t.children[static_cast<std::size_t>(f.v)];
    if (f.k < ch.size()) {
      s += f.k == 0 ? "(" : ",";
      const int c = ch[f.k++];
      // In pre-order a child's number is the count of nodes entered before it: in (A,(B,C)) the
      // root is 0, A 1, the inner node 2, B 3 and C 4.
      EXPECT_EQ(c, next++) << "not in pre-order";
      EXPECT_EQ(t.parent[static_cast<std::size_t>(c)], f.v);
      // push_back may move the frames and leave f dangling, so f.k was advanced before this and
      // the loop starts over without touching f again.
      stack.push_back({c, 0});
      continue;
    }
    if (!ch.empty()) s += ")";
    const std::size_t v = static_cast<std::size_t>(f.v);
    // A missing label and an empty quoted one both print nothing, so '':2 shows as :2.
    if (!t.label[v].empty()) s += "<" + t.label[v] + ">";
    // NaN stands for a branch without a length, which differs from a length of 0. %g gives six
    // significant digits, so 2e-3 shows as 0.002; exact values are compared by same_tree instead.
    if (!std::isnan(t.length[v])) {
      char buf[32];
      std::snprintf(buf, sizeof buf, ":%g", t.length[v]);
      s += buf;
    }
    stack.pop_back();
  }
  // Fails when some node cannot be reached from the root, since next then stays below the size.
  EXPECT_EQ(static_cast<std::size_t>(next), t.size());
  return s;
}

// Exact equality of numbering, shape, labels and lengths. The lengths need their own loop: NaN
// differs from itself, so comparing the vectors would tell apart two trees that both lack a
// length. 0 and -0 count as equal.
bool same_tree(const phylo_tree& a, const phylo_tree& b) {
  if (a.parent != b.parent || a.children != b.children || a.label != b.label) return false;
  for (std::size_t v = 0; v < a.size(); ++v)
    if (!(a.length[v] == b.length[v] || (std::isnan(a.length[v]) && std::isnan(b.length[v])))) return false;
  return true;
}

// The first node in number order with this label. A label not found is recorded as a failure and
// the root returned, so the caller runs on with a valid index.
int node_named(const phylo_tree& t, const std::string& label) {
  for (std::size_t v = 0; v < t.size(); ++v)
    if (t.label[v] == label) return static_cast<int>(v);
  ADD_FAILURE() << "no node " << label;
  return 0;
}

// One text and the dump it must give; name becomes the test's name through test_name.
struct shape_case {
  const char* name;
  std::string text;
  const char* expected;
};

class NewickShapes : public ::testing::TestWithParam<shape_case> {};

// The dump is checked first, so that a fault shared by reader and writer cannot hide in the round
// trip that follows.
TEST_P(NewickShapes, ReadAsWritten) {
  const phylo_tree t = parse_newick(GetParam().text, "t.nwk");
  EXPECT_EQ(dump(t), GetParam().expected);
  // and written back, the same tree comes again
  EXPECT_TRUE(same_tree(parse_newick(newick_text(t, {}, t.length, {}), "again"), t));
}

// Each expected value is in the notation of dump: blanks around a label are gone but those inside
// it stay, a doubled quote inside quotes is one quote, and comments leave no trace. A support
// value such as 95 is read as the label of its inner node.
INSTANTIATE_TEST_SUITE_P(
    Phylo, NewickShapes,
    ::testing::Values(
        shape_case{"multifurcation", "(A,B,(C,D,E),(F));\n", "(<A>,<B>,(<C>,<D>,<E>),(<F>))"},
        shape_case{"lengths", "(A:0.1,B:2e-3,(C:1,D:.5):+10,E:-1E2):0;", "(<A>:0.1,<B>:0.002,(<C>:1,<D>:0.5):10,<E>:-100):0"},
        shape_case{"supports and inner names", "((A,B)95:0.1,(C,D)100:0.2)Root;",
                   "((<A>,<B>)<95>:0.1,(<C>,<D>)<100>:0.2)<Root>"},
        shape_case{"underscores stay", "(Homo_sapiens_J01415,Gallus_gallus_NC_001323);",
                   "(<Homo_sapiens_J01415>,<Gallus_gallus_NC_001323>)"},
        shape_case{"quoted labels",
                   "('Homo sapiens':1,'it''s','a,(b):c;[d]',\"dq \"\"x\"\" 'y'\",'':2);",
                   "(<Homo sapiens>:1,<it's>,<a,(b):c;[d]>,<dq \"x\" 'y'>,:2)"},
        shape_case{"blanks inside unquoted labels", "( Homo sapiens  ,\tPan troglodytes\t:3 );",
                   "(<Homo sapiens>,<Pan troglodytes>:3)"},
        shape_case{"comments anywhere", "[tree 1]\n( A [c1] : [c2] 1 [c3], [c4] B[x]) [y] Root [z] ;",
                   "(<A>:1,<B>)<Root>"},
        shape_case{"NHX", "(A:1[&&NHX:S=human:E=1.1],B:2[&&NHX:S=mouse])R:0[&&NHX:D=N];",
                   "(<A>:1,<B>:2)<R>:0"},
        shape_case{"Windows line ends", "(A,\r\n(B:1,C)\r\n)\r\nX;\r\n", "(<A>,(<B>:1,<C>))<X>"},
        shape_case{"no line end", "(A,B);", "(<A>,<B>)"},
        shape_case{"final ';' left out", "((A,B),C)\n[end]\n", "((<A>,<B>),<C>)"},
        shape_case{"only the first tree", "(A,B);\n(C,D);\nnot a tree", "(<A>,<B>)"},
        shape_case{"empty leaves", "(,(,));", "(,(,))"},
        shape_case{"byte order mark", "\xEF\xBB\xBF(A,B);", "(<A>,<B>)"},
        shape_case{"one node", "A;", "<A>"}),
    [](const auto& info) { return test_name(info.param.name); });

// The message holds only what follows the file name; the test adds the "error: tree.nwk, " before
// it and the line end after it.
struct error_case {
  const char* name;
  std::string text;
  const char* message;
};

class NewickErrors : public ::testing::TestWithParam<error_case> {};

// The whole output is compared, so a second message or a changed word fails too.
TEST_P(NewickErrors, OneFailureNamingFileAndPosition) {
  EXPECT_TRUE(fails_with([&] { parse_newick(GetParam().text, "tree.nwk"); },
                         std::string("error: tree.nwk, ") + GetParam().message + "\n"));
}

// Lines and columns count from 1. In "(A:1x,B);" the bad length starts at column 4, while a
// missing length is reported at its colon, column 3. What is never closed is reported where it
// opens for quotes and comments, but for a parenthesis where the tree ends: "((A,B),C" has 8
// characters, so column 9.
INSTANTIATE_TEST_SUITE_P(
    Phylo, NewickErrors,
    ::testing::Values(
        error_case{"empty", "", "line 1, column 1: no tree"},
        error_case{"only blanks and comments", " \n[x]\n", "line 3, column 1: no tree"},
        error_case{"only a semicolon", "  ;", "line 1, column 3: no tree before ';'"},
        error_case{"open parenthesis", "((A,B),C", "line 1, column 9: missing ')': the text ends inside the tree"},
        error_case{"open parenthesis before semicolon", "(A,(B,C);", "line 1, column 9: missing ')' before ';'"},
        error_case{"extra closing parenthesis", "(A,B));", "line 1, column 6: ')' without a matching '('"},
        error_case{"comma outside", "A,B;", "line 1, column 2: ',' outside the parentheses"},
        error_case{"bad length", "(A:1x,B);", "line 1, column 4: bad branch length '1x'"},
        error_case{"infinite length", "(A:inf,B);", "line 1, column 4: bad branch length 'inf'"},
        error_case{"missing length", "(A:,B);", "line 1, column 3: missing branch length after ':'"},
        error_case{"two lengths", "(A:1:2,B);", "line 1, column 5: expected ',', ')' or ';' but found ':'"},
        error_case{"text after a tree", "(A,B) C (D);", "line 1, column 9: expected ',', ')' or ';' but found '('"},
        error_case{"stray bracket", "(A,B)];", "line 1, column 6: expected ',', ')' or ';' but found ']'"},
        error_case{"label after a subtree", "((A,B)\nX Y\n:1 Z,C);",
                   "line 3, column 4: expected ',', ')' or ';' but found 'Z'"},
        error_case{"open comment", "(A[&&NHX:S=1,B);", "line 1, column 3: comment '[' never closed by ']'"},
        error_case{"open quote", "(A,'B);\n", "line 1, column 4: quoted label never closed"},
        error_case{"text after a quote", "(A,'B'C);", "line 1, column 7: text after the closing quote of a label"},
        error_case{"position on a later line", "(A,\r\n B:x);", "line 2, column 4: bad branch length 'x'"}),
    [](const auto& info) { return test_name(info.param.name); });

// The first tree alone, copied out of the vector that read_tree_file returns; at() throws if that
// vector is empty.
phylo_tree read_newick_file(const std::string& path) { return read_tree_file(path).at(0); }

TEST(PhyloFile, TreeOfANewickFileOrOfAGeneOrderFile) {
  {
    // A comment, an empty line and leading blanks may all come before the tree.
    TempFile f("[written by hand]\n\n  ((A:1,B:2),C);\n");
    EXPECT_EQ(dump(read_newick_file(f.path)), "((<A>:1,<B>:2),<C>)");
  }
  {
    // the tree after gene orders, and positions counted in the whole file
    TempFile f(">A, Chordata\ncox1 cox2\n>B\ncox2 cox1\n(A,B);\n>C\ncox1 cox2\n");
    EXPECT_EQ(dump(read_newick_file(f.path)), "(<A>,<B>)");
    // The two leading blanks count in the column: x is the eighth character of the third line.
    TempFile g(">A\ncox1 cox2\n  (A,B:x);\n");
    EXPECT_TRUE(fails_with([&] { read_newick_file(g.path); },
                           "error: " + g.path + ", line 3, column 8: bad branch length 'x'\n"));
  }
  {
    // There is no place to point at when a gene order file holds no tree, so this message has the
    // path but no line or column.
    TempFile f(">A\ncox1 cox2\n>B\ncox2 cox1\n");
    EXPECT_TRUE(fails_with([&] { read_newick_file(f.path); },
                           "error: " + f.path + ": no tree (no line starts with '(')\n"));
  }
  EXPECT_TRUE(fails_with([] { read_newick_file("/nonexistent/t.nwk"); },
                         "error: cannot read the tree file /nonexistent/t.nwk\n"));
  // A directory must give the same message as a file that does not exist, whatever opening it
  // does.
  EXPECT_TRUE(fails_with([] { read_newick_file("/tmp"); }, "error: cannot read the tree file /tmp\n"));
}

// Every tree of a file: Newick one per line (or one after another), the trees of Nexus TREES
// blocks in the shapes phylogenetics programs write them, and where a bad one goes wrong.
TEST(PhyloFile, EveryTreeOfNewickAndNexusFiles) {
  // The trees of text, each as its dump with ';' behind it. It also reads the file again with the
  // flag set and compares that single tree with the part up to the first ';', which works because
  // no label in the texts below contains one.
  const auto all = [](const std::string& text) {
    TempFile f(text);
    std::string s;
    for (const phylo_tree& t : read_tree_file(f.path)) s += dump(t) + ";";
    // a run that needs no further tree keeps only the first
    const std::vector<phylo_tree> first = read_tree_file(f.path, true);
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(dump(first.at(0)) + ";", s.substr(0, s.find(';') + 1));
    return s;
  };
  // A tree ends at its ';' and not at the line end: the second line holds two trees, and the last
  // tree has no ';' at all.
  EXPECT_EQ(all("(A,B);\n(B,A);(A,(B));\r\n\n(C,D)\n"), "(<A>,<B>);(<B>,<A>);(<A>,(<B>));(<C>,<D>);");
  // Trees may stand between gene orders as well as after them, and come back in file order.
  EXPECT_EQ(all(">A\ncox1 cox2\n(A,B);\n>B\ncox2 cox1\n (B,A);\n"), "(<A>,<B>);(<B>,<A>);");
  // MrBayes: a TRANSLATE table, [&U], a block of other data before
  EXPECT_EQ(all("#NEXUS\n[ID: 123]\nbegin taxa;\n  dimensions ntax=3;\n  taxlabels 'Homo sapiens' Mus_x Bos;\nend;\n"
                "begin trees;\n   translate\n      1 'Homo sapiens',\n      2 Mus_x,\n      3 Bos\n      ;\n"
                "   tree gen.0 = [&U] (1:0.1,2:0.2,3:0.3);\n   tree gen.1000 = [&U] ((1,3),2);\nend;\n"),
            "(<Homo sapiens>:0.1,<Mus_x>:0.2,<Bos>:0.3);((<Homo sapiens>,<Bos>),<Mus_x>);");
  // BEAST and FigTree: comments on the tree and on nodes, lower case and upper case keywords, a
  // figtree block, no TRANSLATE
  EXPECT_EQ(all("#nexus\nBegin Trees;\n\tTree STATE_0 [&lnP=-2143.1,posterior=-2143.1] = [&R] "
                "((A[&rate=0.1,height_95%_HPD={0.5,1.2}]:1.5,B[&rate=1]:1.5)[&rate=0.2]:2,C:3.5);\n"
                "\tTree STATE_10000 = [&R] (A,(B,C));\nEnd;\n\nbegin figtree;\n\tset appearance.backgroundColorAttribute="
                "\"Default\";\nend;\n"),
            "((<A>:1.5,<B>:1.5):2,<C>:3.5);(<A>,(<B>,<C>));");
  // comments nest in Nexus, before a block and inside a tree
  EXPECT_EQ(all("#NEXUS\n[written [by hand]; see [notes]]\nbegin trees;\n  tree t = ((A[a [b] c],B),C);\nend;\n"),
            "((<A>,<B>),<C>);");
  // IQ-TREE's .nex: one tree, its name quoted, support values on inner nodes
  EXPECT_EQ(all("#NEXUS\nbegin trees;\n  tree 'tree 1' = ((A:0.1,B:0.2)95:0.3,C:0.4);\nend;\n"),
            "((<A>:0.1,<B>:0.2)<95>:0.3,<C>:0.4);");
  // A file's text and the message expected after its path, position included.
  struct bad {
    std::string text, message;
  };
  // The position is where reading stopped making sense: "tree t ((A,B));" fails at column 9, where
  // '=' should stand. The last text is built with an explicit length of 20 because it contains a
  // NUL, at which a plain C string would end.
  for (const bad& b : std::vector<bad>{
           {"#NEXUS\nbegin trees;\n tree t = ((A,B);\nend;\n", "line 3, column 17: missing ')' before ';'"},
           {"#NEXUS\nbegin trees;\n tree t = (A,B);\n tree u = (A,(B);\nend;\n", "line 4, column 17: missing ')' before ';'"},
           {"#NEXUS\nbegin trees;\n tree t ((A,B));\nend;\n", "line 3, column 9: expected '=' after the name of the tree"},
           {"#NEXUS\nbegin trees;\n translate 1 A, 2;\n tree t = (1,2);\nend;\n",
            "line 3, column 18: expected the label of '2' in the TRANSLATE table"},
           {"#NEXUS\nbegin trees;\n tree t = (A,B);\n", "line 4, column 1: the TREES block never ends (no END;)"},
           {"#NEXUS\nbegin data;\nend;\n", "line 1, column 7: no tree in this Nexus file (no TREE statement in a TREES block)"},
           {"(A,B);\n(A,B:x);\n", "line 2, column 6: bad branch length 'x'"},
           {std::string("(A,B);\n>x\ncox1\0 cox2\n", 20), "line 3, column 5: a NUL byte: this is a binary file, not a tree"},
       }) {
    TempFile f(b.text);
    EXPECT_TRUE(fails_with([&] { read_tree_file(f.path); }, "error: " + f.path + ", " + b.message + "\n")) << b.text;
    // the further trees are still read for their faults when only the first is kept
    EXPECT_TRUE(fails_with([&] { read_tree_file(f.path, true); }, "error: " + f.path + ", " + b.message + "\n"))
        << b.text;
  }
}

// A caterpillar far deeper than any recursion could go: read, rooted, written.
TEST(PhyloDeep, CaterpillarOfManyThousandLevels) {
  // The text for n = 3 would be ((L0,L1):1,L2):1; with 3 leaves and 2 inner nodes, hence the 2n -
  // 1 nodes expected below.
  const int n = 100000;
  std::string text(n - 1, '(');
  text += "L0";
  for (int i = 1; i < n; ++i) text += ",L" + std::to_string(i) + "):1";
  text += ";";
  const phylo_tree t = parse_newick(text, "deep");
  ASSERT_EQ(t.size(), static_cast<std::size_t>(2 * n - 1));
  // L0 is the deepest leaf, so rooting above it turns round the whole chain of ancestors, the
  // longest path the tree has. As the outgroup it becomes the root's first child, which is node 1.
  const phylo_tree r = reroot_above(t, {node_named(t, "L0")});
  EXPECT_EQ(r.label[1], "L0");
  EXPECT_TRUE(same_tree(parse_newick(newick_text(r, {}, r.length, {}), "again"), r));
}

TEST(PhyloWrite, QuotesOnlyWhereNeededAndLengthsExactly) {
  // Seven nodes in pre-order: the root, the inner node, a, b, c, d, e. The three vectors below are
  // indexed by these numbers and take the place of the tree's own labels and lengths.
  const phylo_tree t = parse_newick("((a,b),c,d,e);", "t");
  const std::vector<std::string> names{"", "in ner", "Homo_sapiens", "it's", "x:y", "[z]", "a,b(c);"};
  // 0.1 + 0.2 is not the double 0.3 and needs 17 digits to be read back unchanged, while 3 must
  // still be written as 3. NaN writes no length and no colon.
  const std::vector<double> lengths{NAN, 0.1 + 0.2, 1e-300, 3, -0.5, NAN, 2.5e10};
  const std::vector<std::string> comments{"&&NHX:ops=0", "", "&&NHX:I=1", "", "", "c", ""};
  EXPECT_EQ(newick_text(t, names, lengths, comments),
            "((Homo_sapiens:1e-300[&&NHX:I=1],'it''s':3)'in ner':0.30000000000000004,'x:y':-0.5,'[z]'[c],"
            "'a,b(c);':2.5e+10)[&&NHX:ops=0];\n");
  // Without names the tree's own labels are written; without lengths or comments there are none in
  // the text.
  EXPECT_EQ(newick_text(t, {}, {}, {}), "((a,b),c,d,e);\n");
}

TEST(PhyloWrite, RoundTripOfAwkwardLabelsAndLengths) {
  phylo_tree t = parse_newick("((a,b,c),(d,e),f,g);", "t");
  // One label for each of the ten nodes, with what an unquoted label would lose or end at: blanks
  // at either end, a tab, quotes, ';' and ']'. The empty one belongs to the leaf d.
  const std::vector<std::string> labels{"root node", "''", "\"q\"", "  lead", "trail  ", "tab\there", "", "x;y",
                                        "]", "g"};
  // Values at the edges of a double: 5e-324 is the smallest above zero and 1e308 is close to the
  // largest, while 1/3 has no short decimal form. Two nodes have no length.
  const std::vector<double> lengths{NAN, 1.0 / 3, 1e308, 5e-324, -0.0, 0, 123456789.125, NAN, 7, 2};
  t.label = labels;
  t.length = lengths;
  const std::string text = newick_text(t, {}, t.length, {});
  EXPECT_TRUE(same_tree(parse_newick(text, "t"), t)) << text;
}

// Every pair of leaves keeps its distance along the tree after rooting anywhere: with
// positive lengths that is the same unrooted tree.
TEST(PhyloRoot, RootingAnywhereKeepsTheUnrootedTree) {
  // A fixed seed, and plain remainders instead of a library distribution, give the same trees on
  // every platform, so a failing round can be repeated.
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    // a random tree: each new node hangs below a random inner node or a random leaf made inner
    phylo_tree t;
    // Between 3 and 11 leaves.
    const int leaves = 3 + round % 9;
    // Children and parents by order of creation, which is not pre-order; the two vectors grow
    // together in add, starting with the root alone.
    std::vector<std::vector<int>> ch(1);
    std::vector<int> par{-1};
    // Appends a new last child to p. ch grows before ch[p] is taken, since growing may move its
    // elements.
    auto add = [&](int p) {
      par.push_back(p);
      ch.emplace_back();
      ch[static_cast<std::size_t>(p)].push_back(static_cast<int>(par.size()) - 1);
    };
    add(0);
    add(0);
    if (round % 2) add(0);  // an unrooted top half of the time
    while (true) {
      int count = 0;
      // A node without children is a leaf, so this counts leaves.
      for (const auto& c : ch) count += c.empty();
      if (count >= leaves) break;
      const int v = static_cast<int>(rng() % par.size());
      // A leaf gets two children and an inner node one more, so each round of the loop adds
      // exactly one leaf and no node ever has a single child. The count therefore meets the target
      // without passing it.
      if (ch[static_cast<std::size_t>(v)].empty()) add(v);
      add(v);
    }
    // renumber in pre-order
    std::vector<int> order, stack{0};
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      order.push_back(v);
      // Children are pushed last to first so that the first one is popped next, which makes the
      // order pre-order.
      for (auto it = ch[static_cast<std::size_t>(v)].rbegin(); it != ch[static_cast<std::size_t>(v)].rend(); ++it)
        stack.push_back(*it);
    }
    // The inverse of order: order maps a new number to the old one, num an old number to the new
    // one.
    std::vector<int> num(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) num[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    t.parent.resize(order.size());
    t.children.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      const int v = order[i];
      t.parent[i] = par[static_cast<std::size_t>(v)] < 0 ? -1 : num[static_cast<std::size_t>(par[static_cast<std::size_t>(v)])];
      for (const int c : ch[static_cast<std::size_t>(v)]) t.children[i].push_back(num[static_cast<std::size_t>(c)]);
      // Leaf labels are distinct because the distances are keyed by them; inner nodes stay
      // unnamed.
      t.label.push_back(ch[static_cast<std::size_t>(v)].empty() ? "L" + std::to_string(i) : "");
      // Whole numbers from 1 to 8. Rooting splits a branch in halves, and halves and sums of such
      // numbers are exact in a double, so distances can be compared with == and no tolerance.
      t.length.push_back(i == 0 ? NAN : 1 + static_cast<double>(rng() % 8));
    }
    // The distance between each ordered pair of different leaves, by label, so trees with
    // different numbering can be compared.
    auto distances = [](const phylo_tree& u) {
      std::map<std::pair<std::string, std::string>, double> d;
      std::vector<double> depth(u.size(), 0);
      // One forward pass is enough since a parent has a smaller number than its children. The loop
      // starts at 1, which leaves out the root's NaN.
      for (std::size_t v = 1; v < u.size(); ++v) depth[v] = depth[static_cast<std::size_t>(u.parent[v])] + u.length[v];
      for (std::size_t a = 0; a < u.size(); ++a)
        for (std::size_t b = 0; b < u.size(); ++b) {
          if (!u.is_leaf(static_cast<int>(a)) || !u.is_leaf(static_cast<int>(b)) || a == b) continue;
          // Both climb to their lowest common ancestor. The node with the larger number cannot be
          // an ancestor of the other, so moving that one up never passes the meeting point.
          int x = static_cast<int>(a), y = static_cast<int>(b);
          while (x != y) (x > y ? x : y) = u.parent[static_cast<std::size_t>(x > y ? x : y)];
          // The path from the root to the common ancestor is in both depths and is taken off
          // twice: depths 5 and 7 meeting at depth 2 are 8 apart.
          d[{u.label[a], u.label[b]}] = depth[a] + depth[b] - 2 * depth[static_cast<std::size_t>(x)];
        }
      return d;
    };
    const auto before = distances(t);
    // Each branch in turn, named by the node below it; the root has none.
    for (std::size_t v = 1; v < t.size(); ++v) {
      const phylo_tree r = reroot_above(t, {static_cast<int>(v)});
      SCOPED_TRACE(newick_text(t, {}, t.length, {}) + " above node " + std::to_string(v));
      dump(r);  // checks the pre-order numbering
      EXPECT_EQ(distances(r), before);
      // Stops the test here, as the second child is used below.
      ASSERT_EQ(r.children[0].size(), 2u);
      // the outgroup's clade is the root's first child, with all of its leaves, unless the tree
      // was rooted on its branch already (then it is as written)
      std::vector<std::string> in_clade, in_first, in_second;
      // Descendants of v have larger numbers than v. Each w climbs until its number is at most v,
      // and it lies in the clade exactly when it lands on v.
      for (std::size_t w = v; w < t.size(); ++w) {
        int a = static_cast<int>(w);
        while (a > static_cast<int>(v)) a = t.parent[static_cast<std::size_t>(a)];
        if (a == static_cast<int>(v) && t.is_leaf(static_cast<int>(w))) in_clade.push_back(t.label[w]);
      }
      // In pre-order the whole first subtree is numbered before the second child, so this number
      // divides the leaves of the two sides.
      const int second = r.children[0][1];
      for (int w = 1; w < static_cast<int>(r.size()); ++w)
        if (r.is_leaf(w)) (w < second ? in_first : in_second).push_back(r.label[static_cast<std::size_t>(w)]);
      // Such a tree is returned unchanged, and v may then be the second child, so the clade need
      // not come first.
      if (t.parent[v] == 0 && t.children[0].size() == 2) {
        EXPECT_TRUE(same_tree(r, t));
      } else {
        // The vectors are compared in order: the outgroup's leaves also keep their sequence.
        EXPECT_EQ(in_first, in_clade);
      }
    }
  }
}

// The outgroup is given by labels, which the test turns into node numbers; expected is the dump of
// the tree after rooting.
struct root_case {
  const char* name;
  const char* tree;
  std::vector<const char*> outgroup;
  const char* expected;
};

class Rooting : public ::testing::TestWithParam<root_case> {};

TEST_P(Rooting, OnTheBranchAboveTheOutgroup) {
  const phylo_tree t = parse_newick(GetParam().tree, "t");
  std::vector<int> out;
  for (const char* name : GetParam().outgroup) out.push_back(node_named(t, name));
  EXPECT_EQ(dump(reroot_above(t, out)), GetParam().expected);
}

// In "old root dropped" the branch of A, 1 long, is split into 0.5 and 0.5. R would be left with
// one child and goes, its two branches joining into 3 + 6 = 9. With three branches at the top the
// clade may lie on either side of a branch: for A and C in (A,B,(C,(D,E)F)G) the smallest is all
// but F, so B comes along.
INSTANTIATE_TEST_SUITE_P(
    Phylo, Rooting,
    ::testing::Values(
        root_case{"already rooted there", "(A:1,(B:2,C:3)X:4)R;", {"B", "C"}, "(<A>:1,(<B>:2,<C>:3)<X>:4)<R>"},
        root_case{"old root dropped", "((A:1,B:2)X:3,(C:4,D:5)Y:6)R;", {"A"},
                  "(<A>:0.5,((<C>:4,<D>:5)<Y>:9,<B>:2)<X>:0.5)"},
        root_case{"single children above", "(((C,(D),E)F)G)R;", {"E"}, "(<E>,(<C>,(<D>))<F>)"},
        root_case{"clade of two deep inside", "((A,(B,C)P)X,D,E)R;", {"C", "B"}, "((<B>,<C>)<P>,(<A>,(<D>,<E>)<R>)<X>)"},
        root_case{"unrooted top on a leaf", "(A:1,B:2,(C:3,D:4)E:5)R;", {"C"},
                  "(<C>:1.5,((<A>:1,<B>:2)<R>:5,<D>:4)<E>:1.5)"},
        root_case{"unrooted top, outgroup over two of its branches", "(A,B,(C,D)E)R;", {"A", "B"},
                  "((<A>,<B>)<R>,(<C>,<D>)<E>)"},
        root_case{"unrooted top, outgroup reaching into a branch", "(A,B,(C,(D,E)F)G)R;", {"A", "C"},
                  "((<C>,(<A>,<B>)<R>)<G>,(<D>,<E>)<F>)"}),
    [](const auto& info) { return test_name(info.param.name); });

// A top with two children counts as a root, so A and C meet only there, even though all leaves but
// B would also hold them. In the unrooted tree nodes 1, 2 and 3 are all its leaves. The message
// lists the outgroup in the order given.
TEST(PhyloRoot, OutgroupThatIsTheWholeTree) {
  const phylo_tree rooted = parse_newick("((A,B),(C,D));", "t");
  EXPECT_TRUE(fails_with([&] { reroot_above(rooted, {node_named(rooted, "A"), node_named(rooted, "C")}); },
                         "error: the smallest clade holding the outgroup (A, C) is the whole tree\n"));
  const phylo_tree unrooted = parse_newick("(A,B,C);", "t");
  EXPECT_TRUE(fails_with([&] { reroot_above(unrooted, {1, 2, 3}); },
                         "error: the smallest clade holding the outgroup (A, B, C) is the whole tree\n"));
  EXPECT_TRUE(fails_with([&] { reroot_above(unrooted, {}); }, "error: the outgroup holds no leaf\n"));
}

// Names as they stand in a gene order file, lineage included, and the dump of the tree they make.
struct taxonomy_case {
  const char* name;
  std::vector<std::string> names;
  const char* expected;
};

class Taxonomy : public ::testing::TestWithParam<taxonomy_case> {};

// taxonomy_tree fills leaf with one node number per name in input order, whatever order the leaves
// have in the tree; the size is checked first because leaf[i] is used to index.
TEST_P(Taxonomy, OneNodePerLineagePrefix) {
  std::vector<int> leaf;
  const phylo_tree t = taxonomy_tree(GetParam().names, &leaf);
  EXPECT_EQ(dump(t), GetParam().expected);
  ASSERT_EQ(leaf.size(), GetParam().names.size());
  for (std::size_t i = 0; i < leaf.size(); ++i) {
    EXPECT_TRUE(t.is_leaf(leaf[i]));
    EXPECT_EQ(t.label[static_cast<std::size_t>(leaf[i])], short_name(GetParam().names[i]));
  }
}

// A level with a single child is left out and the deepest shared one kept: with A and B both under
// X, Y, Z, W, Z leads only to W and disappears. Levels may be separated by ',' or ';', with blanks
// around them ignored. When the names share no level the root has no label.
INSTANTIATE_TEST_SUITE_P(
    Phylo, Taxonomy,
    ::testing::Values(
        taxonomy_case{"phyla of the metazoa example",
                      {"Homo_sapiens_J01415, Chordata, Mammalia, Primates", "Gallus_gallus_NC_001323, Chordata, Aves, Galliformes",
                       "Drosophila_melanogaster_NC_001709, Arthropoda, Insecta, Diptera",
                       "Daphnia_pulex_NC_000844, Arthropoda, Branchiopoda, Diplostraca",
                       "Octopus_vulgaris_NC_006353, Mollusca, Cephalopoda, Octopoda"},
                      "((<Homo_sapiens_J01415>,<Gallus_gallus_NC_001323>)<Chordata>,(<Drosophila_melanogaster_NC_001709>,"
                      "<Daphnia_pulex_NC_000844>)<Arthropoda>,<Octopus_vulgaris_NC_006353>)"},
        taxonomy_case{"shared prefix is the root, order of first appearance",
                      {"A, Chordata, Mammalia", "B,Chordata ,Aves", "C, Chordata, Mammalia", "D, Chordata"},
                      "((<A>,<C>)<Mammalia>,<B>,<D>)<Chordata>"},
        taxonomy_case{"single child levels left out",
                      {"A, X, Y, Z, W", "B, X, Y, Z, W", "C, X, Y, V", "D, X, Y, V, U", "E, X, Q"},
                      "(((<A>,<B>)<W>,(<C>,<D>)<V>)<Y>,<E>)<X>"},
        taxonomy_case{"GenBank lineages",
                      {"Homo_sapiens_NC_012920, Eukaryota; Metazoa; Chordata; Mammalia; Primates",
                       "Pan_paniscus_NC_001644, Eukaryota; Metazoa; Chordata; Mammalia; Primates",
                       "Drosophila_yakuba_NC_001322, Eukaryota; Metazoa; Arthropoda; Insecta"},
                      "((<Homo_sapiens_NC_012920>,<Pan_paniscus_NC_001644>)<Primates>,<Drosophila_yakuba_NC_001322>)<Metazoa>"},
        taxonomy_case{"names without lineage at the root", {"A, Chordata", "X", "B, Chordata", "Y,"},
                      "((<A>,<B>)<Chordata>,<X>,<Y>)"},
        taxonomy_case{"one name", {"A, Chordata"}, "<A>"}),
    [](const auto& info) { return test_name(info.param.name); });

// Lineages of real records from several sources, which start at different levels and leave
// out or add levels, meet at the taxa they share; "environmental samples" under two taxa joins
// nothing; a lineage sharing nothing hangs at the root and is reported.
TEST(PhyloTaxonomy, LineagesAlignedOnSharedTaxa) {
  const std::vector<std::string> names = {
      "Gyrodactylus_salaris, Eukaryota; Metazoa; Platyhelminthes; Monogenea; Gyrodactylidae",
      "Gyrodactylus_gurleyi, cellular organisms; Eukaryota; Opisthokonta; Metazoa; Eumetazoa; Bilateria; "
      "Platyhelminthes; Monogenea; Gyrodactylidae",
      "Homo_sapiens, Eukaryota; Metazoa; Chordata; Craniata; Vertebrata; Mammalia",
      "Crenobia_alpina, cellular organisms; Eukaryota; Opisthokonta; Metazoa; Eumetazoa; Bilateria; Protostomia; "
      "Spiralia; Lophotrochozoa; Platyhelminthes; Rhabditophora; Tricladida",
      "Dactylogyrus_lamellatus, Eumetazoa; Bilateria; Platyhelminthes; Monogenea; Dactylogyridae",
      "Danio_rerio, Metazoa; Chordata; Craniata; Vertebrata; Actinopterygii",
      "Obama_sp, Eukaryota; Metazoa; Spiralia; Lophotrochozoa; Platyhelminthes; Rhabditophora; Tricladida",
      "Geocharax_gracilis, Eukaryota; Metazoa; Ecdysozoa; Arthropoda; Crustacea; environmental samples",
      "Oikopleura_sp, Eukaryota; Metazoa; Chordata; Tunicata; environmental samples",
      "Acanthaster_brevispinus, Echinodermata; Eleutherozoa; Asteroidea",
      // a source that names other levels in between
      "Microcotyle_sebastis, Metazoa; Eumetazoa; Bilateria; Platyhelminthes; Monogenea; Microcotylidae",
      "Branchiostoma_sp, Metazoa; Eumetazoa; Bilateria; Chordata; Cephalochordata"};
  // Receives the indices of the names that share no taxon with the others.
  std::vector<int> unplaced;
  const phylo_tree t = taxonomy_tree(names, nullptr, &unplaced);
  // Homo_sapiens comes under Bilateria although its own lineage omits it, because that of
  // Branchiostoma_sp places Chordata there. Nothing links Arthropoda to Bilateria, so
  // Geocharax_gracilis stays directly under Metazoa.
  EXPECT_EQ(dump(t),
            "((((((<Gyrodactylus_salaris>,<Gyrodactylus_gurleyi>)<Gyrodactylidae>,<Dactylogyrus_lamellatus>,"
            "<Microcotyle_sebastis>)<Monogenea>,(<Crenobia_alpina>,<Obama_sp>)<Tricladida>)<Platyhelminthes>,"
            "((<Homo_sapiens>,<Danio_rerio>)<Vertebrata>,<Oikopleura_sp>,<Branchiostoma_sp>)<Chordata>)<Bilateria>,"
            "<Geocharax_gracilis>)<Metazoa>,<Acanthaster_brevispinus>)");
  // Index 9 is Acanthaster_brevispinus, whose three levels occur in no other lineage.
  EXPECT_EQ(unplaced, std::vector<int>{9});
  // lineages that start at the top level they share: a lone phylum is no stray
  std::vector<int> none{0};
  taxonomy_tree({"A, Annelida, Clitellata", "B, Bryozoa, Gymnolaemata", "C, Annelida, Polychaeta", "D, Chordata, Aves",
                 "E, Chordata, Mammalia"},
                nullptr, &none);
  EXPECT_TRUE(none.empty());
  std::vector<int> stray;
  taxonomy_tree({"A, Chordata", "X", "B, Chordata", "Y,"}, nullptr, &stray);
  // Names without a lineage count as unplaced too: X, and "Y," with nothing after its comma.
  EXPECT_EQ(stray, (std::vector<int>{1, 3}));
}

// What the writer gives, NHX comments and quoted labels included, is read by Biopython.
TEST(PhyloWrite, ReadByBiopython) {
  // Importing the module is the probe, so the test is skipped when either the interpreter or
  // Biopython is absent.
  if (run_program("/usr/bin/python3", {"-c", "from Bio import Phylo"}).status != 0)
    GTEST_SKIP() << "Biopython is not installed under /usr/bin/python3";
  const phylo_tree t = parse_newick("((Homo_sapiens_J01415,b),c,(d,e,f));", "t");
  // These replace the labels of the nine nodes, inner ones included; blanks, brackets, a colon and
  // parentheses force quoting.
  const std::vector<std::string> names{"N1", "Primates node", "Homo_sapiens_J01415", "b [x]", "c:d", "N2", "e", "f(x)", "g"};
  const std::vector<double> lengths{NAN, 2, 0, 1.5, 3, 1, 0.25, 4, 7};
  std::vector<std::string> comments;
  // The comment carries the node's number, so one attached to the wrong node shows in the output.
  for (std::size_t v = 0; v < t.size(); ++v)
    comments.push_back("&&NHX:weight=" + std::to_string(v) + ":ops=" + std::to_string(v % 3));
  TempFile f(newick_text(t, names, lengths, comments));
  // Prints one line per clade in pre-order, the order of the node numbers, so the output can be
  // compared line by line without matching names.
  const char* script =
      "import sys\n"
      "from Bio import Phylo\n"
      "t = Phylo.read(sys.argv[1], 'newick')\n"
      "for c in t.find_clades(order='preorder'):\n"
      "    bl = 'None' if c.branch_length is None else '%g' % c.branch_length\n"
      "    print(c.name, bl, c.comment, sep='|')\n";
  const RunResult r = run_program("/usr/bin/python3", {"-c", script, f.path});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string expected;
  for (std::size_t v = 0; v < t.size(); ++v) {
    char len[32] = "None";
    // Python's %g and C's print these values alike; a node without a length keeps the None that
    // the script prints.
    if (!std::isnan(lengths[v])) std::snprintf(len, sizeof len, "%g", lengths[v]);
    expected += names[v] + "|" + len + "|" + comments[v] + "\n";
  }
  EXPECT_EQ(r.out, expected);
}

}  // namespace
