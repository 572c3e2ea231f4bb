// Cost functions: weights by operation type.
#include "costs/cost_model.h"

#include <gtest/gtest.h>

#include <sstream>

#include "operations/rearrangements.h"
#include "failure_check.h"

namespace {

// Builds a table with a weight for each of the four keys I, T, iT and tdrl, in that argument
// order.
type_weights run_table(float wi, float wt, float wit, float wtdrl) {
  type_weights c;
  c.set("I", wi);
  c.set("T", wt);
  c.set("iT", wit);
  c.set("tdrl", wtdrl);
  return c;
}

TEST(TypeWeights, PricesOperationsByShortName) {
  const type_weights c = run_table(2.5f, 0.0f, -1.25f, 7.0f);
  // Lookup goes through the base class, so the weights must be found without knowing the concrete
  // table type. Zero and negative weights come back unchanged.
  const cost_model& base = c;
  inversion r(std::set<int>{1, 2}, nullptr);
  transposition t(std::vector<std::set<int>>{{1}, {2}}, nullptr);
  inverse_transposition rt(std::set<int>{1}, std::set<int>{2}, nullptr);
  EXPECT_EQ(base[&r], 2.5f);
  EXPECT_EQ(base[&t], 0.0f);
  EXPECT_EQ(base[&rt], -1.25f);
  EXPECT_EQ(r.min_cost(&c), 2.5f);
  EXPECT_EQ(c.get("tdrl"), 7.0f);
}

// A second set on the same key overwrites: 1 then 3 reads back as 3, not 4.
TEST(TypeWeights, SettingAgainKeepsTheSecondWeight) {
  type_weights c;
  c.set("I", 1.0f);
  c.set("I", 3.0f);
  EXPECT_EQ(c.get("I"), 3.0f);
}

// Keys sort by character code, so capitals come first: I, T, iT, tdrl. An empty table still prints
// its heading.
TEST(TypeWeights, OutputListsKeysInAscendingOrder) {
  const type_weights c = run_table(2.5f, 1.0f, 1.5f, 0.1f);
  std::ostringstream os;
  c.output(os);
  EXPECT_EQ(os.str(), "costs\n\tI -> 2.5\n\tT -> 1\n\tiT -> 1.5\n\ttdrl -> 0.1\n");
  std::ostringstream empty;
  type_weights().output(empty);
  EXPECT_EQ(empty.str(), "costs\n");
}

// Keys must match whole: i is not taken for iT, and a deletion looks up iD, which the table lacks.
TEST(TypeWeights, MissingKeyEndsTheProcess) {
  const type_weights c = run_table(1, 1, 1, 1);
  empty_scenario e;
  unordered u;
  const gene_order g(std::vector<int>{1, 2}, 0, nullptr, 0);
  indel del(1, true, g);
  EXPECT_TRUE(fails_with([&] { c[&e]; }, "error: no cost defined for \n"));
  EXPECT_TRUE(fails_with([&] { c[&u]; }, "error: no cost defined for \n"));
  EXPECT_TRUE(fails_with([&] { c[&del]; }, "error: no cost defined for iD\n"));
  EXPECT_TRUE(fails_with([&] { c.get("i"); }, "error: no cost defined for i\n"));
}

// Even the empty scenario, which type_weights refuses to price, costs 1 here.
TEST(UnitCosts, EverythingCostsOne) {
  unit_costs c;
  empty_scenario e;
  EXPECT_EQ(c[&e], 1.0f);
  std::ostringstream os;
  c.output(os);
  EXPECT_EQ(os.str(), "costs\n\t 1 for everything\n");
}

}  // namespace
