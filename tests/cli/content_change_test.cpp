// Tree mode over leaves of different gene content: the content changes placed on the branches
// and carried by every output, the weights of a deletion and an insertion, and the real
// invertebrates of examples/content-changes.txt where a loss and a gain are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gene_orders_fixture.h"
#include "run_binary.h"

namespace {

const std::string examples = std::string(ORVANE2_TEST_DIR) + "/../../examples/";

// c lost g3 g4 (one run) with its sister clade; d and e gained x1; d moved g6 before g5.
const std::string fixture =
    ">a, G, One\ng1 g2 g3 g4 g5 g6 g7\n"
    ">b, G, One\ng1 g2 g3 g4 g5 g6 g7\n"
    ">c, G, Two\ng1 g2 g5 g6 g7\n"
    ">d, G, Two\ng1 g2 g6 g5 g7 x1\n"
    ">e, G, Two\ng1 g2 g5 g6 g7 x1\n"
    "((a,b)X,(c,(d,e)Y)Z)root;\n";

// The rows of an --events table whose type is a deletion or an insertion, without the support.
std::vector<std::string> content_rows(const std::string& events) {
  std::vector<std::string> rows;
  std::istringstream in(events);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("\tdeletion\t") == std::string::npos && line.find("\tinsertion\t") == std::string::npos) continue;
    rows.push_back(line.substr(0, line.rfind('\t')));
  }
  return rows;
}

// The gene line of every gene order of a gene-order file by name.
std::map<std::string, std::string> orders_by_name(const std::string& text) {
  std::map<std::string, std::string> by_name;
  std::istringstream in(text);
  std::string line, name;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '>') {
      name = line.substr(1, line.find(',') == std::string::npos ? std::string::npos : line.find(',') - 1);
    } else if (!name.empty()) {
      by_name[name] = line;
      name.clear();
    }
  }
  return by_name;
}

// True when the gene line holds the gene, on either strand.
bool holds(const std::string& line, const std::string& gene) {
  const std::string l = " " + line + " ";
  return l.find(" " + gene + " ") != std::string::npos || l.find(" -" + gene + " ") != std::string::npos;
}

TEST(ContentChanges, EveryOutputCarriesThem) {
  TempFile in(fixture);
  ScratchDir dir;
  const std::string tree = dir.path + "/tree.nwk", events = dir.path + "/events.tsv",
                    ancestors = dir.path + "/ancestors.txt", picture = dir.path + "/tree.svg";
  const std::vector<std::string> run = {"-f", in.path, "--tree", in.path, "--wGain", "1.5"};
  const RunResult r = run_orvane2(run + std::vector<std::string>{"--tree-out", tree, "--events", events, "--ancestors",
                                                                 ancestors, "--tree-svg", picture});
  ASSERT_EQ(r.status, 0) << r.err;
  // the deletion of a run is one operation; the whole scenario turns the parent into the child
  EXPECT_EQ(r.out,
            "root == X\nX == a\nX == b\n"
            "root --> Z:\ng1 g2 g3 g4 g5 g6 g7\nscenario: ordered[\n\tinDel(g1 g2 ,g3 g4 ,g5 g6 g7 ,)\n] complete=1\n"
            "g1 g2 g5 g6 g7\n"
            "Z == c\n"
            "Z --> Y:\ng1 g2 g5 g6 g7\nscenario: ordered[\n\tIndel(g1 g2 g5 g6 g7 ,x1 ,,)\n] complete=1\n"
            "g1 g2 g5 g6 g7 x1\n"
            "Y --> d:\ng1 g2 g5 g6 g7 x1\nscenario: alternative(\n\ttransposition(g5 ,g6 ,)\n,) complete=1\n"
            "g1 g2 g6 g5 g7 x1\n"
            "Y == e\n");
  EXPECT_EQ(read_whole_file(events),
            "parent\tchild\tindex\ttype\tgenes\tweight\tsupport\n"
            "root\tZ\t1\tdeletion\tg3 g4\t1\t1\n"
            "Z\tY\t1\tinsertion\tx1\t1.5\t1\n"
            "Y\td\t1\ttransposition\tg5, g6\t1\t1\n");
  const std::string nhx = read_whole_file(tree);
  EXPECT_NE(nhx.find(")Z:1[&&NHX:weight=1:ops=1:I=0:T=0:iT=0:TDRL=0:support="), std::string::npos) << nhx;
  EXPECT_NE(nhx.find(":del=1:ins=0:lost=g3|g4]"), std::string::npos) << nhx;
  EXPECT_NE(nhx.find(")Y:1[&&NHX:weight=1.5:ops=1:"), std::string::npos) << nhx;
  EXPECT_NE(nhx.find(":del=0:ins=1:gained=x1]"), std::string::npos) << nhx;
  // every ancestor with its own genes
  EXPECT_EQ(read_whole_file(ancestors),
            ">root\ng1 g2 g3 g4 g5 g6 g7\n>X\ng1 g2 g3 g4 g5 g6 g7\n>Z\ng1 g2 g5 g6 g7\n>Y\ng1 g2 g5 g6 g7 x1\n");
  const std::string svg = read_whole_file(picture);
  EXPECT_NE(svg.find("del g3 g4"), std::string::npos);
  EXPECT_NE(svg.find("ins x1"), std::string::npos);
  // -d and --table count them as operations
  EXPECT_EQ(run_orvane2(run + std::vector<std::string>{"-d"}).out,
            "root\tX\t0\nX\ta\t0\nX\tb\t0\nroot\tZ\t1\nZ\tc\t0\nZ\tY\t1\nY\td\t1\nY\te\t0\n");
  const std::string table = run_orvane2(run + std::vector<std::string>{"--table", "-"}).out;
  EXPECT_NE(table.find("root\tZ\t1\t1\t0\t0\t0\t0\t1\t0\n"), std::string::npos) << table;
  EXPECT_NE(table.find("Z\tY\t1\t1.5\t0\t0\t0\t0\t0\t1\n"), std::string::npos) << table;
}

// The weights of a deletion and of an insertion decide the content and the weights shown: at
// the default gain weight (two losses) one gain of x1 ties with two losses, and the root holds
// a gene only where that is lighter; a heavier gain has x1 at the root and lost twice.
TEST(ContentChanges, WeightsOfDeletionAndInsertion) {
  TempFile in(fixture);
  ScratchDir dir;
  const std::string events = dir.path + "/e";
  const std::vector<std::string> run = {"-d", "-f", in.path, "--tree", in.path, "--events", events};
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{}, {"root\tZ\t1\tdeletion\tg3 g4\t1", "Z\tY\t1\tinsertion\tx1\t2"}},
      {{"--wGain", "2.5"},
       {"root\tX\t1\tdeletion\tx1\t1", "root\tZ\t1\tdeletion\tg3 g4\t1", "Z\tc\t1\tdeletion\tx1\t1"}},
      {{"--wDel", "2", "--wGain", "3.5"}, {"root\tZ\t1\tdeletion\tg3 g4\t2", "Z\tY\t1\tinsertion\tx1\t3.5"}},
  };
  for (const auto& [options, rows] : cases) {
    ASSERT_EQ(run_orvane2(run + options).status, 0);
    EXPECT_EQ(content_rows(read_whole_file(events)), rows) << options.size();
  }
  for (const char* bad : {"0", "-1", "x", "1e3"}) {
    const RunResult r = run_orvane2({"-f", in.path, "--tree", in.path, "--wDel", bad});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("error: --wDel takes the weight of one deletion in tree mode, a number above 0 and at "
                                 "most 1000000, not '") +
                         bad + "'\n");
  }
}

// Real invertebrates on the tree of their lineages: atp8 lost once on the stem of the
// chromadorean nematodes and once on that of the flatworms (and on Romanomermis, apart from
// the enoplean Trichinella, which keeps it), mutS gained once on the stem of the octocorals.
TEST(ContentChanges, RealLossesAndGainsOnTheirBranches) {
  const std::string orders = examples + "content-changes.txt";
  ScratchDir dir;
  const RunResult r = run_orvane2(
      {"-d", "-f", orders, "--tree", "taxonomy", "--events", dir.path + "/e", "--ancestors", dir.path + "/a"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> atp8, muts;
  for (const std::string& row : content_rows(read_whole_file(dir.path + "/e"))) {
    std::istringstream f(row);
    std::string parent, child, index, type, genes;
    std::getline(f, parent, '\t');
    std::getline(f, child, '\t');
    std::getline(f, index, '\t');
    std::getline(f, type, '\t');
    std::getline(f, genes, '\t');
    if (genes.find("atp8") != std::string::npos) atp8.push_back(type + " " + child);
    if (genes.find("mutS") != std::string::npos) muts.push_back(type + " " + child);
  }
  EXPECT_EQ(atp8, (std::vector<std::string>{"deletion Chromadorea", "deletion Romanomermis_culicivorax_NC_008640",
                                            "deletion Platyhelminthes"}));
  EXPECT_EQ(muts, (std::vector<std::string>{"insertion Alcyonacea"}));
  const std::map<std::string, std::string> anc = orders_by_name(read_whole_file(dir.path + "/a"));
  EXPECT_TRUE(holds(anc.at("Nematoda"), "atp8"));
  EXPECT_FALSE(holds(anc.at("Chromadorea"), "atp8"));
  EXPECT_TRUE(holds(anc.at("Alcyonacea"), "mutS"));
  EXPECT_FALSE(holds(anc.at("Anthozoa"), "mutS"));
}

// All 582 real non-chordate gene orders of 62 gene contents on the tree of their lineages:
// atp8 lost once on the stem of the chromadorean nematodes and once on that of the flatworms and
// not below them, mutS gained once on the stem of the octocorals, atp9 on that of the sponges,
// and the tRNAs every cnidarian lacks deleted on the branch into Cnidaria.
TEST(ContentChanges, RealInvertebratesPlaceTheKnownChanges) {
  const std::string orders = std::string(ORVANE2_TEST_DIR) + "/../../bench/data/invertebrates-mixed.txt";
  ScratchDir dir;
  const RunResult r = run_orvane2({"-d", "-t", "2", "-f", orders, "--tree", "taxonomy", "--events", dir.path + "/e",
                                   "--ancestors", dir.path + "/a"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t leaves = 0;
  for (std::size_t at = r.out.find('\n'); at != std::string::npos; at = r.out.find('\n', at + 1)) ++leaves;
  EXPECT_EQ(leaves, 582u + orders_by_name(read_whole_file(dir.path + "/a")).size() - 1);  // every branch
  std::map<std::string, std::vector<std::string>> changes;  // "type gene" -> children of the branches
  for (const std::string& row : content_rows(read_whole_file(dir.path + "/e"))) {
    std::istringstream f(row);
    std::string parent, child, index, type, genes, gene;
    for (std::string* field : {&parent, &child, &index, &type, &genes}) std::getline(f, *field, '\t');
    std::istringstream g(genes);
    while (g >> gene) changes[type + " " + gene].push_back(child);
  }
  const auto count = [&](const std::string& change, const std::string& child) {
    const auto& c = changes[change];
    return std::count(c.begin(), c.end(), child);
  };
  EXPECT_EQ(count("deletion atp8", "Chromadorea"), 1);
  EXPECT_EQ(count("deletion atp8", "Platyhelminthes"), 1);
  EXPECT_EQ(changes["insertion mutS"], std::vector<std::string>{"Alcyonacea"});
  EXPECT_EQ(changes["insertion atp9"], std::vector<std::string>{"Porifera"});
  EXPECT_TRUE(changes["insertion atp8"].empty());
  const std::map<std::string, std::string> anc = orders_by_name(read_whole_file(dir.path + "/a"));
  // no atp8 anywhere below the two stems
  for (const char* name : {"Chromadorea", "Rhabditida", "Strongylida", "Platyhelminthes", "Cestoda", "Trematoda"}) {
    ASSERT_EQ(anc.count(name), 1u) << name;
    EXPECT_FALSE(holds(anc.at(name), "atp8")) << name;
  }
  EXPECT_TRUE(holds(anc.at("Nematoda"), "atp8"));
  for (const char* trna : {"trnA",  "trnR",  "trnN", "trnD", "trnC", "trnQ",  "trnE",  "trnG", "trnH", "trnI",
                           "trnL1", "trnL2", "trnK", "trnF", "trnP", "trnS1", "trnS2", "trnT", "trnY", "trnV"})
    EXPECT_EQ(count(std::string("deletion ") + trna, "Cnidaria"), 1) << trna;
}

}  // namespace
