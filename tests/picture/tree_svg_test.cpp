// The tree picture: one row per node placed within its clade, the gene orders as drawn, the
// genes at new adjacencies outlined, branch labels (shortened, with the full list kept),
// escaped names, and clades of identical gene orders collapsed on large trees.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "phylo/phylo_tree.h"
#include "picture/tree_svg.h"
#include "xml_check.h"

namespace {

std::vector<std::string> kTreeNames{"", "cox1", "trnA", "rrnL", "nad1", "atp6", "a<b&\"c\"", "\xff"};

gene_order order_of(const std::vector<int>& genes) { return gene_order(genes, 0, &kTreeNames, 0); }

struct drawn_node {
  std::string kind;  // leaf, ancestor or collapsed
  int row = -1;
  std::string name;              // the text shown
  std::vector<std::string> genes;  // "-" for a gene drawn inverted
  std::set<std::string> changed;
};

struct drawn_branch {
  std::string label, title, operations;
};

struct tree_view {
  std::map<std::string, drawn_node> nodes;                          // by data-name
  std::map<std::pair<std::string, std::string>, drawn_branch> branches;  // (parent, child)
};

tree_view view(const std::string& svg) {
  tree_view t;
  const xml_element root = parse_xml(svg);
  EXPECT_EQ(root.name, "svg");
  // the drawings of genes, by id
  std::map<std::string, std::string> gene_of_id;
  for (const xml_element* g : root.with_class("gene"))
    gene_of_id["#" + g->attr("id")] = (g->has_class("inverted") ? "-" : "") + g->attr("data-gene");
  for (const xml_element* n : root.with_class("node")) {
    drawn_node d;
    d.kind = n->has_class("collapsed") ? "collapsed" : n->has_class("leaf") ? "leaf" : "ancestor";
    d.row = std::stoi(n->attr("data-row"));
    for (const xml_element* name : n->with_class("name")) d.name = name->all_text();
    for (const xml_element* strip : n->with_class("strip"))
      for (const xml_element& use : strip->children) {
        const std::string href = use.attr("xlink:href");
        if (href == "#cf" || href == "#cr") {
          EXPECT_FALSE(d.genes.empty());
          EXPECT_EQ(href == "#cr", d.genes.back()[0] == '-') << "outline of the other orientation";
          d.changed.insert(d.genes.back());
        } else {
          EXPECT_EQ(gene_of_id.count(href), 1u) << href;
          d.genes.push_back(gene_of_id[href]);
        }
      }
    EXPECT_TRUE(t.nodes.emplace(n->attr("data-name"), d).second) << "two nodes " << n->attr("data-name");
  }
  for (const xml_element* b : root.with_class("branch")) {
    drawn_branch d;
    d.operations = b->attr("data-operations");
    for (const xml_element& c : b->children) {
      if (c.name == "title") d.title = c.all_text();
      if (c.has_class("operations")) d.label = c.all_text();
    }
    t.branches[{b->attr("data-parent"), b->attr("data-child")}] = d;
  }
  return t;
}

TEST(TreePicture, NodesOrdersChangesAndLabels) {
  const phylo_tree tree = parse_newick("((A,B)X,C,D)R;", "t");
  const std::vector<std::string> names{"R", "X", "A & <a>", "B", "C", "D"};
  const gene_order ancestral = order_of({1, 2, 3, 4, 5, 6});
  const gene_order inverted = order_of({1, -3, -2, 4, 5, 6});
  const gene_order transposed = order_of({1, 4, 2, 3, 5, 7});
  const std::vector<const gene_order*> orders{&ancestral, &ancestral, &inverted, &ancestral, &transposed, nullptr};
  const std::vector<std::vector<std::string>> ops{
      {}, {}, {"I trnA rrnL"}, {}, {"T trnA rrnL nad1 atp6 cox1 \xff", "I nad1"}, {"I cox1"}};
  const tree_view t = view(tree_svg(tree, names, orders, ops));

  ASSERT_EQ(t.nodes.size(), 6u);
  EXPECT_EQ(t.nodes.at("R").kind, "ancestor");
  EXPECT_EQ(t.nodes.at("A & <a>").kind, "leaf");
  EXPECT_EQ(t.nodes.at("A & <a>").name, "A & <a>");
  // every node among its children's rows, all rows distinct
  std::set<int> rows;
  for (const auto& [name, n] : t.nodes) rows.insert(n.row);
  EXPECT_EQ(rows.size(), 6u);
  EXPECT_LT(t.nodes.at("A & <a>").row, t.nodes.at("X").row);
  EXPECT_LT(t.nodes.at("X").row, t.nodes.at("B").row);
  EXPECT_LT(t.nodes.at("X").row, t.nodes.at("R").row);
  EXPECT_LT(t.nodes.at("R").row, t.nodes.at("D").row);

  EXPECT_EQ(t.nodes.at("R").genes, (std::vector<std::string>{"cox1", "trnA", "rrnL", "nad1", "atp6", "a<b&\"c\""}));
  EXPECT_TRUE(t.nodes.at("R").changed.empty());
  EXPECT_TRUE(t.nodes.at("B").changed.empty());
  EXPECT_EQ(t.nodes.at("A & <a>").genes, (std::vector<std::string>{"cox1", "-rrnL", "-trnA", "nad1", "atp6", "a<b&\"c\""}));
  // the inversion's two new adjacencies: cox1 -rrnL and -trnA nad1
  EXPECT_EQ(t.nodes.at("A & <a>").changed, (std::set<std::string>{"cox1", "-rrnL", "-trnA", "nad1"}));
  EXPECT_EQ(t.nodes.at("C").changed, (std::set<std::string>{"cox1", "nad1", "trnA", "rrnL", "atp6", "\xEF\xBF\xBD"}));
  EXPECT_TRUE(t.nodes.at("D").genes.empty());  // no order given: no strip

  const drawn_branch& c = t.branches.at({"R", "C"});
  EXPECT_EQ(c.operations, "2");
  EXPECT_EQ(c.label, "T trnA rrnL \xE2\x80\xA6 \xEF\xBF\xBD; I nad1");
  EXPECT_EQ(c.title, "R \xE2\x86\x92 C: T trnA rrnL nad1 atp6 cox1 \xEF\xBF\xBD; I nad1");
  EXPECT_EQ(t.branches.at({"X", "A & <a>"}).label, "I trnA rrnL");
  EXPECT_EQ(t.branches.at({"X", "B"}).label, "");
  EXPECT_EQ(t.branches.at({"X", "B"}).title, "X \xE2\x86\x92 B: no operation");
}

TEST(TreePicture, LongOperationListsAreCut) {
  const phylo_tree tree = parse_newick("(A,B);", "t");
  const gene_order g = order_of({1, 2, 3});
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("I gene" + std::to_string(i));
  const std::string huge(200, 'x');
  const tree_view t = view(tree_svg(tree, {"R", "A", "B"}, {&g, &g, &g}, {{}, many, {huge, "I y"}}));
  const std::string a = t.branches.at({"R", "A"}).label;
  EXPECT_EQ(a.substr(0, 20), "I gene0; I gene1; I ");
  EXPECT_NE(a.find(" more"), std::string::npos);
  EXPECT_LE(a.size(), 80u);
  EXPECT_EQ(t.branches.at({"R", "A"}).operations, "30");
  const std::string b = t.branches.at({"R", "B"}).label;
  EXPECT_EQ(b.substr(0, 5), "xxxxx");
  EXPECT_EQ(b.substr(b.size() - 8), " +1 more");
  EXPECT_NE(b.find("\xE2\x80\xA6"), std::string::npos);
}

// A large tree: clades whose nodes all share one gene order are one row each; a small one is
// drawn whole.
TEST(TreePicture, LargeTreesCollapseUniformClades) {
  const gene_order first = order_of({1, 2, 3, 4}), second = order_of({1, 3, 2, 4});
  for (const int per_clade : {2, 160}) {
    // (c0 clade, c1 clade, c2 clade of mixed orders): leaves of c0 and the inner nodes share
    // `first`, c1 is all `second`, c2 holds one leaf of each
    std::string text = "(";
    for (int c = 0; c < 3; ++c) {
      text += c ? ",(" : "(";
      for (int i = 0; i < per_clade; ++i) text += (i ? ",L" : "L") + std::to_string(c) + "_" + std::to_string(i);
      text += ")C" + std::to_string(c);
    }
    text += ")R;";
    const phylo_tree tree = parse_newick(text, "t");
    std::vector<const gene_order*> orders(tree.size(), &first);
    for (std::size_t v = 0; v < tree.size(); ++v) {
      const std::string& l = tree.label[v];
      if (l == "C1" || l.rfind("L1_", 0) == 0 || l == "L2_1") orders[v] = &second;
    }
    const tree_view t = view(tree_svg(tree, tree.label, orders, std::vector<std::vector<std::string>>(tree.size())));
    if (per_clade == 2) {
      EXPECT_EQ(t.nodes.size(), tree.size());
      continue;
    }
    ASSERT_EQ(t.nodes.size(), 4u + static_cast<std::size_t>(per_clade));  // R, C0, C1, C2 and C2's leaves
    EXPECT_EQ(t.nodes.at("C0").kind, "collapsed");
    EXPECT_EQ(t.nodes.at("C0").name, "C0 (160 leaves)");
    EXPECT_EQ(t.nodes.at("C1").kind, "collapsed");
    EXPECT_EQ(t.nodes.at("C1").changed, (std::set<std::string>{"cox1", "rrnL", "trnA", "nad1"}));
    EXPECT_EQ(t.nodes.at("C2").kind, "ancestor");
    EXPECT_EQ(t.nodes.at("L2_1").kind, "leaf");
  }
}

// Very many rows even after collapsing: only the rows whose order differs from the parent's
// repeat a strip.
TEST(TreePicture, VeryManyRowsShowOnlyChangedStrips) {
  const gene_order first = order_of({1, 2, 3, 4}), second = order_of({1, 3, 2, 4});
  std::string text = "(";
  for (int i = 0; i < 1200; ++i) text += (i ? ",L" : "L") + std::to_string(i);
  const phylo_tree tree = parse_newick(text + ")R;", "t");
  std::vector<const gene_order*> orders(tree.size(), &first);
  for (std::size_t v = 1; v < tree.size(); v += 2) orders[v] = &second;
  const tree_view t = view(tree_svg(tree, tree.label, orders, std::vector<std::vector<std::string>>(tree.size())));
  ASSERT_EQ(t.nodes.size(), tree.size());
  EXPECT_EQ(t.nodes.at("R").genes.size(), 4u);
  EXPECT_EQ(t.nodes.at("L0").genes, (std::vector<std::string>{"cox1", "rrnL", "trnA", "nad1"}));
  EXPECT_TRUE(t.nodes.at("L1").genes.empty());
}

}  // namespace
