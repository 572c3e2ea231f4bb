// The memo of the sign-block search: orders kept as their parent and an inversion.
#include "tdrl_sort/path_memo.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

using order = std::vector<int>;
using inversion = path_memo::inversion;

gene_order G(const order& v) { return gene_order(v, 0, nullptr, 0); }

// Every path of up to `depth` inversions from the current order, depth first, as the search
// walks them; `seen` is the reference set of entered orders.
void walk(path_memo& m, gene_order& g, std::set<order>& seen, int depth) {
  if (depth == 0) return;
  const int n = static_cast<int>(g.size());
  for (int a = 0; a < n; ++a) {
    for (int b = a; b < n; ++b) {
      reverse(g, a, b);
      const bool fresh = seen.insert(g.genes()).second;
      ASSERT_EQ(m.push(g.genes(), {a, b}), fresh) << g;
      if (fresh) {
        walk(m, g, seen, depth - 1);
        m.pop();
      }
      reverse(g, a, b);
    }
  }
}

TEST(PathMemo, AgreesWithASetOfOrders) {
  // orders met again along other paths (commuting inversions, inversions undone, the start
  // reached again) are found whether or not they share a part of the current path
  for (const order& start : {order{1, 2, 3, 4}, order{-3, 1, 4, -2, 5}}) {
    path_memo m(G(start));
    std::set<order> seen;
    gene_order g = G(start);
    walk(m, g, seen, 3);
    EXPECT_EQ(g, G(start));
    ASSERT_EQ(m.size(), seen.size());
    std::set<order> entered;
    for (size_t k = 0; k < m.size(); ++k) entered.insert(m.at(k));
    EXPECT_EQ(entered, seen);
    for (const order& o : seen) EXPECT_TRUE(m.contains(o));
    EXPECT_FALSE(m.contains({1, 2, 3}));
  }
}

TEST(PathMemo, PathAndStart) {
  path_memo m(G({1, 2, 3}));
  EXPECT_FALSE(m.contains({1, 2, 3}));  // the start is not entered
  EXPECT_TRUE(m.push({-1, 2, 3}, {0, 0}));
  EXPECT_TRUE(m.push({1, 2, 3}, {0, 0}));  // back at the start: entered once
  EXPECT_FALSE(m.push({-1, 2, 3}, {0, 0}));
  m.pop();
  EXPECT_FALSE(m.push({1, 2, 3}, {0, 0}));
  EXPECT_TRUE(m.push({-1, -3, -2}, {1, 2}));
  EXPECT_EQ(m.at(2), (order{-1, -3, -2}));
  EXPECT_THROW(m.push({1, 2}, {0, 1}), std::invalid_argument);
  EXPECT_THROW(m.at(3), std::out_of_range);
}

TEST(PathMemo, StorageIsCharged) {
  search_memory mem(1 << 20);
  {
    path_memo m(G({1, 2, 3, 4, 5}), &mem);
    std::set<order> seen;
    gene_order g = G({1, 2, 3, 4, 5});
    walk(m, g, seen, 2);
    // table slots and the entry fields of every order
    EXPECT_GE(mem.held(), m.size() * (2 * 4 + 8 + 4 + 4 + 8));
  }
  EXPECT_EQ(mem.held(), 0u);

  search_memory small(2 << 10);
  path_memo m(G({1, 2, 3, 4, 5}), &small);
  std::set<order> seen;
  gene_order g = G({1, 2, 3, 4, 5});
  EXPECT_THROW(walk(m, g, seen, 3), search_memory_exceeded);
  EXPECT_LE(small.held(), small.bound());
}

}  // namespace
