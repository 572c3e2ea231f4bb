// The TDRL operation: construction from keep vectors, application, undoing, renaming, text form.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "operations/basic.h"
#include "operations/tdrl.h"
#include "tdrl_sort/tdrl_sort.h"
#include "failure_check.h"

namespace {

gene_order G(std::vector<int> v, name_table* nm = nullptr) { return gene_order(v, 0, nm, 0); }

keep_vector K(const std::string& s) {
  keep_vector k;
  for (char c : s) k.push_back(c == 'T');
  return k;
}

std::string text(const operation& r, unsigned l = 0, unsigned d = 0, const std::string& pquot = "") {
  std::ostringstream os;
  r.output(os, l, d, pquot);
  return os.str();
}

gene_order applied(const operation& r, gene_order g) {
  r.apply(g);
  return g;
}

gene_order deapplied(const operation& r, gene_order g) {
  r.unapply(g);
  return g;
}

}  // namespace

TEST(TdrlOperation, IdentityKeepVectors) {
  const gene_order g = G({1, 2, 3, 4});
  for (const char* k : {"TTTT", "FFFF", "TTFF", "TFFF"}) {
    tdrl op(K(k), g);
    EXPECT_EQ(text(op), "tdrl(,,)\n") << k;
    EXPECT_EQ(applied(op, G({3, 1, 4, 2})), G({3, 1, 4, 2})) << k;
    EXPECT_EQ(op.simplify()->type(), EMPTY) << k;
  }
}

TEST(TdrlOperation, IdentityCannotBeUndone) {
  tdrl op(K("TTTT"), G({1, 2, 3, 4}));
  gene_order g = G({1, 2, 3, 4});
  EXPECT_TRUE(
      fails_writing([&] { op.unapply(g); },
                    "out:internal error: tdrl::deapply: could not reconstruct tdrl with distance 1\ntdrl(,,)\n"));
}

// Two blocks are a transposition; four blocks a real TDRL. For the latter, unapply picks
// oldg 1 2 3 4 (one TDRL away) over oldginv 4 3 2 1 (two away).
TEST(TdrlOperation, ApplyUndoSimplify) {
  const gene_order g = G({1, 2, 3, 4});
  struct Case {
    const char* keep;
    std::string text;
    std::vector<int> result;
    int simplified;
  } cases[] = {
      {"FFTT", "tdrl(3 4 ,1 2 ,)\n", {3, 4, 1, 2}, TRANSPOSITION},
      {"FTFT", "tdrl(2 4 ,1 3 ,)\n", {2, 4, 1, 3}, TDRL},
  };
  for (const auto& c : cases) {
    tdrl op(K(c.keep), g);
    EXPECT_EQ(text(op), c.text);
    EXPECT_EQ(applied(op, g), G(c.result));
    EXPECT_EQ(deapplied(op, G(c.result)), g);
    operation_ptr s = op.simplify();
    EXPECT_EQ(s->type(), c.simplified);
    EXPECT_EQ(applied(*s, g), G(c.result));
  }

  // on its own result a two-block operation starts with block 2, so the groups exchange roles
  tdrl two(K("FFTT"), g);
  EXPECT_EQ(applied(two, G({3, 4, 1, 2})), g);
  EXPECT_TRUE(*two.simplify() < static_cast<const operation*>(&two));
}

// The group that goes first is chosen by the block of the first gene of the stretch: the
// front group when it is block 1, else the back group; each group keeps its order in g.
TEST(TdrlOperation, FirstGroupByBlockOfFirstGene) {
  tdrl op(K("FTFT"), G({1, 2, 3, 4}));  // blocks 1 2 3 4: back {1, 3}, front {2, 4}
  struct Case {
    std::vector<int> g, result;
  } cases[] = {
      {{1, 3, 2, 4}, {2, 4, 1, 3}},          // block 1 first
      {{2, 1, 3, 4}, {1, 3, 2, 4}},          // block 2 first
      {{3, 1, 2, 4}, {3, 1, 2, 4}},          // block 3 first
      {{5, 4, 3, 2, 1, 6}, {5, 3, 1, 4, 2, 6}},  // block 4 first, genes outside stay
      {{5, 1, 4, 3, 2}, {5, 4, 2, 1, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(applied(op, G(c.g)), G(c.result)) << G(c.g);
}

TEST(TdrlOperation, SignsMoveWithGenes) {
  // genes move with their signs; the sets hold absolute values
  tdrl sg(K("FTFT"), G({-1, 2, -3, 4}));
  EXPECT_EQ(text(sg), "tdrl(2 4 ,1 3 ,)\n");
  EXPECT_EQ(applied(sg, G({-1, 2, -3, 4})), G({2, 4, -1, -3}));
  EXPECT_EQ(deapplied(sg, G({2, 4, -1, -3})), G({-1, 2, -3, 4}));
}

TEST(TdrlOperation, RangeInsideLargerOrder) {
  const gene_order g = G({5, 1, 2, 3, 4, 6});
  tdrl op(K("TFTFTF"), g);  // range: positions 1..4
  EXPECT_EQ(text(op, 0, 1), "tdrl(2 4 ,1 3 ,)");
  EXPECT_EQ(applied(op, g), G({5, 2, 4, 1, 3, 6}));
  EXPECT_EQ(deapplied(op, G({5, 2, 4, 1, 3, 6})), g);
}

TEST(TdrlOperation, TextForms) {
  name_table names{"INVALID_GENE_0", "a", "b", "c", "d"};
  tdrl op(K("FTFT"), G({2, 1, 4, 3}, &names));
  EXPECT_EQ(text(op, 0, 1), "tdrl(a c ,b d ,)");
  EXPECT_EQ(text(op, 2, 0), "\t\ttdrl(a c ,b d ,)\n");
  EXPECT_EQ(text(op, 2, 1, "'"), "tdrl'(a c ,b d ,')");
  EXPECT_EQ(text(op, 3, 2), "tdrl");
  for (unsigned d : {0u, 1u, 7u}) EXPECT_EQ(op.type_name(d), "tdrl");
  std::ostringstream os;
  os << op;
  EXPECT_EQ(os.str(), "tdrl(a c ,b d ,)\n");
}

// The genes of the operation must form one stretch of the gene order; otherwise nothing changes.
TEST(TdrlOperation, NotContiguousThrows) {
  tdrl op(K("FTF"), G({1, 2, 3}));  // front {2}, back {1}
  struct Case {
    std::vector<int> g;
  } cases[] = {{{1, 3, 2}}, {{2, 3, 1}}, {{1, 4, 3, 2}}, {{1, 3}}, {{3, 2}}};
  for (const auto& c : cases) {
    gene_order g = G(c.g);
    EXPECT_THROW(op.apply(g), no_interval_error);
    EXPECT_EQ(g, G(c.g));
  }
}

TEST(TdrlOperation, SameSetsAreEquivalent) {
  tdrl a(K("FTFT"), G({1, 2, 3, 4}));  // blocks 1 2 3 4
  tdrl b(K("FFTT"), G({1, 3, 2, 4}));  // same sets, blocks 1 1 2 2
  EXPECT_FALSE(a < static_cast<const operation*>(&b));
  EXPECT_FALSE(b < static_cast<const operation*>(&a));
  operation_set set;
  a.basic_operations(set, 1);
  b.basic_operations(set, 3);
  ASSERT_EQ(set.size(), 1u);
  // the first one stays: its block table undoes 2 4 1 3
  EXPECT_EQ(deapplied(**set.begin(), G({2, 4, 1, 3})), G({1, 2, 3, 4}));

  tdrl c(K("FTFT"), G({1, 2, 4, 3}));  // front {2, 3} before {2, 4}
  EXPECT_TRUE(c < static_cast<const operation*>(&a));
  EXPECT_FALSE(a < static_cast<const operation*>(&c));
  tdrl e(K("FTFT"), G({2, 1, 4, 3}));  // front {1, 3}, back {2, 4}
  EXPECT_TRUE(e < static_cast<const operation*>(&a));

  operation_list list;
  a.basic_operations(list, 2);
  a.basic_operations(list, 2);
  EXPECT_EQ(list.size(), 2u);
}

TEST(TdrlOperation, RenameCarriesBlocksToGenes) {
  tdrl op(K("FTFT"), G({1, 2, 3, 4}));
  name_table names{"INVALID_GENE_0", "a", "b", "c", "d", "e", "f"};
  const rename_map mapping{{}, {1, 2}, {3}, {-4, 5}, {6}};
  op.rename(mapping, &names, 6);
  EXPECT_EQ(text(op, 0, 1), "tdrl(c f ,a b d e ,)");
  const gene_order id = G({1, 2, 3, 4, 5, 6});
  const gene_order res = G({3, 6, 1, 2, 4, 5});
  EXPECT_EQ(applied(op, id), res);
  EXPECT_EQ(deapplied(op, res), id);

  operation_ptr c = op.clone();
  op.rename(rename_map{{}, {1}, {2}, {3}, {4}, {5}, {6}}, nullptr, 6);
  EXPECT_EQ(text(*c, 0, 1), "tdrl(c f ,a b d e ,)");
  EXPECT_EQ(text(op, 0, 1), "tdrl(3 6 ,1 2 4 5 ,)");
}

TEST(TdrlOperation, DeapplyInternalErrors) {
  tdrl op(K("FTFT"), G({1, 2, 3, 4, 5}));
  gene_order split = G({2, 5, 4, 1, 3});
  // the block table is dumped on standard output, also after renaming (largest gene + 1 entries)
  EXPECT_TRUE(
      fails_writing([&] { op.unapply(split); },
                    "err:internal error: tdrl::deapply 4 != 0 \n  2   5   4   1   3\ntdrl::deapply tdrl(2 4 ,1 3 ,)\n"
                    "tdrl::deapply orgord out:0 1 2 3 4 0 \n"));
  tdrl renamed(K("FTFT"), G({1, 2, 3, 4}));
  renamed.rename(rename_map{{}, {2}, {1}, {4}, {3}}, nullptr, 6);
  gene_order r = G({1, 5, 3});
  EXPECT_TRUE(fails_writing([&] { renamed.unapply(r); },
                            "err:internal error: tdrl::deapply 4 != 0 \n  1   5   3\ntdrl::deapply tdrl(1 3 ,2 4 ,)\n"
                            "tdrl::deapply orgord out:0 2 1 4 3 0 0 \n"));

  // both candidates, 1 2 3 and 2 3 1, are one TDRL away from 2 1 3
  tdrl two(K("FTT"), G({1, 2, 3}));
  gene_order g = G({2, 1, 3});
  EXPECT_TRUE(fails_with([&] { two.unapply(g); }, "internal error: tdrl::deapply equal distance\n"));
}

// Every TDRL built from a keep vector is undone by unapply, and its simplification acts alike.
TEST(TdrlOperation, RandomApplyDeapply) {
  std::mt19937 rng(20261215);
  int real = 0;
  for (int it = 0; it < 3000; ++it) {
    const int n = 1 + static_cast<int>(rng() % 40);
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) v[i] = (rng() % 2 ? -1 : 1) * (i + 1);
    std::shuffle(v.begin(), v.end(), rng);
    const gene_order g = G(v);
    keep_vector keep(n);
    for (int i = 0; i < n; ++i) keep[i] = rng() % 2;
    tdrl op(keep, g);
    gene_order h = g;
    apply_tdrl(h, keep);
    EXPECT_EQ(applied(op, g), h);
    operation_ptr s = op.simplify();
    EXPECT_EQ(applied(*s, g), h);
    if (s->type() == EMPTY) {
      EXPECT_EQ(h, g);
      continue;
    }
    ++real;
    EXPECT_EQ(deapplied(op, h), g);
    EXPECT_EQ(deapplied(*op.clone(), h), g);
  }
  EXPECT_GT(real, 2000);
}
