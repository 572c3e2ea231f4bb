#include <gtest/gtest.h>

#include <tuple>

#include "fg_util.h"
#include "methods/first_generation.h"
#include "failure_check.h"

namespace {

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
      // decreasing root with one child of the other orientation: first, last, middle child
      {"inverse transposition, first child", {1, 2, 3}, {-3, -2, 1}, true,
       "unordered{\n\tinverse transposition(2 3 ,1 ,)\n,} complete=1\n"},
      {"inverse transposition, last child", {1, 2, 3}, {3, -2, -1}, true,
       "unordered{\n\tinverse transposition(1 2 ,3 ,)\n,} complete=1\n"},
      {"middle child: child and root inversions", {1, 2, 3}, {-3, 2, -1}, true,
       "unordered{\n\tinversion(1 2 3 )\n,\tinversion(2 )\n,} complete=1\n"},
      // the decreasing child of a prime root is no inversion of its own: the quotient -2 4 1 3
      // gets the inversion of its sign block, then two TDRLs that are transpositions
      {"decreasing child of a prime node", {1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, -2, -1, 7, 8, 3, 4}, false,
       "unordered{\n\tordered[\n\t\tinversion(1 2 )\n,\t\ttransposition(1 2 ,3 4 5 6 ,)\n"
       ",\t\ttransposition(1 2 5 6 7 8 ,3 4 ,)\n\t] complete=1\n,} complete=1\n"},
      // quotient 3 1 4 2: one TDRL, keep vector false true false true
      {"prime node, one TDRL", {3, 1, 4, 2}, {1, 2, 3, 4}, false, "unordered{\n\ttdrl(1 2 ,3 4 ,)\n,} complete=1\n"},
      {"prime node of blocks", {5, 6, 1, 2, 7, 8, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8}, false,
       "unordered{\n\ttdrl(1 2 3 4 ,5 6 7 8 ,)\n,} complete=1\n"},
  };
  for (const auto& c : cases) {
    const first_generation_scenario o(G(c.src), G(c.tgt), c.bps, 2, false);
    EXPECT_EQ(full_text(o), c.text) << c.what;
  }
}

TEST(FirstGen, PrimeNodeNeedingTwoTdrls) {
  const first_generation_scenario o(G({2, 4, 1, 3}), G({1, 2, 3, 4}), false, 2, false);
  ASSERT_EQ(o.members().size(), 1u);
  const operation& m = **o.members().begin();
  EXPECT_EQ(m.type(), ORDERED);
  EXPECT_EQ(m.length(1), 2u);
}

TEST(FirstGen, PrimeChildOfDecreasingNode) {
  // the prime node (genes 1..4) must end inverted before its decreasing parent exchanges it with 5
  const gene_order s = G({1, 2, 3, 4, 5}), t = G({5, -2, -4, -1, -3});
  const first_generation_scenario o(s, t, true, 2, false);
  gene_order g = s;
  o.apply(g);
  EXPECT_EQ(g, t);
}

TEST(FirstGen, AlternativesAtPrimeNodesAreBounded) {
  // a prime root with five breakpoint scenarios and one TDRL scenario
  const gene_order s = G({3, 8, 4, 6, 1, 5, 2, 7}), t = G({1, 2, 3, 4, 5, 6, 7, 8});
  const std::vector<std::tuple<bool, unsigned, size_t>> cases = {{true, 0, 6}, {true, 2, 3}, {false, 2, 1}};
  for (const auto& [bps, max_scenarios, count] : cases) {
    const first_generation_scenario o(s, t, bps, max_scenarios, false);
    ASSERT_EQ(o.members().size(), 1u);
    const operation& m = **o.members().begin();
    if (count == 1) {
      EXPECT_NE(m.type(), ALTERNATIVE);
    } else {
      ASSERT_EQ(m.type(), ALTERNATIVE) << bps << " " << max_scenarios;
      EXPECT_EQ(static_cast<const alternative&>(m).members().size(), count) << bps << " " << max_scenarios;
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
    for (unsigned max_scenarios : {0u, 1u, 2u}) {
      const first_generation_scenario o(G(s), G(t), true, max_scenarios, false);
      gene_order g = G(s);
      o.apply(g);
      EXPECT_EQ(g, G(t));
    }
  }
}

TEST(FirstGen, ExpandedAlternatives) {
  const first_generation_scenario o(G({1, 2, 3, 4}), G({3, 4, 1, 2}), true, 2, true);
  ASSERT_EQ(o.members().size(), 1u);
  const operation& m = **o.members().begin();
  ASSERT_EQ(m.type(), ALTERNATIVE);
  EXPECT_GT(m.alternative_count(), 1u);
  EXPECT_EQ(m.length(1), 1u);
}

class FirstGenNames : public ::testing::Test {
 protected:
  name_table names{"INVALID_GENE_0", "a", "b", "c", "d", "e"};
  gene_order N(const std::vector<int>& genes) { return G(genes, &names); }
};

TEST_F(FirstGenNames, DifferingGeneContent) {
  const name_table before = names;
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
    for (bool reverse : {false, true}) {
      const gene_order s = N(reverse ? c.tgt : c.src), t = N(reverse ? c.src : c.tgt);
      const first_generation_scenario o(s, t, c.bps, 2, false);
      if (!reverse) {
        EXPECT_EQ(full_text(o), c.text) << c.what;
      }
      EXPECT_EQ(names, before) << c.what;
      gene_order g = s;
      o.apply(g);
      EXPECT_EQ(g, t) << c.what;
    }
  }
}

// Scenarios of inversions and TDRLs on a quotient permutation, each operation built on the
// permutation reached before it; lists of unequal lengths are a failure.
TEST(AddQuotientScenarios, InversionsAndTdrlsInBothOrders) {
  const gene_order q = G({-3, 1, 2}), tgt = G({1, 2, 3});
  const std::vector<tdrl_scenario> ts = {{{false, true, true}}};
  // gene 3 stands at position 0 before the TDRL and at position 2 after it
  const std::vector<std::tuple<bool, int, std::string>> cases = {
      {true, 0, "alternative(\n\tordered[\n\t\tinversion(3 )\n,\t\ttdrl(1 2 ,3 ,)\n\t] complete=1\n,) complete=1\n"},
      {false, 2, "alternative(\n\tordered[\n\t\ttdrl(1 2 ,3 ,)\n,\t\tinversion(3 )\n\t] complete=1\n,) complete=1\n"},
  };
  for (const auto& [revfirst, pos, text] : cases) {
    alternative alt;
    testing::internal::CaptureStderr();
    add_quotient_scenarios(ts, {{{pos, pos}}}, q, tgt, revfirst, alt);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(full_text(alt), text) << revfirst;
  }

  // a TDRL scenario too many or too few
  for (const auto& tsx : {std::vector<tdrl_scenario>{{}, {{false, true, true}}}, std::vector<tdrl_scenario>{}}) {
    alternative alt;
    EXPECT_TRUE(fails_with(
        [&] {
          add_quotient_scenarios(tsx, {{{0, 2}}}, G({-3, -2, -1}), tgt, true, alt);
        },
        "internal error: add_quot_rrrmt unequal number of reversal tdrl scenarios\n"));
    EXPECT_TRUE(alt.members().empty());
  }

  alternative alt;
  add_quotient_scenarios(tdrl_scenario{{false, true, false, true}}, G({3, 1, 4, 2}), G({1, 2, 3, 4}), alt);
  EXPECT_EQ(full_text(alt), "alternative(\n\tordered[\n\t\ttdrl(1 2 ,3 4 ,)\n\t] complete=1\n,) complete=1\n");
}

TEST(AddQuotientScenariosFailure, TargetNotReached) {
  alternative alt;
  EXPECT_TRUE(fails_with(
      [&] {
        add_quotient_scenarios(tdrl_scenario{}, G({2, 1}), G({1, 2}), alt);
      },
      "add_quot_rrrmt(): target quotient permutation not reached\n"));
  EXPECT_TRUE(fails_with(
      [&] {
        add_quotient_scenarios(std::vector<tdrl_scenario>{{}}, {{}}, G({2, 1}), G({1, 2}), true, alt);
      },
      "add_quot_rrrmt(): target quotient permutation not reached\n  2   1 ->   2   1 !=   1   2\n"));
}

TEST(FirstGenFailure, GeneContentNotEqualized) {
  // a repeated gene leaves the equalised gene orders of different sizes
  EXPECT_TRUE(fails_with(
      [] {
        first_generation_scenario(G({1, 2, 2}), G({1, 2}), true, 2, false);
      },
      "internal error: gene content not equalized\n  src:   1   2   2\n  tgt:   1   2\n"
      "  src':   1   2   2\n  tgt':   1   2\n"));
}

// A prime node on renumbered genes: the TDRL found on the quotient 3 1 4 2 of the common genes
// 2 5 7 9 (renumbered 1..4) is printed with the input genes and their names, and undone by
// the self-check through its block table over the input gene numbers.
TEST(FirstGen, PrimeNodeOnRenumberedGenes) {
  name_table names{"INVALID_GENE_0", "a", "b", "c", "d", "e", "f", "g", "h", "i"};
  const name_table before = names;
  const gene_order s({7, 2, 1, 9, 5}, 0, &names, 0), t({2, 5, 7, 9, 8}, 0, &names, 0);
  const first_generation_scenario o(s, t, false, 2, false);
  EXPECT_EQ(names, before);
  EXPECT_EQ(full_text(o),
            "unordered{\n\tordered[\n\t\tinDel(b g ,a ,e i ,)\n,\t\ttdrl(b e ,g i ,)\n,\t\tIndel(b e g i ,h ,,)\n"
            "\t] complete=1\n,} complete=1\n");
  gene_order g = t;
  o.unapply(g);
  EXPECT_EQ(g, s);
}

TEST(FirstGenFailure, GeneOrderOfOneGene) {
  EXPECT_TRUE(fails_with(
      [] {
        first_generation_scenario(G({1}), G({1, 2}), true, 2, false);
      },
      "internal error: orvane received a genome of size < 2\n  src:   1\n  tgt:   1   2\n"));
  EXPECT_TRUE(fails_with(
      [] {
        first_generation_scenario(G({1, 2}), G({2}), true, 2, false);
      },
      "internal error: orvane received a genome of size < 2\n  src:   1   2\n  tgt:   2\n"));
}

}  // namespace
