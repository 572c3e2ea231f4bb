/*
 * Checks `genom`, a signed permutation with a circular flag and a shared name table, from
 * construction and printing through comparison, renumbering and the search for blocks. Expected
 * values are written out in tables, and `lin` builds the inputs so that no case is normalised
 * unless the test asks for it. Tests that need names or a circular order call the constructor
 * themselves and keep the name vector alive for as long as the object uses its address. A missing
 * block is reported by exception, absent genes in `inverse` by a fill value.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>

#include "genome/genom.h"
#include "genome_test_util.h"

namespace {

// Elements are right-aligned to at least three characters with a space between them, and nothing
// is cut off: 1234 simply takes four.
TEST(GenomPrint, WithoutNameTableEachElementTakesWidthThree) {
  const struct {
    std::vector<int> elements;
    std::string expected;
  } cases[] = {
      {{1, -2, 10}, "  1  -2  10"},
      {{-100, 1234, 5}, "-100 1234   5"},
      {{7}, "  7"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text(lin(c.elements)), c.expected);
}

// Names replace the numbers through direct indexing, so the table needs an unused entry 0 for gene
// 1 to find "a". The minus is put before the name, and no padding is added.
TEST(GenomPrint, WithNameTablePrintsNamesAndMinusForInverted) {
  std::vector<std::string> names{"INVALID_GENE_0", "a", "b", "trnL1"};
  EXPECT_EQ(text(genom({1, -2}, 0, &names, 1)), "a -b");
  EXPECT_EQ(text(genom({-3, 2, -1}, 0, &names, 1)), "-trnL1 b -a");
  EXPECT_EQ(text(genom(std::vector<int>{}, 0, &names, 1)), "");
}

// If the wanted gene is inverted, the whole order is reversed with its signs flipped before it is
// rotated: 1 -2 3 becomes -3 2 -1, and starting at gene 2 gives 2 -1 -3. If the gene is absent
// nothing moves, and the signs stay too.
TEST(GenomNormalize, BringsGeneToFrontInForwardOrientation) {
  const struct {
    std::vector<int> before;
    int to;
    std::vector<int> after;
  } cases[] = {
      {{3, -1, 2}, 1, {1, -3, -2}},
      {{2, 3, 1}, 1, {1, 2, 3}},
      {{-1, 2, 3}, 1, {1, -3, -2}},
      {{1, 2, 3}, 1, {1, 2, 3}},
      {{2, 3}, 1, {2, 3}},      // gene 1 absent: unchanged
      {{-2, -3}, 1, {-2, -3}},  // absent, even when position 0 is inverted
      {{}, 1, {}},
      {{1, -2, 3}, 2, {2, -1, -3}},
      {{-4}, 4, {4}},
  };
  for (const auto& c : cases) {
    genom g = lin(c.before);
    g.normalize(c.to);
    EXPECT_EQ(g.getChromosom(), c.after) << text(lin(c.before)) << " to " << c.to;
  }
}

// The inverted identity is the identity read backwards with flipped signs, so 1 2 3 becomes -3 -2
// -1. `genom_nid` builds the same elements as a linear order, and size 0 gives an empty one.
TEST(GenomConstruct, IdentityAndInvertedIdentity) {
  EXPECT_EQ(genom(3, 0, false).getChromosom(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(genom(3, 0, true).getChromosom(), (std::vector<int>{-3, -2, -1}));
  EXPECT_EQ(genom(3, 0, true), genom_nid(3));
  EXPECT_EQ(genom(0, 0, false).size(), 0u);
  EXPECT_EQ(genom_nid(1).getChromosom(), (std::vector<int>{-1}));

  // no normalisation even for a circular flag
  genom c(3, 1, true);
  // The flag alone does not start normalising in this constructor; otherwise gene 1 would be in
  // front and forward.
  EXPECT_EQ(c.getChromosom(), (std::vector<int>{-3, -2, -1}));
  EXPECT_EQ(c.getCircular(), 1);
  EXPECT_EQ(c.get_nmap(), nullptr);
  EXPECT_EQ(genom_nid(2).getCircular(), 0);
}

TEST(GenomConstruct, DefaultIsEmptyLinearWithoutNameTable) {
  genom g;
  EXPECT_EQ(g.size(), 0u);
  EXPECT_EQ(g.getCircular(), 0);
  EXPECT_EQ(g.get_nmap(), nullptr);
}

// Only a circular order has no fixed start and direction, so only there are the elements rewritten
// around the gene named by the last argument.
TEST(GenomConstruct, FromVectorNormalisesOnlyCircularOrders) {
  std::vector<std::string> names{"INVALID_GENE_0", "a", "b", "c"};
  genom circ({3, -1, 2}, 1, &names, 1);
  EXPECT_EQ(circ.getChromosom(), (std::vector<int>{1, -3, -2}));
  EXPECT_EQ(circ.get_nmap(), &names);
  EXPECT_NE(circ.getCircular(), 0);

  genom linear({3, -1, 2}, 0, &names, 1);
  EXPECT_EQ(linear.getChromosom(), (std::vector<int>{3, -1, 2}));
  EXPECT_EQ(linear.getCircular(), 0);

  // Gene 2 is already forward, so no signs change and 3 -1 simply moves behind it.
  EXPECT_EQ(genom({3, -1, 2}, 1, nullptr, 2).getChromosom(), (std::vector<int>{2, 3, -1}));
}

TEST(GenomAccess, SimpleChanges) {
  std::vector<std::string> names{"INVALID_GENE_0", "a"};
  genom g = lin({2, 3, -1});
  // Writing through the index operator stores the value as it is; nothing is normalised until the
  // flag is set below.
  g[1] = -3;
  EXPECT_EQ(g.getChromosom(), (std::vector<int>{2, -3, -1}));
  const genom& cg = g;
  EXPECT_EQ(cg[2], -1);

  g.setCircular(1);  // normalises
  EXPECT_EQ(g.getChromosom(), (std::vector<int>{1, 3, -2}));
  // The flag is dropped but the elements keep their normalised arrangement.
  g.setCircular(0);
  EXPECT_EQ(g.getChromosom(), (std::vector<int>{1, 3, -2}));

  g.push_back(4);
  EXPECT_EQ(g.size(), 4u);
  // The new elements replace the old ones completely, including the 4 just appended.
  g.setChromosom({5, 6});
  EXPECT_EQ(g.getChromosom(), (std::vector<int>{5, 6}));

  g.set_nmap(&names);
  g.setCircular(1);
  // `clear` drops the elements and makes the order linear but keeps the name table, so the object
  // can be filled again with genes of the same naming.
  g.clear();
  EXPECT_EQ(g.size(), 0u);
  EXPECT_EQ(g.getCircular(), 0);
  EXPECT_EQ(g.get_nmap(), &names);

  // copies share the name table
  genom h = genom({1}, 0, &names, 1);
  genom copy = h;
  EXPECT_EQ(copy.get_nmap(), &names);
}

// Order and equality come from comparing the signed elements from left to right, with length
// deciding only when one order is the beginning of the other.
TEST(GenomCompare, ElementsAloneDecide) {
  const struct {
    std::vector<int> a, b;
    bool less, equal;
  } cases[] = {
      {{1, 2}, {1, 2, 3}, true, false},
      {{1, 3}, {1, 2, 3}, false, false},
      {{1, 2}, {1, 2, -3}, true, false},
      {{1, -2}, {1, 2}, true, false},
      {{}, {1}, true, false},
      {{}, {}, false, true},
      {{2, 1}, {2, 1}, false, true},
  };
  for (const auto& c : cases) {
    const genom a = lin(c.a), b = lin(c.b);
    EXPECT_EQ(a < b, c.less) << text(a) << " < " << text(b);
    EXPECT_EQ(a == b, c.equal) << text(a) << " == " << text(b);
    EXPECT_EQ(a != b, !c.equal);
    // For equal orders neither may be less than the other, or sorted containers would treat them
    // as distinct.
    if (c.equal) {
      EXPECT_FALSE(b < a);
    }
  }
  std::vector<std::string> names{"INVALID_GENE_0", "a", "b"};
  // Flag, name table and normalising gene all differ here, yet the orders are equal because the
  // elements are 2 1 on both sides.
  EXPECT_EQ(genom({2, 1}, 1, &names, 2), genom({2, 1}, 0, nullptr, 1));
}

// `identify_g` rewrites its argument in the numbering of the object it is called on: a gene
// becomes its 1-based position there, with a minus if its orientation is opposite. An order seen
// from itself is thus the plain identity.
TEST(GenomIdentify, SelfIsIdentityAndExample) {
  const std::vector<std::vector<int>> perms = {
      {1}, {-1}, {2, -1, 3}, {-3, -2, -1}, {4, 1, -3, 2, -5}, {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8}};
  for (const auto& p : perms) {
    const genom g = lin(p);
    EXPECT_EQ(g.identify_g(g), genom(static_cast<int>(p.size()), 0, false)) << text(g);
  }
  std::vector<std::string> names{"INVALID_GENE_0", "a", "b", "c"};
  const genom p({2, -1, 3}, 1, &names, 2);
  // The circular flag and names of p are not handed on to the result.
  const genom r = p.identify_g(lin({1, 2, 3}));
  EXPECT_EQ(r.getChromosom(), (std::vector<int>{-2, 1, 3}));
  EXPECT_EQ(r.getCircular(), 0);
  EXPECT_EQ(r.get_nmap(), nullptr);
  // `identify` returns the same numbers behind a leading 0, so a position counted from 1 can be
  // used as the index.
  EXPECT_EQ(p.identify(lin({1, 2, 3})), (std::vector<int>{0, -2, 1, 3}));
}

// In the small case gene 3 is second in `small`, gene 1 third with opposite orientation and gene 2
// first with opposite orientation, which gives 2 -3 -1. Repeating both calls after one of another
// size must not change the results.
TEST(GenomIdentify, ResultsIndependentOfEarlierCallsOfOtherSizes) {
  const genom big = lin({5, -4, 3, 2, 1});
  const genom small = lin({-2, 3, 1});
  const genom big_q = lin({1, 2, 3, 4, 5});
  const genom small_q = lin({3, -1, 2});
  const genom big_r = big.identify_g(big_q);
  const genom small_r = small.identify_g(small_q);
  EXPECT_EQ(big_r.getChromosom(), (std::vector<int>{5, 4, 3, -2, 1}));
  EXPECT_EQ(small_r.getChromosom(), (std::vector<int>{2, -3, -1}));
  EXPECT_EQ(big.identify_g(big_q), big_r);
  EXPECT_EQ(small.identify_g(small_q), small_r);
}

// In 4 -1 gene 1 is inverted at position 1 and yields -1, gene 4 yields 0, and the absent genes 2
// and 3 yield INT_MAX. Since -0 is 0, the sign cannot tell the orientation of the gene at position
// 0.
TEST(GenomInverse, PositionsWithFillForAbsentGenes) {
  const struct {
    std::vector<int> elements;
    bool sign;
    std::vector<int> expected;
  } cases[] = {
      {{-2, 1}, true, {INT_MAX, 1, 0}},
      {{1, -2, 3}, true, {INT_MAX, 0, -1, 2}},
      {{1, -2, 3}, false, {INT_MAX, 0, 1, 2}},
      {{4, -1}, true, {INT_MAX, -1, INT_MAX, INT_MAX, 0}},
      {{}, true, {INT_MAX}},
  };
  for (const auto& c : cases) EXPECT_EQ(lin(c.elements).inverse(c.sign), c.expected) << text(lin(c.elements));
}

// Positions are 0-based and the end is included. In 3 1 2 the set of 1 and 2 fills positions 1 to
// 2, and neither the signs in the set nor those in the order matter.
TEST(GenomInterval, ContiguousBlocks) {
  const genom g = lin({3, 1, 2});
  EXPECT_EQ(g.interval({1, 2}), std::make_pair(1, 2));
  EXPECT_EQ(g.interval({3}), std::make_pair(0, 0));
  EXPECT_EQ(g.interval({1, 2, 3}), std::make_pair(0, 2));
  EXPECT_EQ(g.interval({-1, -2}), std::make_pair(1, 2));  // genes match by absolute value
  EXPECT_EQ(lin({-3, -1, 2}).interval({3, 1}), std::make_pair(0, 1));
}

// Each set fails for its own reason, so that a lookup by gene number is tried with a gap, with an
// absent gene and with a number above the largest one, 4.
TEST(GenomInterval, NonBlocksThrow) {
  const genom g = lin({3, 1, 4});  // gene 2 absent
  const std::vector<std::set<int>> bad = {
      {3, 4},     // not adjacent
      {},         // empty set
      {2},        // one absent gene within the range of the gene numbers
      {2, 3},     // absent gene next to a present one
      {9},        // gene number beyond the largest present
      {1, 9},
  };
  for (const auto& s : bad) EXPECT_THROW(g.interval(s), NoIntervalException) << "set of size " << s.size();
  // An empty order has no positions at all, so even a single gene must end in the exception.
  EXPECT_THROW(genom().interval({1}), NoIntervalException);
}

// Both exceptions accept an empty order and no genes, and the text does not depend on either.
TEST(GenomExceptions, Messages) {
  EXPECT_STREQ(NoIntervalException(genom(), {}).what(), "NoIntervalException");
  EXPECT_STREQ(NonConsecutiveIntervalsException(genom(), {}).what(), "NonConsecutiveIntervalsException");
}

}  // namespace
