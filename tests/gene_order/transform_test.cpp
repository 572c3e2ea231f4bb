/*
 * Checks the operations that rearrange a gene order in place (reversal, block transposition,
 * insertion and deletion) and the splitting of an order into rising runs. Tables of cases build a
 * linear order, apply one operation and compare the signed genes, so position and orientation are
 * checked together. Blocks are given by positions or as sets of genes, and the overloads are
 * compared with each other. Bad input shows up either as an exception, which leaves the order
 * unchanged where that is checked, or as a failure whose text is compared.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gene_order/gene_order.h"
#include "gene_order_test_util.h"
#include "failure_check.h"

namespace {

using vi = std::vector<int>;
using gene_sets = std::vector<std::set<int>>;

TEST(Reverse, ByPositions) {
  const struct {
    vi before;
    // Positions count from 0 and both ends belong to the block. They may come in either order: 3,
    // 1 reverses the same three genes as 1, 3, and equal positions just flip one sign.
    int start, end;
    vi after;
  } cases[] = {
      {{1, 2, 3, 4, 5}, 1, 3, {1, -4, -3, -2, 5}},
      {{1, 2, 3, 4, 5}, 3, 1, {1, -4, -3, -2, 5}},
      {{1, 2, 3, 4, 5}, 2, 2, {1, 2, -3, 4, 5}},
      {{1, 2, 3, 4, 5}, 0, 4, {-5, -4, -3, -2, -1}},
      {{1, -2, 3, 4}, 0, 3, {-4, -3, 2, -1}},
      {{1, -2, 3, 4}, 1, 2, {1, -3, 2, 4}},
  };
  for (const auto& c : cases) {
    gene_order g = lin(c.before);
    reverse(g, c.start, c.end);
    EXPECT_EQ(g.genes(), c.after) << c.start << ".." << c.end;
    gene_order h = lin(c.before);
    reverse(h, std::make_pair(c.start, c.end));
    EXPECT_EQ(h, g);
    // h is already reversed here, so the same call must undo it: 1 -4 -3 -2 5 goes back to 1 2 3 4
    // 5.
    reverse(h, c.start, c.end);
    EXPECT_EQ(h.genes(), c.before) << "twice restores";
  }
}

TEST(Reverse, ByGeneSet) {
  gene_order g = lin({1, 3, 2, 4});
  // The set need not follow the order of the genes: 2 and 3 fill positions 1 and 2 as 3 2, which
  // becomes -2 -3.
  reverse(g, std::set<int>{2, 3});
  EXPECT_EQ(g.genes(), (vi{1, -2, -3, 4}));
  reverse(g, std::set<int>{1});
  EXPECT_EQ(g.genes(), (vi{-1, -2, -3, 4}));

  gene_order h = lin({1, 3, 2, 4});
  // Gene 3 stands between 1 and 2, so the set is no contiguous block; the throw must come before
  // any change.
  EXPECT_THROW(reverse(h, std::set<int>{1, 2}), no_interval_error);
  EXPECT_EQ(h.genes(), (vi{1, 3, 2, 4}));
}

TEST(Reverse, KeepsFlagAndNameTable) {
  std::vector<std::string> names{"INVALID_GENE_0", "a", "b", "c"};
  gene_order g({1, 2, 3}, 1, &names, 1);
  reverse(g, 1, 2);
  EXPECT_EQ(text(g), "a -c -b");
  EXPECT_NE(g.circular(), 0);
}

TEST(Transpose, ByPositions) {
  const struct {
    // Once sorted, the values i, j, k are cuts, and the blocks [i, j) and [j, k) change places: 1,
    // 3, 5 swaps 2 3 with 4 5. Equal cuts make one block empty, so nothing moves.
    std::vector<unsigned> t;
    vi after;
  } cases[] = {
      {{1, 3, 5}, {1, 4, 5, 2, 3}},
      {{5, 1, 3}, {1, 4, 5, 2, 3}},
      {{0, 1, 5}, {2, 3, 4, 5, 1}},
      {{0, 4, 5}, {5, 1, 2, 3, 4}},
      {{2, 2, 4}, {1, 2, 3, 4, 5}},
      {{1, 3, 3}, {1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    gene_order g = lin({1, 2, 3, 4, 5});
    // The vector form sorts its argument in place, so it gets a copy and the case keeps its
    // original values for the message and the second call.
    std::vector<unsigned> t = c.t;
    transpose(g, t);
    EXPECT_EQ(g.genes(), c.after) << c.t[0] << "," << c.t[1] << "," << c.t[2];
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
    gene_order h = lin({1, 2, 3, 4, 5});
    transpose(h, c.t[0], c.t[1], c.t[2]);
    EXPECT_EQ(h, g);
  }
  gene_order s = lin({-1, 2, -3});
  transpose(s, 0, 1, 3);
  EXPECT_EQ(s.genes(), (vi{2, -3, -1}));  // signs unchanged
}

TEST(Transpose, ByGeneSetsInEitherOrder) {
  // Signs in the sets are ignored when genes are looked up: -2 finds gene 2.
  const gene_sets orders[] = {{{2}, {3, 4}}, {{3, 4}, {2}}, {{-2}, {3, 4}}};
  for (const auto& sets : orders) {
    gene_order v = lin({1, 2, 3, 4, 5});
    transpose(v, sets);
    EXPECT_EQ(v.genes(), (vi{1, 3, 4, 2, 5}));
    gene_order s = lin({1, 2, 3, 4, 5});
    transpose(s, std::set<std::set<int>>(sets.begin(), sets.end()));
    EXPECT_EQ(s.genes(), (vi{1, 3, 4, 2, 5}));
  }
}

TEST(Transpose, SetFormThrowsForBlocksApartOrNoBlock) {
  gene_order g = lin({1, 2, 3});
  EXPECT_THROW(transpose(g, std::set<std::set<int>>{{1}, {3}}), non_adjacent_blocks_error);
  EXPECT_THROW(transpose(g, std::set<std::set<int>>{{1, 3}, {2}}), no_interval_error);
  EXPECT_THROW(transpose(g, gene_sets{{1, 3}, {2}}), no_interval_error);
  // One order serves all three calls, so this shows that none of them changed it before throwing.
  EXPECT_EQ(g.genes(), (vi{1, 2, 3}));
}

// Unlike the set of sets, which throws non_adjacent_blocks_error, the vector form ends in a
// failure when a gene lies between the blocks.
TEST(TransposeFailure, VectorFormReportsBlocksApart) {
  // the first line is written to standard error when the blocks are found apart, the sets and
  // the gene order are the failure, on standard output
  gene_order g = lin({1, 2, 3});
  testing::internal::CaptureStderr();
  EXPECT_TRUE(fails_writing([&] { transpose(g, gene_sets{{3}, {1}}); }, "out:{3 }\n{1 }\ngenom   1   2   3\n"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: transpose non tandem intervals\n");
  std::vector<std::string> names{"INVALID_GENE_0", "a", "b", "c", "d"};
  gene_order named({1, -2, 3, 4}, 0, &names, 1);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(fails_writing([&] { transpose(named, gene_sets{{1, 2}, {4}}); }, "out:{1 2 }\n{4 }\ngenom a -b c d\n"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: transpose non tandem intervals\n");
}

TEST(TransposeFailure, WrongNumberOfSets) {
  gene_order g = lin({1, 2, 3});
  EXPECT_TRUE(fails_with([&] { transpose(g, gene_sets{{1}}); }, "error: transpose called with 1 set(s)\n"));
  EXPECT_TRUE(fails_with([&] { transpose(g, gene_sets{{1}, {2}, {3}}); }, "error: transpose called with 3 set(s)\n"));
  EXPECT_TRUE(fails_with([&] { transpose(g, std::set<std::set<int>>{}); }, "error: transpose called with 0 set(s)\n"));
}

TEST(InsertDelete, DeletionRemovesTheBlock) {
  gene_order g = lin({1, 3, 4, 2});
  insertdelete(g, gene_sets{{}, {3, 4}, {}}, true, false);
  EXPECT_EQ(g.genes(), (vi{1, 2}));
  gene_order h = lin({1, -3, 4, 2});
  // Only the middle set picks what is deleted, again without regard to sign: -4 and 3 match the
  // block -3 4.
  insertdelete(h, gene_sets{{7}, {-4, 3}, {8}}, true, true);  // frames and inv play no part
  EXPECT_EQ(h.genes(), (vi{1, 2}));
  gene_order k = lin({1, 3, 2, 4});
  EXPECT_THROW(insertdelete(k, gene_sets{{}, {3, 4}, {}}, true, false), no_interval_error);
}

TEST(InsertDelete, InsertionPlaces) {
  const struct {
    vi before;
    // Left frame, genes to insert, right frame. The genes come from a set, so they go in
    // ascending, or with inv reversed and negated: 5 6 becomes -6 -5. One empty frame puts them at
    // that end of the order.
    gene_sets id;
    bool inv;
    vi after;
  } cases[] = {
      {{1, 2}, {{1}, {5, 6}, {2}}, false, {1, 5, 6, 2}},
      {{1, 2}, {{1}, {5, 6}, {2}}, true, {1, -6, -5, 2}},
      {{1, 2}, {{}, {5}, {1}}, false, {5, 1, 2}},
      {{1, 2}, {{2}, {5}, {}}, false, {1, 2, 5}},
      {{1, 2}, {{2}, {5}, {1}}, false, {1, 5, 2}},  // after the smaller of the two last positions
      {{1, 2, 3, 4}, {{1, 2}, {7}, {3, 4}}, false, {1, 2, 7, 3, 4}},
      {{1, 2, 3}, {{}, {3, 5}, {1}}, true, {-5, -3, 1, 2, 3}},
      {{}, {{}, {4}, {}}, false, {4}},  // an empty gene order takes the genes as its only content
  };
  for (const auto& c : cases) {
    gene_order g = lin(c.before);
    insertdelete(g, c.id, false, c.inv);
    EXPECT_EQ(g.genes(), c.after) << text(lin(c.before)) << (c.inv ? " inv" : "");
  }
}

TEST(InsertDeleteFailure, Failures) {
  gene_order g = lin({1, 2});
  EXPECT_TRUE(fails_with(
      [&] {
        insertdelete(g, gene_sets{{1}, {5}}, false, false);
      },
      "error: indel called with 2 set(s)\n"));
  EXPECT_TRUE(fails_with(
      [&] {
        insertdelete(g, gene_sets{{1}, {5}, {2}, {}}, true, false);
      },
      "error: indel called with 4 set(s)\n"));
  EXPECT_TRUE(fails_with(
      [&] {
        // Two empty frames give no place in an order that has genes; only the empty order accepts
        // them.
        insertdelete(g, gene_sets{{}, {5}, {}}, false, false);
      },
      "error: insertdelete with empty frame\n"));
}

TEST(Runs, Decompositions) {
  const struct {
    vi elements;
    // A deco run goes on while the signed value rises, a strict run only while it rises by exactly
    // 1. So 1 2 5 is one run in deco but splits before 5 in strict, and 2 -1 splits in both.
    gene_sets deco, strict;
    unsigned runs;
  } cases[] = {
      {{1, 2, 5, 3, 4}, {{1, 2, 5}, {3, 4}}, {{1, 2}, {5}, {3, 4}}, 2},
      {{7}, {{7}}, {{7}}, 1},
      {{-3, -2, -1}, {{-3, -2, -1}}, {{-3, -2, -1}}, 1},
      {{5, 4, 3}, {{5}, {4}, {3}}, {{5}, {4}, {3}}, 3},
      {{1, 3, 5}, {{1, 3, 5}}, {{1}, {3}, {5}}, 1},
      {{2, -1, 3, 4}, {{2}, {-1, 3, 4}}, {{2}, {-1}, {3, 4}}, 2},
  };
  for (const auto& c : cases) {
    const gene_order g = lin(c.elements);
    gene_sets deco, strict;
    g.decomposition(deco);
    g.decomposition_strict(strict);
    EXPECT_EQ(deco, c.deco) << text(g);
    EXPECT_EQ(strict, c.strict) << text(g);
    EXPECT_EQ(g.max_inc_substrings(), c.runs) << text(g);
  }
}

TEST(Runs, DecompositionsAppend) {
  const gene_order g = lin({2, 1});
  gene_sets deco{{9}};
  g.decomposition(deco);
  g.decomposition_strict(deco);
  // Neither call clears the vector: {9} stays in front, and 2 1, which falls, adds {2} and {1}
  // twice.
  EXPECT_EQ(deco, (gene_sets{{9}, {2}, {1}, {2}, {1}}));
}

}  // namespace
