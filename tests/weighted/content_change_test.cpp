// Branch scenarios between gene orders of different content: one deletion per run of genes
// lost together (around the circle, a run through the order's end included), the shared
// genes' scenario, one insertion per run gained; applied to the parent, the scenario gives the
// child.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "methods/content_change.h"
#include "tables/counts.h"

namespace {

struct content_case {
  const char* name;
  std::vector<int> parent, child;
  char circular;
  unsigned deletions, insertions;
  const char* text;  // the scenario's text, empty: not compared
};

// A circular order read from its smallest gene on that gene's forward strand.
gene_order from_first_gene(gene_order g) {
  if (g.circular() == 0 || g.size() == 0) return g;
  int smallest = std::abs(g[0]);
  for (int x : g.genes()) smallest = std::min(smallest, std::abs(x));
  g.normalize(smallest);
  return g;
}

class BranchScenario : public ::testing::TestWithParam<content_case> {};

TEST_P(BranchScenario, ReachesTheChildWithOneOperationPerRun) {
  const content_case& k = GetParam();
  std::vector<std::string> names{"", "a", "b", "c", "d", "e", "f", "g", "h"};
  gene_order p(k.parent, 0, &names, 0), c(k.child, 0, &names, 0);
  p.set_circular(k.circular);
  c.set_circular(k.circular);
  const operation_weights w;
  weighted_workspace ws;
  const read_scenario r = branch_scenario(
      p, c, [&](const gene_order& x, const gene_order& y) { return shared_genes_scenario(x, y, &w, ws); });
  const operation& s = *r.scenario;
  // the scenario reads parent and child as circles (rotated, perhaps reflected)
  EXPECT_EQ(from_first_gene(r.source), from_first_gene(p));
  EXPECT_EQ(from_first_gene(r.target), from_first_gene(c));
  gene_order reached = r.source;
  s.apply(reached);
  EXPECT_EQ(reached, r.target);
  gene_order back = r.target;
  s.unapply(back);
  EXPECT_EQ(back, r.source);
  const operation_counts counts = count_operations(s, &w);
  EXPECT_EQ(counts.of[printed_deletion], k.deletions);
  EXPECT_EQ(counts.of[printed_insertion], k.insertions);
  EXPECT_EQ(counts.weight, static_cast<float>(counts.of[printed_inversion] + counts.of[printed_transposition] +
                                              counts.of[printed_inverse_transposition] + counts.of[printed_tdrl]) +
                               w.deletion * static_cast<float>(k.deletions) +
                               w.insertion * static_cast<float>(k.insertions));
  if (*k.text != '\0') {
    std::string text;
    s.append_text(text, 0, 0, std::string());
    EXPECT_EQ(text, k.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BranchScenario,
    ::testing::Values(content_case{"run_through_the_end",
                                   {1, 2, 3, 4, 5, 6},
                                   {2, 3, 4, 5},
                                   1,
                                   1,
                                   0,
                                   "ordered[\n\tinDel(b c d e ,f a ,,)\n] complete=1\n"},
                      content_case{"lost_and_gained",
                                   {1, 2, 3, 4, 5, 6},
                                   {1, 2, 3, 4, 8, 7},
                                   1,
                                   1,
                                   1,
                                   "ordered[\n\tinDel(a b c d ,e f ,,)\n,\tIndel(a b c d ,h g ,,)\n] complete=1\n"},
                      content_case{"gained_run_through_the_end", {1, 2, 3}, {7, 1, 2, 3, 8}, 1, 0, 1, ""},
                      content_case{"two_runs_and_a_rearrangement", {1, 2, 3, 4, 5, 6}, {5, 6, 8, 2}, 1, 2, 1, ""},
                      content_case{"linear_with_an_inversion", {1, 2, 3, 4}, {-4, -3, 7}, 0, 1, 1, ""},
                      content_case{"nothing_shared",
                                   {1, 2, 3},
                                   {4, 5},
                                   1,
                                   1,
                                   1,
                                   "ordered[\n\tinDel(,a b c ,,)\n,\tIndel(,d e ,,)\n] complete=1\n"},
                      content_case{"one_gene_left", {1, 2}, {2}, 1, 1, 0, ""},
                      content_case{"inverted_gain", {1, 2, 3, 4}, {1, 2, -6, -5, 3, 4}, 1, 0, 1, ""}),
    [](const ::testing::TestParamInfo<content_case>& i) { return std::string(i.param.name); });

// Orders of the same genes get the shared genes' scenario itself, numbered as they are when the
// genes are 1..n and renumbered (and back) when they are not.
TEST(BranchScenario, SameContentIsTheSharedScenario) {
  std::vector<std::string> names{"", "a", "b", "c", "d", "e", "f", "g", "h"};
  const operation_weights w;
  weighted_workspace ws;
  for (const auto& [from, to] : {std::pair<std::vector<int>, std::vector<int>>{{1, 2, 3, 4}, {1, 3, 2, 4}},
                                 std::pair<std::vector<int>, std::vector<int>>{{2, 5, 7, 8}, {2, 7, 5, 8}}}) {
    gene_order p(from, 1, &names, 0), c(to, 1, &names, 0);
    const read_scenario r = branch_scenario(
        p, c, [&](const gene_order& x, const gene_order& y) { return shared_genes_scenario(x, y, &w, ws); });
    EXPECT_EQ(r.scenario->type(), ALTERNATIVE);
    gene_order reached = r.source;
    r.scenario->apply(reached);
    EXPECT_EQ(reached, r.target);
    EXPECT_EQ(from_first_gene(r.target), from_first_gene(c));
    EXPECT_EQ(count_operations(*r.scenario, &w).of[printed_transposition], 1u);
  }
}

// The one-pass restriction agrees with the separate steps, also across runs through a
// circle's end and gene numbers far above the order's length, and leaves its marks clear for
// the next pair.
TEST(BranchScenario, OnePassRestrictionMatchesTheSteps) {
  std::vector<std::string> names(200, "x");
  std::vector<unsigned char> held, marks;
  gene_order ra, rb;
  const std::vector<std::pair<std::vector<int>, std::vector<int>>> pairs{
      {{1, 2, 3, 4}, {1, -3, 2, 4}},           // same genes
      {{1, 2, 3, 4, 5}, {1, 3, 5}},            // two runs lost
      {{2, 3, 1, 4}, {1, 4}},                  // a run through the end of the circle
      {{1, 70, 2, 130, 3}, {1, 2, -199, 3}},  // large gene numbers, one lost, one gained
      {{1, 2}, {3, 4}}};                       // nothing shared
  for (const auto& [x, y] : pairs) {
    gene_order a(x, 0, &names, 0), b(y, 0, &names, 0);
    a.set_circular(1);
    b.set_circular(1);
    unsigned lost = 0, gained = 0;
    const bool differ = restricted_pair(a, b, marks, ra, rb, lost, gained);
    EXPECT_EQ(differ, !same_gene_content(a, b, held));
    EXPECT_TRUE(std::all_of(marks.begin(), marks.end(), [](unsigned char m) { return m == 0; }));
    if (!differ) continue;
    EXPECT_EQ(ra, restricted_to(a, b, held));
    EXPECT_EQ(rb, restricted_to(b, a, held));
    EXPECT_EQ(std::make_pair(lost, gained), content_run_counts(a, b, held));
  }
}

// Genes of any numbers are renumbered 1..n in ascending order, across the words of the bit set
// (63, 64, 127, 128), and the map leads back to them.
TEST(BranchScenario, CompactNumberingKeepsTheOrderOfGeneNumbers) {
  gene_order a({64, -1, 128, 63, -127, 5}, 0, nullptr, 0), b({-5, 63, 1, 64, 127, -128}, 0, nullptr, 0), a2, b2;
  rename_map back;
  ASSERT_TRUE(compact_numbering(a, b, a2, b2, &back));
  EXPECT_EQ(a2.genes(), (std::vector<int>{4, -1, 6, 3, -5, 2}));
  EXPECT_EQ(b2.genes(), (std::vector<int>{-2, 3, 1, 4, 5, -6}));
  EXPECT_EQ(back, (rename_map{{}, {1}, {5}, {63}, {64}, {127}, {128}}));
  gene_order c({2, 1, 3}, 0, nullptr, 0);
  EXPECT_FALSE(compact_numbering(c, c, a2, b2, nullptr));  // already 1..n
}

}  // namespace
