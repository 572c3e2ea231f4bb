// The packed set of gene orders that the sign-block search uses as its memo.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "tdrl/order_memo.h"

namespace {

using order = std::vector<int>;

TEST(OrderMemo, InsertFindAndUnpack) {
  struct Case {
    int maxabs;
    std::vector<order> orders;  // distinct orders of one length
  } cases[] = {
      {3, {{1, -2, 3}, {-3, 2, 1}, {1, 2, 3}, {-1, -2, -3}}},
      // values that fill their bits completely and orders that cross word boundaries
      {1000, {{1000, -1000, 0, 7, -999, 512}, {-1000, 1000, 0, 7, -999, 512}, {1, 2, 3, 4, 5, 6}}},
      {1 << 30, {{1 << 30, -(1 << 30), 5}, {-(1 << 30), 1 << 30, 5}}},
      {5, {{}}},
  };
  for (const auto& c : cases) {
    order_memo m(static_cast<unsigned>(c.orders[0].size()), c.maxabs);
    for (const order& o : c.orders) {
      EXPECT_FALSE(m.contains(o));
      EXPECT_TRUE(m.insert(o));
      EXPECT_TRUE(m.contains(o));
      EXPECT_FALSE(m.insert(o));
    }
    ASSERT_EQ(m.size(), c.orders.size());
    for (size_t k = 0; k < c.orders.size(); ++k) EXPECT_EQ(m.at(k), c.orders[k]);
  }
}

TEST(OrderMemo, ManyOrdersAndTheirCharges) {
  // every signed arrangement of 1..5 with the first gene forward: 1920 orders
  order base{1, 2, 3, 4, 5};
  std::vector<order> all;
  do {
    for (int signs = 0; signs < 16; ++signs) {
      order o = base;
      for (int b = 0; b < 4; ++b)
        if (signs & (1 << b)) o[static_cast<size_t>(b) + 1] = -o[static_cast<size_t>(b) + 1];
      all.push_back(o);
    }
  } while (std::next_permutation(base.begin(), base.end()));

  search_memory mem(1 << 20);
  {
    order_memo m(5, 5, &mem);
    for (const order& o : all) EXPECT_TRUE(m.insert(o));
    for (const order& o : all) EXPECT_FALSE(m.insert(o));
    EXPECT_EQ(m.size(), all.size());
    EXPECT_FALSE(m.contains({-1, 2, 3, 4, 5}));
    for (size_t k = 0; k < all.size(); k += 97) EXPECT_EQ(m.at(k), all[k]);
    // at least the table slots and the packed words are counted
    EXPECT_GE(mem.held(), all.size() * (2 * 4 + 8));
  }
  EXPECT_EQ(mem.held(), 0u);

  search_memory small(8 << 10);
  order_memo m(5, 5, &small);
  EXPECT_THROW(
      for (const order& o : all) m.insert(o), search_memory_exceeded);
  EXPECT_LE(small.held(), small.bound());
  EXPECT_GT(m.size(), 0u);
}

TEST(OrderMemo, RejectsOrdersItCannotHold) {
  order_memo m(3, 3);
  EXPECT_THROW(m.insert({1, 2}), std::invalid_argument);
  EXPECT_THROW(m.insert({1, 2, 4}), std::invalid_argument);
  EXPECT_THROW(m.insert({1, 2, -4}), std::invalid_argument);
  EXPECT_THROW(m.at(0), std::out_of_range);
  EXPECT_EQ(m.size(), 0u);
}

}  // namespace
