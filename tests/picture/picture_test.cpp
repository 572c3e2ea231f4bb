// Scenario pictures: flattening in apply() order, the SVG document of known scenarios, file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "costs/operation_weights.h"
#include "methods/scenario_methods.h"
#include "operations/rearrangements.h"
#include "operations/steps.h"
#include "picture/svg.h"
#include "reader/gene_order_reader.h"
#include "run_binary.h"
#include "xml_check.h"

namespace {

// Gene k of the test gene orders is called kNames[k]: every kind of gene occurs.
name_table kNames{"INVALID_GENE_0", "cox1", "trnA", "rrnL", "nad1", "atp6", "trnS2", "cox2", "nad4l", "OH", "cob",
                  "trnX", "trnY"};

// Negative numbers are inverted genes and the absolute value indexes kNames, so the tests here may
// use 1 to 12: G({1, -3}) is cox1 followed by inverted rrnL. The order gets the address of kNames,
// which as a global outlives it.
gene_order G(const std::vector<int>& genes) { return gene_order(genes, 0, &kNames, 0); }

// What the tests read from a picture: the rows with their genes ("-" for a gene drawn
// inverted), the genes outlined for the operation below and above each row, and the
// operation labels.
struct picture_view {
  xml_element root;
  std::vector<std::string> captions;
  std::vector<std::vector<std::string>> rows;
  // Both hold plain names without the "-" of rows, one set per row. The operation at index s lies
  // between rows s and s + 1, so its genes are in moved_out[s] and moved_in[s + 1].
  std::vector<std::set<std::string>> moved_out, moved_in;
  std::vector<std::string> ops, op_weights, op_texts;
  std::string subtitle;
};

// Parses the SVG and reads it back through class names and data attributes, so the tests do not
// depend on coordinates. The checks inside are EXPECT, because the fatal ASSERT macros cannot be
// used in a function that returns a value.
picture_view view(const std::string& svg) {
  picture_view v;
  v.root = parse_xml(svg);
  EXPECT_EQ(v.root.name, "svg");
  for (const xml_element* row : v.root.with_class("row")) {
    v.captions.push_back(row->attr("data-caption"));
    // The three per-row vectors grow together, before any gene is read. This keeps their indices
    // equal to the row number even for a row without outlined genes, and makes back() below valid.
    v.rows.emplace_back();
    v.moved_out.emplace_back();
    v.moved_in.emplace_back();
    for (const xml_element* gene : row->with_class("gene")) {
      const std::string name = gene->attr("data-gene");
      // Exactly one of the two classes must be set; both or neither makes the two values equal and
      // fails.
      EXPECT_NE(gene->has_class("forward"), gene->has_class("inverted")) << name;
      v.rows.back().push_back((gene->has_class("inverted") ? "-" : "") + name);
      if (gene->has_class("moved-out")) v.moved_out.back().insert(name);
      if (gene->has_class("moved-in")) v.moved_in.back().insert(name);
    }
  }
  const auto ops = v.root.with_class("operation");
  for (size_t s = 0; s < ops.size(); ++s) {
    // Steps are numbered from 1 in document order, so the vectors filled here can be indexed by
    // operation.
    EXPECT_EQ(ops[s]->attr("data-step"), std::to_string(s + 1));
    v.ops.push_back(ops[s]->attr("data-name"));
    v.op_weights.push_back(ops[s]->attr("data-weight"));
    v.op_texts.push_back(ops[s]->all_text());
  }
  const auto sub = v.root.with_class("subtitle");
  if (!sub.empty()) v.subtitle = sub[0]->all_text();
  return v;
}

// The expected content of a drawn row, in the form picture_view::rows uses: {3, -1} gives "rrnL",
// "-cox1".
std::vector<std::string> names_of(const gene_order& g) {
  std::vector<std::string> out;
  for (unsigned k = 0; k < g.size(); ++k) out.push_back((g[k] < 0 ? "-" : "") + kNames[std::abs(g[k])]);
  return out;
}

using strings = std::vector<std::string>;
using name_set = std::set<std::string>;

// The checker itself must reject what a browser or an XML tool would.
TEST(XmlCheck, RejectsMalformedDocuments) {
  // One accepted document covers the declaration, both quote styles, named and numeric character
  // references, an empty element, and white space after the root. It guards against a checker that
  // passes the list below by rejecting everything.
  EXPECT_NO_THROW(parse_xml("<?xml version=\"1.0\"?>\n<a x=\"1\" y='&amp;&#9;'><b/>t&lt;</a>\n"));
  // One fault per string: repeated attribute, bare ampersand, entity that XML does not predefine,
  // crossed tags, unquoted value, second root, control character, cut UTF-8 sequence, raw "<" in a
  // value, unfinished tag.
  for (const char* bad : {"<a x=\"1\" x=\"2\"/>", "<a>&</a>", "<a>&nbsp;</a>", "<a><b></a></b>", "<a x=1/>",
                          "<a/><b/>", "<a>\x01</a>", "<a>\xC3</a>", "<a x=\"<\"/>", "<a"}) {
    EXPECT_THROW(parse_xml(bad), std::runtime_error) << bad;
  }
}

// ---------------------------------------------------------------- flattening

TEST(FlattenScenario, FollowsApplyThroughNestedScenarios) {
  // an ordered scenario of an unordered set (applied in set order: the transposition, type
  // 2, before the inversion, type 7) and an alternative whose first member is longer than
  // its second, so that apply() takes the second
  const gene_order src = G({1, 2, 3, 4, 5, 6});
  auto set = std::make_unique<unordered>();
  // The inversion goes in before the transposition, so steps listed in order of insertion would
  // fail the type checks below.
  set->insert(std::make_unique<inversion>(std::set<int>{6}, &kNames));
  set->insert(std::make_unique<transposition>(std::vector<std::set<int>>{{1, 2}, {3}}, &kNames));
  auto longer = std::make_unique<unordered>();
  longer->insert(std::make_unique<inversion>(std::set<int>{4}, &kNames));
  longer->insert(std::make_unique<inversion>(std::set<int>{5}, &kNames));
  operation_list shorter_ops;
  shorter_ops.push_back(std::make_unique<inversion>(std::set<int>{4, 5}, &kNames));
  auto shorter = std::make_unique<ordered>(shorter_ops, true);
  auto alt = std::make_unique<alternative>();
  alt->insert(std::move(shorter));
  alt->insert(std::move(longer));
  operation_list top;
  top.push_back(std::move(set));
  top.push_back(std::move(alt));
  const ordered scen(top, true);

  const auto steps = flatten_scenario(scen, src);
  // Two steps come from the set and one from the alternative. Taking the longer member would give
  // four steps, listing both members five.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].op->type(), TRANSPOSITION);
  // The block 1 2 and the block 3 change places: 1 2 3 becomes 3 1 2.
  EXPECT_EQ(steps[0].after.genes(), (std::vector<int>{3, 1, 2, 4, 5, 6}));
  EXPECT_EQ(steps[1].op->type(), INVERSION);
  EXPECT_EQ(steps[1].after.genes(), (std::vector<int>{3, 1, 2, 4, 5, -6}));
  EXPECT_EQ(moved_genes(*steps[2].op), (std::set<int>{4, 5}));
  // Inverting 4 and 5 as one block reverses their order and flips both signs, giving -5 -4. The
  // two single inversions of the longer member would have left -4 -5, so the order of the genes
  // also shows which member was taken.
  EXPECT_EQ(steps[2].after.genes(), (std::vector<int>{3, 1, 2, -5, -4, -6}));

  // apply() changes its argument, so it works on a copy; src is still needed as the start of the
  // picture.
  gene_order applied = src;
  scen.apply(applied);
  EXPECT_EQ(steps.back().after, applied);

  // the same scenario as a picture: rows and labels in the same order
  const picture_view v = view(scenario_svg(src, applied, scen, "s", "t", "test", nullptr));
  ASSERT_EQ(v.rows.size(), 4u);
  EXPECT_EQ(v.ops, (strings{"transposition", "inversion", "inversion"}));
  EXPECT_EQ(v.rows[1], names_of(steps[0].after));
  EXPECT_EQ(v.rows[3], names_of(applied));
  EXPECT_EQ(v.captions, (strings{"source", "after 1", "after 2", "target"}));
  // Row 1 lies between two operations: below it the inversion of gene 6 (trnS2) is outlined, above
  // it the transposition of genes 1, 2 and 3.
  EXPECT_EQ(v.moved_out[1], (name_set{"trnS2"}));
  EXPECT_EQ(v.moved_in[1], (name_set{"cox1", "trnA", "rrnL"}));
}

// With no member to choose there is no sequence of steps, and the caller must get an exception
// instead of an empty list that would look like a scenario without operations.
TEST(FlattenScenario, AlternativeWithoutMembersIsRejected) {
  const alternative empty;
  EXPECT_THROW(flatten_scenario(empty, G({1, 2})), std::invalid_argument);
}

// ---------------------------------------------------------------- pictures of the methods

struct weighted_case {
  // Also becomes the suffix of the test name, so it must be unique among the cases and contain
  // only characters that GoogleTest allows there.
  const char* what;
  std::vector<int> src, tgt;
  operation_weights w;
  strings ops;
  // For a transposition this is the genes of both exchanged blocks, not just of one.
  std::vector<name_set> moved;  // per operation
  strings op_weights;
  const char* total;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// weighted_case. A failing case is then reported by its name.
void PrintTo(const weighted_case& c, std::ostream* os) { *os << c.what; }

class WeightedPicture : public ::testing::TestWithParam<weighted_case> {};

TEST_P(WeightedPicture, RowsLabelsAndOutlines) {
  const weighted_case& c = GetParam();
  const gene_order src = G(c.src), tgt = G(c.tgt);
  const operation_weights cst = c.w;
  const weighted_scenario scen(src, tgt, &cst);
  const picture_view v = view(scenario_svg(src, tgt, scen, "Homo_sapiens", "Gallus_gallus", "weighted method", &cst));

  // Fatal, because the loop below indexes the rows by operation number.
  ASSERT_EQ(v.rows.size(), c.ops.size() + 1);
  EXPECT_EQ(v.rows.front(), names_of(src));
  EXPECT_EQ(v.rows.back(), names_of(tgt));
  EXPECT_EQ(v.ops, c.ops);
  EXPECT_EQ(v.op_weights, c.op_weights);
  for (size_t s = 0; s < c.ops.size(); ++s) {
    // The same genes must be outlined on both sides of an operation, below the row it starts from
    // and above the row it produces.
    EXPECT_EQ(v.moved_out[s], c.moved[s]) << "row " << s;
    EXPECT_EQ(v.moved_in[s + 1], c.moved[s]) << "row " << s + 1;
    EXPECT_NE(v.op_texts[s].find("weight " + c.op_weights[s]), std::string::npos) << v.op_texts[s];
  }
  // No operation leads to the first row and none leaves the last, so these outer sets must be
  // empty.
  EXPECT_TRUE(v.moved_in.front().empty());
  EXPECT_TRUE(v.moved_out.back().empty());
  EXPECT_NE(v.subtitle.find("weighted method"), std::string::npos) << v.subtitle;
  EXPECT_NE(v.subtitle.find(std::string("total weight ") + c.total), std::string::npos) << v.subtitle;
  EXPECT_EQ(v.root.with_class("title")[0]->all_text(), "Homo_sapiens \xE2\x86\x92 Gallus_gallus");
}

// The weights steer each case to one expected scenario. In "tdrl" the first three are 9 and the
// last is 1: of 2 3 4 5 the first copy keeps 3 5 and the second 2 4, giving 3 5 2 4 for a weight
// of 1. In "nested" the blocks 2 3 4 5 and 6 7 are exchanged for 2, then 2 3 is inverted for 1, in
// total 3.
INSTANTIATE_TEST_SUITE_P(
    KnownScenarios, WeightedPicture,
    ::testing::Values(
        weighted_case{"inversion", {1, 2, 3, 4, 5}, {1, -3, -2, 4, 5}, {1, 1, 1, 1},
                      {"inversion"}, {{"trnA", "rrnL"}}, {"1"}, "1"},
        weighted_case{"transposition", {1, 2, 3, 4, 5, 6}, {1, 4, 5, 2, 3, 6}, {1, 2.5f, 3, 3},
                      {"transposition"}, {{"trnA", "rrnL", "nad1", "atp6"}}, {"2.5"}, "2.5"},
        weighted_case{"tdrl", {1, 2, 3, 4, 5, 6, 7}, {1, 3, 5, 2, 4, 6, 7}, {9, 9, 9, 1},
                      {"TDRL"}, {{"trnA", "rrnL", "nad1", "atp6"}}, {"1"}, "1"},
        weighted_case{"nested", {1, 2, 3, 4, 5, 6, 7}, {1, 6, 7, -3, -2, 4, 5}, {1, 2, 3, 3},
                      {"transposition", "inversion"}, {{"trnA", "rrnL", "nad1", "atp6", "trnS2", "cox2"}, {"trnA", "rrnL"}},
                      {"2", "1"}, "3"}),
    [](const ::testing::TestParamInfo<weighted_case>& i) { return std::string(i.param.what); });

TEST(FirstGenerationPicture, DeletionAndInsertionShowTheGenes) {
  // trnX only in the source, trnY only in the target, and cox2 inverted
  const gene_order src = G({1, 11, 2, 7, 3, 4}), tgt = G({1, 2, -7, 3, 12, 4});
  const first_generation_scenario scen(src, tgt, true, 2, false);
  const picture_view v =
      view(scenario_svg(src, tgt, scen, "Drosophila", "Caenorhabditis", "first-generation method", nullptr));

  ASSERT_EQ(v.rows.size(), 4u);
  EXPECT_EQ(v.ops, (strings{"deletion", "inversion", "insertion"}));
  EXPECT_EQ(v.op_texts[0], "1. deletion of trnX");
  EXPECT_EQ(v.op_texts[2], "3. insertion of trnY");
  // Without weights the data-weight attributes are empty. The method name passed in does not
  // contain "weight" either, so a match in the subtitle could only come from a total that should
  // not be shown.
  EXPECT_EQ(v.op_weights, (strings{"", "", ""}));
  EXPECT_EQ(v.subtitle.find("weight"), std::string::npos) << v.subtitle;
  // Deletions and insertions are counted apart from the rearrangements, so the inversion is the
  // only one of those.
  EXPECT_NE(v.subtitle.find("(1 rearrangement, 1 deletion, 1 insertion)"), std::string::npos) << v.subtitle;

  EXPECT_EQ(v.rows[0], names_of(src));
  EXPECT_EQ(v.rows[1], (strings{"cox1", "trnA", "cox2", "rrnL", "nad1"}));
  EXPECT_EQ(v.rows[2], (strings{"cox1", "trnA", "-cox2", "rrnL", "nad1"}));
  EXPECT_EQ(v.rows[3], names_of(tgt));
  // A deleted gene has no place in the row after its operation and an inserted one none in the row
  // before, so each is looked up on one side only. The inverted cox2 is outlined on both.
  EXPECT_EQ(v.moved_out[0], (name_set{"trnX"}));
  EXPECT_EQ(v.moved_in[3], (name_set{"trnY"}));
  EXPECT_EQ(v.moved_out[1], (name_set{"cox2"}));
  EXPECT_EQ(v.moved_in[2], (name_set{"cox2"}));
  // Searched in the whole picture, so a second gene marked as deleted or inserted in another row
  // would fail the size checks.
  const auto deleted = v.root.with_class("deleted");
  const auto inserted = v.root.with_class("inserted");
  ASSERT_EQ(deleted.size(), 1u);
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(deleted[0]->attr("data-gene"), "trnX");
  EXPECT_EQ(inserted[0]->attr("data-gene"), "trnY");
}

// Every pair of the real-data samples, with both methods where the gene content allows:
// one row per operation that apply() carries out, ending at the target.
TEST(RealPairsPicture, OneRowPerAppliedOperation) {
  const operation_weights cst = operation_weights{};
  for (const char* file : {"metazoa-sample.txt", "mixed-sample.txt"}) {
    std::vector<gene_order> genomes;
    std::vector<std::string> names, nmap;
    read_gene_orders(std::string(ORVANE2_TEST_DIR) + "/data/" + file, genomes, names, 1, nmap, true, false, 1);
    // Keeps the test from passing with nothing compared if a sample is read as empty.
    ASSERT_GE(genomes.size(), 3u) << file;
    // The weighted method is tried only on the sample whose gene orders share their genes; the
    // other sample goes through the first-generation method alone.
    const bool same_content = std::string(file) == "metazoa-sample.txt";
    for (size_t i = 0; i < genomes.size(); ++i) {
      // Both directions of a pair are tested, since source and target play different parts in a
      // scenario.
      for (size_t j = 0; j < genomes.size(); ++j) {
        if (i == j) continue;
        const gene_order& src = genomes[i];
        const gene_order& tgt = genomes[j];
        std::vector<operation_ptr> scens;
        scens.push_back(std::make_unique<first_generation_scenario>(src, tgt, true, 2, false));
        if (same_content) scens.push_back(std::make_unique<weighted_scenario>(src, tgt, &cst));
        for (const auto& scen : scens) {
          const auto steps = flatten_scenario(*scen, src);
          // length(1) and the flattened list must agree on the number of operations, or the
          // picture would have a row too many or too few.
          EXPECT_EQ(steps.size(), scen->length(1)) << names[i] << " -> " << names[j];
          const picture_view v = view(scenario_svg(src, tgt, *scen, names[i], names[j], "m", nullptr));
          ASSERT_EQ(v.rows.size(), steps.size() + 1);
          // Built by hand because names_of() looks names up in kNames, while these genes are
          // numbered by the nmap read from the file.
          std::vector<std::string> expected;
          for (unsigned k = 0; k < tgt.size(); ++k) expected.push_back((tgt[k] < 0 ? "-" : "") + nmap[std::abs(tgt[k])]);
          EXPECT_EQ(v.rows.back(), expected);
        }
      }
    }
  }
}

// ---------------------------------------------------------------- document details

TEST(ScenarioPicture, GenesColouredByKind) {
  const gene_order src = G({1, 2, 3, 9}), tgt = G({1, 2, 3, -9});
  const operation_weights cst = operation_weights{};
  const weighted_scenario scen(src, tgt, &cst);
  // with_class() hands out pointers to elements, so the parsed tree is kept in a variable for as
  // long as they are used.
  const xml_element root = parse_xml(scenario_svg(src, tgt, scen, "a", "b", "weighted method", &cst));
  const auto row = root.with_class("row")[0];
  const std::vector<std::pair<std::string, std::string>> expected{
      {"cox1", "protein"}, {"trnA", "trna"}, {"rrnL", "rrna"}, {"OH", "other"}};
  const auto genes = row->with_class("gene");
  ASSERT_EQ(genes.size(), expected.size());
  for (size_t k = 0; k < genes.size(); ++k) {
    EXPECT_EQ(genes[k]->attr("data-gene"), expected[k].first);
    EXPECT_TRUE(genes[k]->has_class(expected[k].second)) << genes[k]->attr("class");
  }
  // Covers the limits of the name rules: upper-case ND5 is still a protein gene, but a bare "nd"
  // and the empty name fall to other.
  for (const auto& [name, kind] : std::vector<std::pair<std::string, gene_kind>>{
           {"nad4l", gene_kind::protein}, {"ND5", gene_kind::protein}, {"atp8", gene_kind::protein},
           {"trnS2", gene_kind::trna}, {"rrnS", gene_kind::rrna}, {"nd", gene_kind::other},
           {"CR", gene_kind::other}, {"", gene_kind::other}}) {
    EXPECT_EQ(kind_of_gene(name), kind) << name;
  }
}

TEST(ScenarioPicture, UnsafeNamesStayWellFormed) {
  // markup characters, invalid UTF-8 and control characters in gene and pair names
  name_table nm{"INVALID_GENE_0", "a<&>\"'", std::string("b\xFF\xC3", 3), "c\x01\td", "d\xC3\xA9t\xC3\xA9s-very-long-name"};
  const gene_order src(std::vector<int>{1, 2, 3, 4}, 0, &nm, 0), tgt(std::vector<int>{1, -2, 3, 4}, 0, &nm, 0);
  const operation_weights cst = operation_weights{};
  const weighted_scenario scen(src, tgt, &cst);
  const std::string svg = scenario_svg(src, tgt, scen, "x<y&z", std::string("q\xFE", 2), "weighted method", &cst);
  // Declared before the assertion, because the macro runs its statement in a scope of its own and
  // the tree is needed afterwards.
  xml_element root;
  ASSERT_NO_THROW(root = parse_xml(svg)) << svg;
  const auto genes = root.with_class("row")[0]->with_class("gene");
  ASSERT_EQ(genes.size(), 4u);
  // The parser undoes the escaping, so the markup characters must come back unchanged.
  EXPECT_EQ(genes[0]->attr("data-gene"), "a<&>\"'");
  // Each of the two invalid bytes is replaced separately, hence two replacement sequences after
  // the "b".
  EXPECT_EQ(genes[1]->attr("data-gene"), "b\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(root.with_class("title")[0]->all_text(), "x<y&z \xE2\x86\x92 q\xEF\xBF\xBD");
}

TEST(ScenarioPicture, LongGeneOrdersWrap) {
  // 37 genes stay on one line; 300 wrap onto lines of at most 40 genes
  const operation_weights cst = operation_weights{};
  for (int n : {37, 300}) {
    std::vector<int> a, b;
    for (int k = 1; k <= n; ++k) a.push_back(k);
    b = a;
    // 1 2 3 4 becomes 1 3 2 4, so one operation is enough and the picture has two rows at either
    // length.
    std::swap(b[1], b[2]);  // a transposition of two single genes
    const gene_order src(a, 0, nullptr, 0), tgt(b, 0, nullptr, 0);
    const weighted_scenario scen(src, tgt, &cst);
    const xml_element root = parse_xml(scenario_svg(src, tgt, scen, "a", "b", "weighted method", &cst));
    const double width = std::stod(root.attr("width"));
    // Distinct label positions: the number of x values is the number of columns in use, the number
    // of y values the number of lines.
    std::set<std::string> xs, ys;
    const auto rows = root.with_class("row");
    ASSERT_EQ(rows.size(), 2u);
    for (const xml_element* g : rows[0]->with_class("gene")) {
      // The label is the third child of a gene's element; the name check below catches a change of
      // that layout.
      const xml_element& label = g->children.at(2);
      ASSERT_EQ(label.name, "text");
      xs.insert(label.attr("x"));
      ys.insert(label.attr("y"));
    }
    EXPECT_EQ(rows[0]->with_class("gene").size(), static_cast<size_t>(n));
    if (n == 37) {
      EXPECT_EQ(ys.size(), 1u);
      EXPECT_EQ(xs.size(), 37u);
    } else {
      EXPECT_EQ(ys.size(), 8u);  // 300 genes on 8 lines of at most 38
      EXPECT_LE(xs.size(), 40u);
    }
    EXPECT_LE(width, 2100) << n;
    // connectors join the rows only when every gene order fits on one line
    EXPECT_EQ(root.with_class("connectors").empty(), n == 300);
  }
}

TEST(ScenarioPicture, IdenticalOrdersGiveOneRowAndWrongScenariosAreRejected) {
  const gene_order src = G({1, 2, 3}), other = G({1, -2, 3});
  const picture_view v = view(scenario_svg(src, src, empty_scenario(), "a", "b", "weighted method", nullptr));
  EXPECT_EQ(v.captions, (strings{"source, target"}));
  EXPECT_TRUE(v.ops.empty());
  // An empty scenario leaves gene 2 uninverted and so does not end at the given target. The
  // picture must be refused, not drawn with a last row that contradicts the target.
  EXPECT_THROW(scenario_svg(src, other, empty_scenario(), "a", "b", "weighted method", nullptr), std::invalid_argument);
}

// ---------------------------------------------------------------- file names

TEST(SvgFileName, EscapesUnsafeBytes) {
  // "+" joins the two names, so a "+" inside a name is escaped; otherwise "a+b" with "c" and "a"
  // with "b+c" would share one file. A "." or "-" is escaped only at the very start of the file
  // name, so the second name ".." stays and, with the extension, gives three dots. Non-ASCII
  // characters are escaped byte by byte.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases{
      {"Homo_sapiens_J01415", "Gallus-gallus.2", "Homo_sapiens_J01415+Gallus-gallus.2.svg"},
      {"a+b", "c", "a%2Bb+c.svg"},
      {"a", "b+c", "a+b%2Bc.svg"},
      {"50%", "x/y", "50%25+x%2Fy.svg"},
      {".hidden", "-", "%2Ehidden+-.svg"},
      {"-opt", "..", "%2Dopt+...svg"},
      {"a b", std::string("\xC3\xA9"), "a%20b+%C3%A9.svg"},
      {"", "", "+.svg"},
  };
  for (const auto& [a, b, expected] : cases) EXPECT_EQ(svg_file_name(a, b), expected) << a << " | " << b;
}

TEST(SvgFileName, DistinctPairsGetDistinctNames) {
  // Names that a weaker escaping would merge, such as "a+b" beside its own escaped form "a%2Bb".
  // The long ones differ only in their last character, so cutting them to the length limit must
  // not lose that difference; escaping as %2F would make 900 bytes of the 300 slashes.
  const std::vector<std::string> names{"a", "b", "a+b", "a%2Bb", "a%252Bb", "+", "", "%", ".a", "%2Ea", "a.svg",
                                       "A", "a b", "a_b", "a~b", std::string(300, 'x'), std::string(299, 'x') + "y",
                                       std::string(300, '/'), std::string(299, '/') + "+"};
  std::set<std::string> seen;
  size_t pairs = 0;
  for (const auto& a : names) {
    for (const auto& b : names) {
      const std::string f = svg_file_name(a, b);
      ++pairs;
      // insert() reports false for a name already seen, so a collision is shown at the pair that
      // causes it.
      EXPECT_TRUE(seen.insert(f).second) << f;
      // 255 bytes is the usual limit for one file name on Linux file systems.
      EXPECT_LE(f.size(), 255u);
      EXPECT_EQ(f.substr(f.size() - 4), ".svg");
      EXPECT_EQ(f.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-%+~"),
                std::string::npos)
          << f;
      // A leading dot would hide the file in listings, and command-line tools would take a leading
      // dash for an option.
      EXPECT_NE(f[0], '.');
      EXPECT_NE(f[0], '-');
    }
  }
  EXPECT_EQ(seen.size(), pairs);
}

}  // namespace

TEST(PictureFile, WrittenIntoANewDirectory) {
  // mkdtemp() replaces the X characters in place, so this must be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/orvane2_svg_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::filesystem::path base(tmpl);
  // Neither "a" nor "b" exists yet, so both levels have to be created. The slash in "x/y" must end
  // up escaped in the file name and not open a further directory.
  const std::filesystem::path path = write_picture_file(base / "a" / "b", "x/y", "z", "<svg/>");
  EXPECT_EQ(path, base / "a" / "b" / "x%2Fy+z.svg");
  EXPECT_EQ(read_whole_file(path.string()), "<svg/>");
  // a directory that cannot be made: its parent is a file
  EXPECT_THROW(write_picture_file(path / "sub", "x", "z", "<svg/>"), std::runtime_error);
  std::filesystem::remove_all(base);
}
