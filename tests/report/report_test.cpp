// The tree report: the page the writer makes of plain data (self-contained, its data safe inside
// the script, every gene order once, the static summary), and --report on the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "driver/tree_report_input.h"
#include "operations/basic.h"
#include "operations/scenarios.h"
#include "report/tree_report.h"
#include "run_binary.h"

namespace {

const std::string examples = std::string(ORVANE2_TEST_DIR) + "/../../examples/";

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The JSON text of the page's data.
std::string data_of(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"report-data\">";
  const std::size_t from = page.find(open);
  if (from == std::string::npos) return {};
  const std::size_t start = from + open.size();
  return page.substr(start, page.find("</script>", start) - start);
}

// Root r with the leaves a and b: b lost by one inversion; a's name would end a script.
report_data small_tree() {
  report_data d;
  d.title = "Phylogeny";
  d.facts = {"weighted method"};
  d.parent = {-1, 0, 0};
  d.names = {"r", "a</script><b>\"&", "b"};
  d.length = {NAN, 0.5, NAN};
  d.gene_names = {"", "cox1", "trnH", "nad6"};
  d.orders = {{1, 2, 3}, {1, 2, 3}, {1, -2, 3}};
  d.support = {INFINITY, NAN, NAN};
  d.branches.resize(3);
  d.branches[2].events = {{"inversion", "trnH", 1.5f, 0.5, -1}};
  d.branches[2].steps = {{"inversion", {2}, {1, -2, 3}}};
  return d;
}

TEST(TreeReport, PageIsSelfContainedAndItsDataSafe) {
  const std::string page = tree_report_html(small_tree());
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
  // nothing fetched: no source, link, import or url, and a policy that refuses them all
  for (const char* fetch : {" src=", "<link", "@import", "url(", "<iframe", "fetch(", "XMLHttpRequest"})
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
  EXPECT_NE(page.find("content=\"default-src 'none';"), std::string::npos);
  // two scripts: the data and the code; no text of the data ends its script
  EXPECT_EQ(count_of(page, "<script"), 2u);
  EXPECT_EQ(count_of(page, "</script>"), 2u);
  const std::string data = data_of(page);
  EXPECT_NE(data.find("\"a\\u003c/script>\\u003cb>\\\"&\""), std::string::npos) << data;
  // every distinct gene order once: the step's order is b's
  EXPECT_NE(data.find("\"orders\":[[1,2,3],[1,-2,3]]"), std::string::npos) << data;
  EXPECT_NE(data.find("\"order\":[0,0,1]"), std::string::npos);
  EXPECT_NE(data.find("\"branches\":[[2,[[0,\"trnH\",1.5,0.5,null]],[[0,[2],1]]]]"), std::string::npos) << data;
  EXPECT_NE(data.find("\"length\":[null,0.5,null]"), std::string::npos);
  // an infinite support (no other candidate met) reads back as Infinity
  EXPECT_NE(data.find("\"support\":[1e999,null,null]"), std::string::npos);
  // the gene kinds and their colours are the pictures'
  EXPECT_NE(data.find("\"kinds\":[3,0,2,0]"), std::string::npos);
  EXPECT_NE(data.find("\"kindFill\":[\"#9ecae1\",\"#fdae6b\",\"#a1d99b\",\"#d9d9d9\"]"), std::string::npos);
}

TEST(TreeReport, WithoutScriptsTheSummaryAndEventsShow) {
  const std::string page = tree_report_html(small_tree());
  const std::size_t from = page.find("<noscript>"), to = page.find("</noscript>");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string static_part = page.substr(from, to - from);
  EXPECT_NE(static_part.find("<tr><td>r \xE2\x86\x92 b</td><td>inversion</td><td>trnH</td><td>1.5</td><td>0.5</td></tr>"),
            std::string::npos)
      << static_part;
  EXPECT_NE(static_part.find("<tr><td>inversion</td><td>1</td></tr>"), std::string::npos);
  EXPECT_NE(static_part.find("<li>weighted method</li>"), std::string::npos);
  // the legend is outside, for both
  EXPECT_LT(page.find("protein-coding"), from);
  EXPECT_EQ(static_part.find("found on most trees"), std::string::npos);  // one tree

  // events found on several trees: their shares, the largest first
  report_data d = small_tree();
  d.trees = 3;
  d.branches[1].events = {{"transposition", "cox1, trnH", 1, 1, 1.0 / 3}};
  d.branches[2].events[0].trees = 2.0 / 3;
  const std::string several = tree_report_html(d);
  const std::string rows = "<tr><td>0.667</td><td>inversion trnH</td><td>r \xE2\x86\x92 b</td></tr>\n"
                           "<tr><td>0.333</td><td>transposition cox1, trnH</td><td>r \xE2\x86\x92 a&lt;/script&gt;&lt;b&gt;&quot;&amp;</td></tr>";
  EXPECT_NE(several.find("share of 3 trees"), std::string::npos);
  EXPECT_NE(several.find(rows), std::string::npos) << several.substr(several.find("<noscript>"), 3000);
}

// Gene losses and gains are events like the others, and the orders on a branch may differ in
// their genes: b loses trnH and gains trnW, and the order between them has two genes.
TEST(TreeReport, LossesAndGainsAreEvents) {
  report_data d = small_tree();
  d.gene_names.push_back("trnW");
  d.orders[2] = {1, 3, 4};
  d.branches[2].events = {{"deletion", "trnH", 0, 1, 0.25}, {"insertion", "trnW", 0, 0.5, 0.75}};
  d.branches[2].steps = {{"deletion", {2}, {1, 3}}, {"insertion", {4}, {1, 3, 4}}};
  d.trees = 4;
  const std::string page = tree_report_html(d);
  const std::string data = data_of(page);
  EXPECT_NE(data.find("\"types\":[\"deletion\",\"insertion\"]"), std::string::npos) << data;
  EXPECT_NE(data.find("\"orders\":[[1,2,3],[1,3,4],[1,3]]"), std::string::npos) << data;
  EXPECT_NE(data.find("\"order\":[0,0,1]"), std::string::npos) << data;
  EXPECT_NE(data.find("\"branches\":[[2,[[0,\"trnH\",0,1,0.25],[1,\"trnW\",0,0.5,0.75]],[[0,[2],2],[1,[4],1]]]]"),
            std::string::npos)
      << data;
  EXPECT_NE(data.find("\"kinds\":[3,0,2,0,2]"), std::string::npos) << data;
  EXPECT_NE(data.find("\"trees\":4"), std::string::npos);
  EXPECT_NE(page.find("<td>deletion</td><td>trnH</td><td>0</td><td>1</td><td>0.25</td></tr>"), std::string::npos);
  EXPECT_NE(page.find("<td>insertion</td><td>trnW</td><td>0</td><td>0.5</td><td>0.75</td></tr>"), std::string::npos);
}

// The report's data from a run's results: a branch's steps come from the scenario the run
// printed for it when that is given; recomputing needs one gene content on both ends.
TEST(TreeReportInput, StepsFromTheFinalScenario) {
  phylo_tree tree;
  tree.parent = {-1, 0, 0};
  tree.children = {{1, 2}, {}, {}};
  tree.label = {"r", "a", "b"};
  tree.length = {NAN, NAN, NAN};
  std::vector<std::string> gene_names = {"", "cox1", "trnH", "nad6", "trnW"};
  const auto order = [&gene_names](std::vector<int> g) { return gene_order(g, 1, &gene_names, 1); };
  const std::vector<gene_order> orders = {order({1, 2, 3}), order({1, 2, 3}), order({1, 3, 4})};
  std::vector<pair_result> results(2);
  results[1].operations = {{"deletion", "D", "trnH", 0}, {"insertion", "I", "trnW", 0}};
  const std::vector<std::vector<double>> support = {{}, {}, {1, 0.5}};
  const std::vector<double> node_support = {INFINITY, NAN, NAN};
  run_settings settings;
  settings.tree = "taxonomy";

  auto steps = std::make_unique<ordered>();
  steps->push_back(std::make_unique<indel>(2, true, orders[0]));
  steps->push_back(std::make_unique<indel>(4, false, orders[2]));
  read_scenario scenario{orders[0], orders[2], std::move(steps)};
  const report_data d =
      tree_report_input(tree, tree.label, orders, results, support, node_support, settings, nullptr, 1, {nullptr, &scenario});
  ASSERT_EQ(d.branches.size(), 3u);
  EXPECT_TRUE(d.branches[1].events.empty());
  const report_branch& b = d.branches[2];
  ASSERT_EQ(b.events.size(), 2u);
  EXPECT_EQ(b.events[1].type, "insertion");
  EXPECT_EQ(b.events[1].support, 0.5);
  ASSERT_EQ(b.steps.size(), 2u);
  EXPECT_EQ(b.steps[0].type, "deletion");
  EXPECT_EQ(b.steps[0].genes, std::vector<int>{2});
  EXPECT_EQ(b.steps[0].after, (std::vector<int>{1, 3}));
  EXPECT_EQ(b.steps[1].type, "insertion");
  EXPECT_EQ(b.steps[1].genes, std::vector<int>{4});
  EXPECT_EQ(b.steps[1].after, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(d.orders[2], (std::vector<int>{1, 3, 4}));

  // without it, the branch keeps its events and shows no steps: the methods need equal content
  const report_data again = tree_report_input(tree, tree.label, orders, results, support, node_support, settings);
  EXPECT_EQ(again.branches[2].events.size(), 2u);
  EXPECT_TRUE(again.branches[2].steps.empty());
}

TEST(TreeReportCli, ReportOfATreeRun) {
  ScratchDir dir;
  const std::string report = dir.path + "/report.html", events = dir.path + "/events.tsv";
  const std::vector<std::string> run = {"-d", "-f", examples + "vertebrates.txt", "--tree", examples + "vertebrates.nwk",
                                        "--report", report};
  const RunResult r = run_orvane2(run + std::vector<std::string>{"--events", events});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string page = read_whole_file(report);
  const std::string data = data_of(page);
  // the two events of the events file, with their scenario's steps
  EXPECT_NE(data.find("[[0,\"trnH, trnS1\",1,1,null]],[[0,[14,15],"), std::string::npos) << data;
  EXPECT_NE(data.find("[[0,\"nad6 trnE, cob trnT trnP\",1,1,null]],[[0,[18,19,20,21,22],"), std::string::npos);
  EXPECT_NE(data.find("\"types\":[\"transposition\"]"), std::string::npos);
  // the output without the report is the same, and two threads write the same report
  const RunResult plain = run_orvane2({"-d", "-f", examples + "vertebrates.txt", "--tree", examples + "vertebrates.nwk"});
  EXPECT_EQ(plain.out, r.out);
  const std::string again = dir.path + "/again.html";
  ASSERT_EQ(run_orvane2({"-d", "-t", "2", "-f", examples + "vertebrates.txt", "--tree", examples + "vertebrates.nwk",
                         "--report", again})
                .status,
            0);
  EXPECT_EQ(read_whole_file(again), page);
}

TEST(TreeReportCli, RefusedRuns) {
  TempFile in(">a\ng1 g2 g3\n>b\ng1 g3 g2\n(a,b)r;\n");
  ScratchDir dir;
  const std::string out = dir.path + "/report.html";
  struct refused {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<refused> cases = {
      {{"-f", in.path, "--report", out}, "error: --report needs --tree FILE, the tree whose branches it describes\n"},
      {{"-f", in.path, "--tree", in.path, "--report", "-"},
       "error: --report takes a file name (standard output holds the branches)\n"},
      {{"-f", in.path, "--tree", in.path, "--report", in.path},
       "error: --report '" + in.path + "' is the input file '" + in.path + "'; writing it would destroy the input\n"},
      {{"-f", in.path, "--tree", in.path, "--tree-svg", out, "--report", out},
       "error: --tree-svg '" + out + "' and --report '" + out + "' are the same file; each output needs its own\n"},
  };
  for (const refused& c : cases) {
    const RunResult r = run_orvane2(c.args);
    SCOPED_TRACE(c.err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(access(out.c_str(), F_OK), -1);
  }
}

}  // namespace
