// The weights of the four rearrangement types: pricing operations by their type.
#include "costs/operation_weights.h"

#include <gtest/gtest.h>

#include "failure_check.h"
#include "operations/rearrangements.h"

namespace {

TEST(OperationWeights, PricesOperationsByType) {
  // The braces fill inversion, transposition, inverse transposition and TDRL in this order; four
  // different values expose a mix-up.
  const operation_weights w{2.5f, 0.0f, -1.25f, 7.0f};
  inversion r(std::set<int>{1, 2}, nullptr);
  transposition t(std::vector<std::set<int>>{{1}, {2}}, nullptr);
  inverse_transposition rt(std::set<int>{1}, std::set<int>{2}, nullptr);
  const gene_order four(4, 0, false);
  const tdrl d(std::vector<bool>{false, true, false, true}, four);
  EXPECT_EQ(w.price(r), 2.5f);
  EXPECT_EQ(w.price(t), 0.0f);
  EXPECT_EQ(w.price(rt), -1.25f);
  EXPECT_EQ(w.price(d), 7.0f);
  EXPECT_EQ(r.min_cost(&w), 2.5f);
  // of_type returns a pointer, which is null for a type outside the four. INDEL is null too,
  // although price accepts an indel, so check the pointer before reading it.
  EXPECT_EQ(*w.of_type(TDRL), 7.0f);
  for (int type : {EMPTY, INDEL, UNORDERED, ORDERED, ALTERNATIVE}) EXPECT_EQ(w.of_type(type), nullptr) << type;
}

TEST(OperationWeights, EveryWeightIsOneUnlessGiven) {
  const operation_weights w;
  for (int type : {INVERSION, TRANSPOSITION, INVERSE_TRANSPOSITION, TDRL}) EXPECT_EQ(*w.of_type(type), 1.0f) << type;
}

// The default weights of one do not extend to these types: price ends with an error instead of
// returning a number.
TEST(OperationWeights, PricingAnOperationWithoutWeightFails) {
  const operation_weights w;
  empty_scenario e;
  unordered u;
  EXPECT_TRUE(fails_with([&] { w.price(e); }, "error: no cost defined for \n"));
  EXPECT_TRUE(fails_with([&] { w.price(u); }, "error: no cost defined for \n"));
}

// The flag of indel picks the weight: true is a deletion, priced 2, and false an insertion, priced
// 5.
TEST(OperationWeights, DeletionsAndInsertionsTakeTheContentWeights) {
  operation_weights w;
  w.deletion = 2;
  w.insertion = 5;
  const gene_order g(std::vector<int>{1, 2}, 0, nullptr, 0);
  EXPECT_EQ(w.price(indel(1, true, g)), 2.0f);
  EXPECT_EQ(w.price(indel(1, false, g)), 5.0f);
}

}  // namespace
