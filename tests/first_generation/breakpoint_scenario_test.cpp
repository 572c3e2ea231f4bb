#include "methods/breakpoint_scenario.h"

#include <gtest/gtest.h>

#include "fg_util.h"

namespace {

struct BpCase {
  std::vector<int> src, tgt;
  std::string text;
};

// Cases with exactly one greedy scenario.
TEST(BreakpointScenario, SingleScenario) {
  const std::vector<BpCase> cases = {
      // the inversion of position 1 joins 1 with 2 and 2 with 3
      {{1, -2, 3}, {1, 2, 3}, "alternative(\n\tordered[\n\t\tinversion(2 )\n\t] complete=1\n,) complete=1\n"},
      // framed 0 3 1 2 4: the chain 0 -> 1, 2 -> 3, 3 -> 4 closes at i = 0
      {{3, 1, 2}, {1, 2, 3}, "alternative(\n\tordered[\n\t\ttransposition(1 2 ,3 ,)\n\t] complete=1\n,) complete=1\n"},
      {{2, 1}, {1, 2}, "alternative(\n\tordered[\n\t\ttransposition(1 ,2 ,)\n\t] complete=1\n,) complete=1\n"},
      // coordinates of the target: 4 2 3 1 against 1 2 3 4 is 3 1 2 as seen from the target
      {{4, 2, 3, 1}, {4, 1, 2, 3}, "alternative(\n\tordered[\n\t\ttransposition(1 ,2 3 ,)\n\t] complete=1\n,) complete=1\n"},
  };
  for (const auto& c : cases) {
    const breakpoint_scenario b(G(c.src), G(c.tgt), 0, true);
    EXPECT_EQ(full_text(b), c.text) << G(c.src);
    gene_order g = G(c.src);
    b.apply(g);
    EXPECT_EQ(g, G(c.tgt));
  }
}

TEST(BreakpointScenario, NothingToRecord) {
  // equal orders have no breakpoint; -1 -2 has only an unhandled (negative, positive) pair
  for (const auto& [s, t] : std::vector<std::pair<std::vector<int>, std::vector<int>>>{
           {{1, 2, 3}, {1, 2, 3}}, {{-1, -2}, {1, 2}}}) {
    for (bool complete : {true, false}) {
      const breakpoint_scenario b(G(s), G(t), 0, complete);
      EXPECT_TRUE(b.is_empty());
      EXPECT_TRUE(b.members().empty());
    }
  }
}

TEST(BreakpointScenario, PathsWithTheSameOperationsAreRecordedOnce) {
  // the two inversions can come in either order; both paths give the same operation set
  const breakpoint_scenario b(G({1, -2, 3, -4, 5}), G({1, 2, 3, 4, 5}), 0, true);
  ASSERT_EQ(b.members().size(), 1u);
  EXPECT_EQ(full_text(b),
            "alternative(\n\tordered[\n\t\tinversion(2 )\n,\t\tinversion(4 )\n\t] complete=1\n,) complete=1\n");
}

TEST(BreakpointScenario, BoundOnTheNumberOfScenarios) {
  const gene_order s = G({3, 8, 4, 6, 1, 5, 2, 7}), t = G({1, 2, 3, 4, 5, 6, 7, 8});
  const breakpoint_scenario all(s, t, 0, true);
  ASSERT_GE(all.members().size(), 3u);
  const breakpoint_scenario two(s, t, 2, true);
  EXPECT_EQ(two.members().size(), 2u);
  for (const auto& m : two.members()) {
    EXPECT_EQ(all.members().count(m), 1u);
    gene_order g = s;
    m->apply(g);
    EXPECT_EQ(g, t);
  }
}

TEST(BreakpointScenario, IncompleteScenariosOnlyWhenAsked) {
  // every greedy path from here ends before the identity
  const gene_order s = G({-1, -2, 3, -4}), t = G({1, 2, 3, 4});
  const breakpoint_scenario complete(s, t, 0, true);
  EXPECT_TRUE(complete.is_empty());
  const breakpoint_scenario partial(s, t, 0, false);
  ASSERT_EQ(partial.members().size(), 1u);
  EXPECT_FALSE((*partial.members().begin())->is_complete());
  EXPECT_FALSE(partial.is_complete());

  // framed 0 -2 4 1 -3 5: at the breakpoint (1, -3) the entry -2 stands left of it, so the
  // inversion takes the positions between them (genes 4 1), giving -2 -1 -4 -3, a dead end
  const gene_order l = G({-2, 4, 1, -3});
  EXPECT_TRUE(breakpoint_scenario(l, t, 0, true).is_empty());
  EXPECT_EQ(full_text(breakpoint_scenario(l, t, 0, false)),
            "alternative(\n\tordered[\n\t\tinversion(1 4 )\n\t] complete=0\n,) complete=1\n");
}

}  // namespace
