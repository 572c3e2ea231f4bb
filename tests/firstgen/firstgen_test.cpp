/*
 * Scenarios between a source and a target gene order are built and then checked in three ways.
 * Small cases compare the whole printed text, which pins the operations, their nesting and their
 * order. Where several scenarios are possible, only the type, length or number of members is
 * checked. The rest apply the scenario to a copy of the source and expect the target, so any valid
 * path passes.
 */
#include <gtest/gtest.h>

#include "fg_util.h"
#include "methods/firstgen.h"

namespace {

// The text must match character for character, tabs and trailing commas included; what only labels
// a failure.
struct FgCase {
  const char* what;
  std::vector<int> src, tgt;
  bool bps;
  std::string text;
};

// Whole scenarios of gene orders over the same genes.
TEST(FirstGen, LinearAndPrimeNodes) {
  const std::vector<FgCase> cases = {
      {"identical", {1, 2, 3, 4}, {1, 2, 3, 4}, true, "unordered{\n} complete=1\n"},
      {"complete inversion", {1, 2, 3}, {-3, -2, -1}, true, "unordered{\n\tinversion(1 2 3 )\n,} complete=1\n"},
      {"two blocks exchanged", {1, 2, 3, 4}, {3, 4, 1, 2}, true,
       "unordered{\n\ttransposition(1 2 ,3 4 ,)\n,} complete=1\n"},
      // the root's transposition turns it decreasing, so the root is inverted too
      {"exchanged and inverted", {1, 2, 3, 4}, {-2, -1, -4, -3}, true,
       "unordered{\n\ttransposition(1 2 ,3 4 ,)\n,\tinversion(1 2 3 4 )\n,} complete=1\n"},
      {"exchange inside a linear node", {1, 2, 3}, {1, 3, 2}, true,
       "unordered{\n\ttransposition(2 ,3 ,)\n,} complete=1\n"},
      {"inverted child", {1, 2, 3, 4}, {1, -3, -2, 4}, true, "unordered{\n\tinversion(2 3 )\n,} complete=1\n"},
      // quotient 3 1 4 2: one TDRL, keep vector false true false true
      {"prime node, one TDRL", {3, 1, 4, 2}, {1, 2, 3, 4}, false, "unordered{\n\ttdrl(1 2 ,3 4 ,)\n,} complete=1\n"},
      {"prime node of blocks", {5, 6, 1, 2, 7, 8, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8}, false,
       "unordered{\n\ttdrl(1 2 3 4 ,5 6 7 8 ,)\n,} complete=1\n"},
  };
  for (const auto& c : cases) {
    const orvane o(G(c.src), G(c.tgt), c.bps, 2, false);
    EXPECT_EQ(full_text(o), c.text) << c.what;
  }
}

// A TDRL keeps the relative order within each of its two copies, so one step can join at most two
// increasing runs. In 2 4 1 3 the target splits into the runs 1, 2 3 and 4, which is one too many;
// 3 1 4 2 has only 1 2 and 3 4.
TEST(FirstGen, PrimeNodeNeedingTwoTdrls) {
  const orvane o(G({2, 4, 1, 3}), G({1, 2, 3, 4}), false, 2, false);
  // Stops here on a wrong size, since begin() of an empty set must not be dereferenced below.
  ASSERT_EQ(o.members().size(), 1u);
  const rrrmt& m = **o.members().begin();
  EXPECT_EQ(m.type(), ORDERED);
  EXPECT_EQ(m.length(1), 2u);
}

TEST(FirstGen, PrimeChildOfDecreasingNode) {
  // the prime node (genes 1..4) must end inverted before its decreasing parent exchanges it with 5
  const genom s = G({1, 2, 3, 4, 5}), t = G({5, -2, -4, -1, -3});
  const orvane o(s, t, true, 2, false);
  // apply rewrites its argument in place, so it gets a copy and s stays intact.
  genom g = s;
  o.apply(g);
  EXPECT_EQ(g, t);
}

TEST(FirstGen, AlternativesAtPrimeNodesAreBounded) {
  // a prime root with five breakpoint scenarios and one TDRL scenario
  const genom s = G({3, 8, 4, 6, 1, 5, 2, 7}), t = G({1, 2, 3, 4, 5, 6, 7, 8});
  // A limit of 0 means unbounded: 5 breakpoint scenarios plus the TDRL one give 6. A limit of 2
  // gives 2 + 1 = 3. With bps false only the TDRL scenario remains, and it is not wrapped in an
  // alternative.
  const std::vector<std::tuple<bool, unsigned, size_t>> cases = {{true, 0, 6}, {true, 2, 3}, {false, 2, 1}};
  for (const auto& [bps, maxszen, count] : cases) {
    const orvane o(s, t, bps, maxszen, false);
    ASSERT_EQ(o.members().size(), 1u);
    const rrrmt& m = **o.members().begin();
    if (count == 1) {
      EXPECT_NE(m.type(), ALTERNATIVE);
    } else {
      // Must be fatal, because the static_cast below does not check the type.
      ASSERT_EQ(m.type(), ALTERNATIVE) << bps << " " << maxszen;
      EXPECT_EQ(static_cast<const alternative&>(m).members().size(), count) << bps << " " << maxszen;
    }
  }
}

TEST(FirstGen, SignBlocksAreRepairedBeforeTdrls) {
  // a prime node whose children partly have the wrong orientation
  const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases = {
      {{3, -1, 4, 2}, {1, 2, 3, 4}},
      {{-2, -4, 1, 3}, {1, 2, 3, 4}},
      {{2, 4, 1, 3, 5}, {5, 1, 2, 3, 4}},
  };
  for (const auto& [s, t] : cases) {
    // Unbounded, one or two breakpoint scenarios: whichever is kept, applying the result has to
    // reach the target.
    for (unsigned maxszen : {0u, 1u, 2u}) {
      const orvane o(G(s), G(t), true, maxszen, false);
      genom g = G(s);
      o.apply(g);
      EXPECT_EQ(g, G(t));
    }
  }
}

TEST(FirstGen, ExpandedAlternatives) {
  // With false as the last argument this pair gives a plain transposition; true yields an
  // alternative holding further scenarios.
  const orvane o(G({1, 2, 3, 4}), G({3, 4, 1, 2}), true, 2, true);
  ASSERT_EQ(o.members().size(), 1u);
  const rrrmt& m = **o.members().begin();
  ASSERT_EQ(m.type(), ALTERNATIVE);
  EXPECT_GT(m.nralt(), 1u);
  EXPECT_EQ(m.length(1), 1u);
}

// The gene orders are given the address of names, so the table has to outlive them. Entry 0 is a
// placeholder: gene 1 prints as a.
class FirstGenNames : public ::testing::Test {
 protected:
  name_table names{"INVALID_GENE_0", "a", "b", "c", "d", "e"};
  genom N(const std::vector<int>& genes) { return G(genes, &names); }
};

TEST_F(FirstGenNames, DifferingGeneContent) {
  const name_table before = names;
  // Deletions come first, then the rearrangement of the common genes, then insertions. In the
  // first case a b c d loses b, a c d becomes a d c, and e is appended. Without common genes, d is
  // inserted before c, so c finds its right neighbour in place.
  const std::vector<FgCase> cases = {
      // b only in the source, e only in the target; c and d exchanged on the common genes
      {"deletion and insertion", {1, 2, 3, 4}, {1, 4, 3, 5}, true,
       "unordered{\n\tordered[\n\t\tinDel(a ,b ,c d ,)\n,\t\ttransposition(c ,d ,)\n,\t\tIndel(a c d ,e ,,)\n"
       "\t] complete=1\n,} complete=1\n"},
      {"no common gene", {1, 2}, {3, 4}, true,
       "unordered{\n\tordered[\n\t\tinDel(,a ,b ,)\n,\t\tinDel(,b ,,)\n,\t\tIndel(,d ,,)\n,\t\tIndel(,c ,d ,)\n"
       "\t] complete=1\n,} complete=1\n"},
      {"one common gene", {1, 2}, {-1, 3}, true,
       "unordered{\n\tordered[\n\t\tinDel(a ,b ,,)\n,\t\tinversion(a )\n,\t\tIndel(a ,c ,,)\n\t] complete=1\n,} "
       "complete=1\n"},
      {"deletion only", {5, 1, 2, 3}, {2, 1, 3}, true,
       "unordered{\n\tordered[\n\t\tinDel(,e ,a b c ,)\n,\t\ttransposition(a ,b ,)\n\t] complete=1\n,} complete=1\n"},
  };
  for (const auto& c : cases) {
    // Swapping the two orders turns deletions into insertions; the text describes only the forward
    // direction.
    for (bool reverse : {false, true}) {
      const genom s = N(reverse ? c.tgt : c.src), t = N(reverse ? c.src : c.tgt);
      const orvane o(s, t, c.bps, 2, false);
      if (!reverse) {
        EXPECT_EQ(full_text(o), c.text) << c.what;
      }
      EXPECT_EQ(names, before) << c.what;
      genom g = s;
      o.apply(g);
      EXPECT_EQ(g, t) << c.what;
    }
  }
}

// The size limit applies to each input order, not to the common genes: the pair sharing only gene
// a is accepted above. The constructor exits the process, so it runs in a death test.
TEST(FirstGenDeath, GeneOrderOfOneGene) {
  EXPECT_EXIT(orvane(G({1}), G({1, 2}), true, 2, false), ::testing::ExitedWithCode(1),
              "^internal error: orvane received a genome of size < 2\n  src:   1\n  tgt:   1   2\n$");
  EXPECT_EXIT(orvane(G({1, 2}), G({2}), true, 2, false), ::testing::ExitedWithCode(1),
              "^internal error: orvane received a genome of size < 2\n  src:   1   2\n  tgt:   2\n$");
}

}  // namespace
