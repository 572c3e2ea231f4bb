// Tree mode reads circular gene orders the same from any gene and on either strand: rotating or
// reflecting the orders of the input (the file's first order included, which renumbers the
// genes and moves the gene every order is written from) changes no ancestor and no branch, with
// leaves of one gene content and with losses and gains on the branches.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

const std::string examples = std::string(ORVANE2_TEST_DIR) + "/../../examples/";

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

std::string joined(const std::vector<std::string>& genes) {
  std::string s;
  for (const std::string& g : genes) s += (s.empty() ? "" : " ") + g;
  return s;
}

void reflect(std::vector<std::string>& genes) {
  std::reverse(genes.begin(), genes.end());
  for (std::string& g : genes) g = g[0] == '-' ? g.substr(1) : "-" + g;
}

// The circular order read from its first-named gene on its forward strand.
std::string circular_form(const std::string& line) {
  std::vector<std::string> genes = words(line);
  const auto first = [&] {
    return std::min_element(genes.begin(), genes.end(), [](const std::string& a, const std::string& b) {
      return (a[0] == '-' ? a.substr(1) : a) < (b[0] == '-' ? b.substr(1) : b);
    });
  };
  if ((*first())[0] == '-') reflect(genes);
  std::rotate(genes.begin(), first(), genes.end());
  return joined(genes);
}

// Per name, the circular form of every gene order of a gene-order file's text.
std::map<std::string, std::string> circular_orders(const std::string& text) {
  std::map<std::string, std::string> by_name;
  std::istringstream in(text);
  std::string name;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] == '>') {
      name = line.substr(1);
    } else if (line[0] != '#') {
      by_name[name] = circular_form(line);
    }
  }
  return by_name;
}

// The input with gene order k rotated by 5k + shift genes and, for odd k + shift, reflected.
std::string turned(const std::string& text, unsigned shift) {
  std::istringstream in(text);
  std::string out;
  unsigned k = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '>' && line[0] != '#') {
      std::vector<std::string> genes = words(line);
      std::rotate(genes.begin(), genes.begin() + static_cast<long>((5 * k + shift) % genes.size()), genes.end());
      if ((k + shift) % 2 == 1) reflect(genes);
      line = joined(genes);
      ++k;
    }
    out += line + '\n';
  }
  return out;
}

// The rows of an --events table without their index, the genes of each block and the blocks
// sorted by name (the genes' numbers, which order them, follow the file's first gene), sorted.
std::vector<std::string> event_rows(const std::string& table) {
  std::vector<std::string> rows;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> field;
    std::istringstream cells(line);
    for (std::string f; std::getline(cells, f, '\t');) field.push_back(f);
    if (field.size() != 7) continue;
    std::vector<std::string> blocks;
    std::size_t at = 0;
    while (at <= field[4].size()) {
      std::size_t end = field[4].find(", ", at);
      if (end == std::string::npos) end = field[4].size();
      std::vector<std::string> genes = words(field[4].substr(at, end - at));
      std::sort(genes.begin(), genes.end());
      blocks.push_back(joined(genes));
      at = end + 2;
    }
    std::sort(blocks.begin(), blocks.end());
    std::string genes;
    for (const std::string& b : blocks) genes += (genes.empty() ? "" : ", ") + b;
    rows.push_back(field[0] + '\t' + field[1] + '\t' + field[3] + '\t' + genes + '\t' + field[5] + '\t' + field[6]);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

struct tree_run {
  std::string distances, tree;
  std::vector<std::string> events;
  std::map<std::string, std::string> ancestors;
};

tree_run run_tree(const std::string& input, const std::string& threads) {
  ScratchDir dir;
  const std::string anc = dir.path + "/anc.txt", nwk = dir.path + "/tree.nwk", events = dir.path + "/events.tsv";
  const RunResult r = run_orvane2({"-d", "-t", threads, "-f", input, "--tree", "taxonomy", "--ancestors", anc,
                                   "--tree-out", nwk, "--events", events});
  EXPECT_EQ(r.status, 0) << r.err;
  return {r.out, read_whole_file(nwk), event_rows(read_whole_file(events)), circular_orders(read_whole_file(anc))};
}

struct readings_case {
  const char* name;
  const char* file;       // in examples/
  std::size_t ancestors;  // inner nodes of its tree of lineages
};

class TreeReadings : public ::testing::TestWithParam<readings_case> {};

TEST_P(TreeReadings, RotatedAndReflectedInputsGiveTheSameTree) {
  const std::string input = examples + GetParam().file;
  const std::string original = read_whole_file(input);
  const tree_run base = run_tree(input, "1");
  ASSERT_EQ(base.ancestors.size(), GetParam().ancestors);
  ASSERT_GT(base.events.size(), 10u);
  {
    // the same input on two threads: every output byte for byte
    const std::vector<std::string> args = {"-f", input, "--tree", "taxonomy"};
    EXPECT_EQ(run_orvane2(args + std::vector<std::string>{"-t", "1"}).out,
              run_orvane2(args + std::vector<std::string>{"-t", "2"}).out);
  }
  for (unsigned shift : {1u, 2u, 3u, 4u}) {
    TempFile in(turned(original, shift));
    const tree_run r = run_tree(in.path, shift % 2 == 0 ? "1" : "2");
    EXPECT_EQ(r.distances, base.distances) << "shift " << shift;
    EXPECT_EQ(r.tree, base.tree) << "shift " << shift;  // weights, counts and support
    EXPECT_EQ(r.events, base.events) << "shift " << shift;
    EXPECT_EQ(r.ancestors, base.ancestors) << "shift " << shift;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, TreeReadings,
                         ::testing::Values(readings_case{"one_content", "metazoa.txt", 3},
                                           readings_case{"losses_and_gains", "content-changes.txt", 11}),
                         [](const ::testing::TestParamInfo<readings_case>& i) { return std::string(i.param.name); });

}  // namespace
