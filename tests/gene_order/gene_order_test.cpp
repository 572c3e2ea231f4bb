/*
 * Exercises a gene order as a value: signed gene numbers in a vector, the sign giving the
 * orientation, together with a circular flag and a pointer to a name table. Most tests run a table
 * of cases through `lin` and `text`, so they use linear orders without names unless a test builds
 * its own table. The vector constructor and `set_circular` normalise when the flag is set, so the
 * elements of a circular order can differ from those passed in. Name tables are held by address
 * and must outlive the orders that print through them.
 */
#include "gene_order/gene_order.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>

#include "gene_order_test_util.h"

namespace {

// Three is a minimum width and one space separates the elements, so -100 and 1234 are printed in
// full and merely push the rest to the right.
TEST(GeneOrderPrint, WithoutNameTableEachElementTakesWidthThree) {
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

// The gene number indexes the table directly, which is why entry 0 is a filler: -3 prints as a
// minus and names[3]. Names are not padded.
TEST(GeneOrderPrint, WithNameTablePrintsNamesAndMinusForInverted) {
  std::vector<std::string> names{"INVALID_GENE_0", "a", "b", "trnL1"};
  EXPECT_EQ(text(gene_order({1, -2}, 0, &names, 1)), "a -b");
  EXPECT_EQ(text(gene_order({-3, 2, -1}, 0, &names, 1)), "-trnL1 b -a");
  EXPECT_EQ(text(gene_order(std::vector<int>{}, 0, &names, 1)), "");
}

// An inverted target means reading the circle from the other strand: 3 -1 2 reversed with flipped
// signs is -2 1 -3, and rotating gene 1 to the front gives 1 -3 -2. A target that is already
// forward needs the rotation alone.
TEST(GeneOrderNormalize, BringsGeneToFrontInForwardOrientation) {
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
    gene_order g = lin(c.before);
    // The order is linear here, so a direct call rotates whatever the flag says; the flag matters
    // just to the callers that normalise on their own.
    g.normalize(c.to);
    EXPECT_EQ(g.genes(), c.after) << text(lin(c.before)) << " to " << c.to;
  }
}

TEST(GeneOrderConstruct, IdentityAndInvertedIdentity) {
  EXPECT_EQ(gene_order(3, 0, false).genes(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(gene_order(3, 0, true).genes(), (std::vector<int>{-3, -2, -1}));
  EXPECT_EQ(gene_order(3, 0, true), inverted_identity(3));
  EXPECT_EQ(gene_order(0, 0, false).size(), 0u);
  EXPECT_EQ(inverted_identity(1).genes(), (std::vector<int>{-1}));

  // no normalisation even for a circular flag
  gene_order c(3, 1, true);
  // Normalising would have turned this into 1 2 3, so the elements show that the size constructor
  // leaves them as built.
  EXPECT_EQ(c.genes(), (std::vector<int>{-3, -2, -1}));
  EXPECT_EQ(c.circular(), 1);
  EXPECT_EQ(c.gene_names(), nullptr);
  EXPECT_EQ(inverted_identity(2).circular(), 0);
}

TEST(GeneOrderConstruct, DefaultIsEmptyLinearWithoutNameTable) {
  gene_order g;
  EXPECT_EQ(g.size(), 0u);
  EXPECT_EQ(g.circular(), 0);
  EXPECT_EQ(g.gene_names(), nullptr);
}

// The last constructor argument is the gene to bring to the front, and it has no effect on a
// linear order.
TEST(GeneOrderConstruct, FromVectorNormalisesOnlyCircularOrders) {
  std::vector<std::string> names{"INVALID_GENE_0", "a", "b", "c"};
  gene_order circ({3, -1, 2}, 1, &names, 1);
  EXPECT_EQ(circ.genes(), (std::vector<int>{1, -3, -2}));
  EXPECT_EQ(circ.gene_names(), &names);
  EXPECT_NE(circ.circular(), 0);

  gene_order linear({3, -1, 2}, 0, &names, 1);
  EXPECT_EQ(linear.genes(), (std::vector<int>{3, -1, 2}));
  EXPECT_EQ(linear.circular(), 0);

  // With gene 2 as the target, which is forward, 3 -1 2 is just rotated.
  EXPECT_EQ(gene_order({3, -1, 2}, 1, nullptr, 2).genes(), (std::vector<int>{2, 3, -1}));
}

TEST(GeneOrderAccess, SimpleChanges) {
  std::vector<std::string> names{"INVALID_GENE_0", "a"};
  gene_order g = lin({2, 3, -1});
  g[1] = -3;
  EXPECT_EQ(g.genes(), (std::vector<int>{2, -3, -1}));
  const gene_order& cg = g;
  EXPECT_EQ(cg[2], -1);

  g.set_circular(1);  // normalises
  EXPECT_EQ(g.genes(), (std::vector<int>{1, 3, -2}));
  // Clearing the flag does not bring back the order that stood before normalising.
  g.set_circular(0);
  EXPECT_EQ(g.genes(), (std::vector<int>{1, 3, -2}));

  g.push_back(4);
  EXPECT_EQ(g.size(), 4u);
  g.set_genes({5, 6});
  EXPECT_EQ(g.genes(), (std::vector<int>{5, 6}));

  g.set_gene_names(&names);
  // Neither 5 nor 6 is gene 1, so normalising changes nothing; the flag is set so that `clear` can
  // be seen to reset it while the name table stays.
  g.set_circular(1);
  g.clear();
  EXPECT_EQ(g.size(), 0u);
  EXPECT_EQ(g.circular(), 0);
  EXPECT_EQ(g.gene_names(), &names);

  // copies share the name table
  gene_order h = gene_order({1}, 0, &names, 1);
  gene_order copy = h;
  EXPECT_EQ(copy.gene_names(), &names);
}

// Comparison is lexicographic on the signed numbers: 3 against 2 decides before length does, a
// proper prefix is smaller even when the next element is negative, and -2 sorts before 2.
TEST(GeneOrderCompare, ElementsAloneDecide) {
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
    const gene_order a = lin(c.a), b = lin(c.b);
    EXPECT_EQ(a < b, c.less) << text(a) << " < " << text(b);
    EXPECT_EQ(a == b, c.equal) << text(a) << " == " << text(b);
    EXPECT_EQ(a != b, !c.equal);
    if (c.equal) {
      EXPECT_FALSE(b < a);
    }
  }
  std::vector<std::string> names{"INVALID_GENE_0", "a", "b"};
  // Gene 2 is the target on the circular side so that 2 1 stays as it is; gene 1 would have
  // rotated it to 1 2 and the two orders would differ.
  EXPECT_EQ(gene_order({2, 1}, 1, &names, 2), gene_order({2, 1}, 0, nullptr, 1));
}

// `p.relabel(q)` writes each gene of q as its 1-based position in p, negative when the two
// orientations differ. Relabelling an order by itself therefore counts 1, 2, 3 and so on, whatever
// its signs.
TEST(GeneOrderRelabel, SelfIsIdentityAndExample) {
  const std::vector<std::vector<int>> perms = {
      {1}, {-1}, {2, -1, 3}, {-3, -2, -1}, {4, 1, -3, 2, -5}, {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8}};
  for (const auto& p : perms) {
    const gene_order g = lin(p);
    EXPECT_EQ(g.relabel(g), gene_order(static_cast<int>(p.size()), 0, false)) << text(g);
  }
  std::vector<std::string> names{"INVALID_GENE_0", "a", "b", "c"};
  const gene_order p({2, -1, 3}, 1, &names, 2);
  // Gene 1 stands second and inverted in p, giving -2, and gene 2 stands first, giving 1. The
  // result is linear and without names although p is neither.
  const gene_order r = p.relabel(lin({1, 2, 3}));
  EXPECT_EQ(r.genes(), (std::vector<int>{-2, 1, 3}));
  EXPECT_EQ(r.circular(), 0);
  EXPECT_EQ(r.gene_names(), nullptr);
  // The vector form has a 0 in front, so its elements are counted from index 1.
  EXPECT_EQ(p.relabel_vector(lin({1, 2, 3})), (std::vector<int>{0, -2, 1, 3}));
}

// Calls on 5, 3, 5 and 3 genes alternate, so positions left over from a call of another size would
// show up as a changed result.
TEST(GeneOrderRelabel, ResultsIndependentOfEarlierCallsOfOtherSizes) {
  const gene_order big = lin({5, -4, 3, 2, 1});
  const gene_order small = lin({-2, 3, 1});
  const gene_order big_q = lin({1, 2, 3, 4, 5});
  const gene_order small_q = lin({3, -1, 2});
  const gene_order big_r = big.relabel(big_q);
  const gene_order small_r = small.relabel(small_q);
  EXPECT_EQ(big_r.genes(), (std::vector<int>{5, 4, 3, -2, 1}));
  EXPECT_EQ(small_r.genes(), (std::vector<int>{2, -3, -1}));
  EXPECT_EQ(big.relabel(big_q), big_r);
  EXPECT_EQ(small.relabel(small_q), small_r);
}

// The result is indexed by gene number up to the largest one present, with 0-based positions and
// INT_MAX for index 0 and for absent genes. With `sign`, an inverted gene gets its position
// negated, but at position 0 the sign is lost: in -2 1 gene 2 gives plain 0.
TEST(GeneOrderInverse, PositionsWithFillForAbsentGenes) {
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

// The pair holds the first and last position, 0-based and both inclusive; a single gene gives the
// same position twice.
TEST(GeneOrderInterval, ContiguousBlocks) {
  const gene_order g = lin({3, 1, 2});
  EXPECT_EQ(g.interval({1, 2}), std::make_pair(1, 2));
  EXPECT_EQ(g.interval({3}), std::make_pair(0, 0));
  EXPECT_EQ(g.interval({1, 2, 3}), std::make_pair(0, 2));
  EXPECT_EQ(g.interval({-1, -2}), std::make_pair(1, 2));  // genes match by absolute value
  EXPECT_EQ(lin({-3, -1, 2}).interval({3, 1}), std::make_pair(0, 1));
}

// A set is a block only if its genes fill all positions between the outermost two. Here 3 and 4
// have gene 1 between them, and an absent gene fails whether or not its number is below the
// largest one present.
TEST(GeneOrderInterval, NonBlocksThrow) {
  const gene_order g = lin({3, 1, 4});  // gene 2 absent
  const std::vector<std::set<int>> bad = {
      {3, 4},  // not adjacent
      {},      // empty set
      {2},     // one absent gene within the range of the gene numbers
      {2, 3},  // absent gene next to a present one
      {9},     // gene number beyond the largest present
      {1, 9},
  };
  for (const auto& s : bad) EXPECT_THROW(g.interval(s), no_interval_error) << "set of size " << s.size();
  EXPECT_THROW(gene_order().interval({1}), no_interval_error);
}

// The texts are literals that do not follow the class names, so renaming a class must leave them
// alone.
TEST(GeneOrderExceptions, Messages) {
  EXPECT_STREQ(no_interval_error(gene_order(), {}).what(), "NoIntervalException");
  EXPECT_STREQ(non_adjacent_blocks_error(gene_order(), {}).what(), "NonConsecutiveIntervalsException");
}

}  // namespace
