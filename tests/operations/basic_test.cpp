// The basic operations: construction, application, order, text forms and alternatives.
#include <gtest/gtest.h>

#include <functional>

#include "ops_fixture.h"
#include "failure_check.h"

namespace {

// A gene is printed as the entry at the index of its absolute value, so slot 0 is only filler:
// gene 1 prints as "a" and gene -2 as "-b". Orders and operations are handed the address of this
// table.
name_table names{"INVALID_GENE_0", "a", "b", "c", "d", "e"};

// ---------------------------------------------------------------- construction failures

struct FailureCase {
  // Also becomes the last part of the generated test name, so it must be unique in its list and
  // hold only letters, digits and underscores.
  const char* label;
  // Wraps the constructor call so that it runs inside the test body and not while the parameter
  // list is being built.
  std::function<void()> build;
  // Expected text without its final newline, which the test body appends.
  std::string message;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FailureCase. Without it a failing case would be reported as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class ConstructionFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ConstructionFailure, FailsWithMessageAndStatusOne) {
  const FailureCase& c = GetParam();
  EXPECT_TRUE(fails_with(c.build, c.message + "\n"));
}

// Stands at namespace scope so that the lambdas below can use it without a capture. With five
// genes the valid positions are 0 to 4.
const gene_order g5 = G({1, 2, 3, 4, 5});

// The boundary cases show which bounds are inclusive. An inversion names its last position, so end
// 5 is already outside five genes, while the last bound of a transposition is exclusive, so 5 is
// still allowed and 6 is the first bad value. The target k of a three-index inverse transposition
// must lie outside the inverted block i..j: for block 1..3 both k = 2 and k = 1 are refused, and
// the message then names only i and j.
INSTANTIATE_TEST_SUITE_P(
    Operations, ConstructionFailure,
    ::testing::Values(
        FailureCase{"rev_negative", [] { inversion(-1, 2, g5); }, "cannot construct inversion with negative indicees: -1,2"},
        FailureCase{"rev_unsorted", [] { inversion(4, 2, g5); }, "cannot construct inversion with end index 2 < start index 4"},
        FailureCase{"rev_boundary", [] { inversion(0, 5, g5); },
                    "cannot construct inversion exeeding the genome boundaries (5): 0,5"},
        FailureCase{"transp_negative", [] { transposition(-1, 0, 1, g5); },
                    "cannot construct transposition with negative indices: -1,0,1"},
        FailureCase{"transp_unsorted", [] { transposition(2, 1, 4, g5); },
                    "cannot construct transposition with unsorted indices: 2,1,4"},
        FailureCase{"transp_unsorted_k", [] { transposition(0, 3, 2, g5); },
                    "cannot construct transposition with unsorted indices: 0,3,2"},
        FailureCase{"transp_boundary", [] { transposition(0, 2, 6, g5); },
                    "cannot construct transposition exceeding the genome boundaries: (5): 0,2,6"},
        FailureCase{"transp_sets", [] { transposition(std::vector<std::set<int>>{S({1}), S({2}), S({3})}, nullptr); },
                    "internal error: transp::transp() called with 3 sets"},
        FailureCase{"revtransp_negative", [] { inverse_transposition(0, -1, 3, g5); },
                    "cannot construct inverse transposition with negative indices: 0,-1,3"},
        FailureCase{"revtransp_k_inside", [] { inverse_transposition(1, 3, 2, g5); },
                    "cannot construct inverse transposition with unsorted indices: 1,3"},
        FailureCase{"revtransp_k_at_start", [] { inverse_transposition(1, 3, 1, g5); },
                    "cannot construct inverse transposition with unsorted indices: 1,3"},
        FailureCase{"revtransp_unsorted", [] { inverse_transposition(3, 1, 4, g5); },
                    "cannot construct inverse transposition with unsorted indices: 3,1"},
        FailureCase{"revtransp_boundary_k", [] { inverse_transposition(0, 1, 6, g5); },
                    "cannot construct inverse transposition exeeding the genome boundaries: (5): 0,1,6"},
        FailureCase{"revtransp_boundary_j", [] { inverse_transposition(3, 5, 1, g5); },
                    "cannot construct inverse transposition exeeding the genome boundaries: (5): 3,5,1"},
        FailureCase{"revtransp4_negative", [] { inverse_transposition(0, 1, -2, 3, g5); },
                    "cannot construct inverse transposition with negative indices: 0,1,-2,3"},
        FailureCase{"revtransp4_unsorted", [] { inverse_transposition(0, 1, 3, 2, g5); },
                    "cannot construct inverse transposition with unsorted indices: 0,1,3,2"},
        FailureCase{"revtransp4_boundary", [] { inverse_transposition(0, 1, 3, 5, g5); },
                    "cannot construct inverse transposition exeeding the genome boundaries: (5): 0,1,3,5"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- application

struct ApplyCase {
  const char* label;
  // A factory and not a finished operation, because the positions only get a meaning from the gene
  // order they are applied to.
  std::function<operation_ptr(const gene_order&)> build;  // built on `before`
  std::vector<int> before;
  std::vector<int> after;
};
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.label; }

class Application : public ::testing::TestWithParam<ApplyCase> {};

// One operation object serves both directions. After a deletion the order no longer holds the
// gene, so its place and sign can only come back from what the operation itself kept, as with -3
// between 2 and 4.
TEST_P(Application, ApplyGivesResultAndDeapplyRestores) {
  const ApplyCase& c = GetParam();
  const gene_order before = G(c.before);
  operation_ptr op = c.build(before);
  gene_order g = before;
  op->apply(g);
  EXPECT_EQ(g.genes(), c.after);
  op->unapply(g);
  EXPECT_EQ(g.genes(), c.before);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Application,
    ::testing::Values(
        ApplyCase{"rev_single_gene", [](const gene_order& g) { return std::make_unique<inversion>(3, 3, g); }, {1, 2, 3, 4, 5},
                  {1, 2, 3, -4, 5}},
        ApplyCase{"rev_whole", [](const gene_order& g) { return std::make_unique<inversion>(0, 4, g); }, {1, -2, 3, 4, 5},
                  {-5, -4, -3, 2, -1}},
        ApplyCase{"transp_blocks", [](const gene_order& g) { return std::make_unique<transposition>(0, 2, 5, g); },
                  {1, 2, 3, 4, 5}, {3, 4, 5, 1, 2}},
        ApplyCase{"transp_keeps_signs", [](const gene_order& g) { return std::make_unique<transposition>(0, 1, 3, g); },
                  {1, -2, 3}, {-2, 3, 1}},
        ApplyCase{"revtransp_right", [](const gene_order& g) { return std::make_unique<inverse_transposition>(0, 1, 4, g); },
                  {1, 2, 3, 4, 5}, {3, 4, -2, -1, 5}},
        ApplyCase{"revtransp_left", [](const gene_order& g) { return std::make_unique<inverse_transposition>(3, 4, 1, g); },
                  {1, 2, 3, 4, 5}, {1, -5, -4, 2, 3}},
        ApplyCase{"revtransp_to_end", [](const gene_order& g) { return std::make_unique<inverse_transposition>(0, 1, 5, g); },
                  {1, 2, 3, 4, 5}, {3, 4, 5, -2, -1}},
        ApplyCase{"revtransp_blocks", [](const gene_order& g) { return std::make_unique<inverse_transposition>(2, 3, 0, 1, g); },
                  {1, 2, 3, 4}, {-4, -3, 1, 2}},
        ApplyCase{"deletion", [](const gene_order& g) { return std::make_unique<indel>(3, true, g); }, {1, 2, -3, 4},
                  {1, 2, 4}},
        ApplyCase{"deletion_first", [](const gene_order& g) { return std::make_unique<indel>(-1, true, g); },
                  {-1, 2, 3}, {2, 3}},
        ApplyCase{"deletion_last", [](const gene_order& g) { return std::make_unique<indel>(3, true, g); }, {1, 2, -3},
                  {1, 2}}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.label); });

TEST(Indel, InsertionPutsGeneBetweenItsFrames) {
  struct Case {
    std::vector<int> built_on, without;
    int gene;
  };
  // The three cases put the gene inside, at the start and at the end, so the last two have a
  // neighbour on one side only.
  for (const Case& c : {Case{{1, 2, 3, 4}, {1, 2, 4}, 3}, Case{{-1, 2, 3}, {2, 3}, 1}, Case{{1, 2, -3}, {1, 2}, 3}}) {
    // Passing false makes this an insertion, yet it is built on the order that already holds the
    // gene. Place and sign are taken from there: gene 1 is asked for in the second case and goes
    // in as -1.
    indel ins(c.gene, false, G(c.built_on));
    gene_order g = G(c.without);
    ins.apply(g);
    EXPECT_EQ(g.genes(), c.built_on);
    ins.unapply(g);
    EXPECT_EQ(g.genes(), c.without);
  }
}

// ---------------------------------------------------------------- text forms

TEST(TextForm, BasicOperations) {
  const gene_order named = G({1, 2, 3, 4, 5}, &names);
  const gene_order plain = G({1, 2, -3, 4});
  inversion ab(0, 1, named);
  // The third argument of text() picks the form: 0 is the long one with a newline, 1 the short
  // one, 2 the bare type name.
  EXPECT_EQ(full_text(ab), "inversion(a b )\n");
  EXPECT_EQ(text(ab, 1), "I(a b )");
  EXPECT_EQ(text(ab, 2), "I");
  // The suffix appears twice, after the type name and before the closing bracket, and the depth 2
  // becomes two tabs.
  EXPECT_EQ(text(ab, 0, 2, "q"), "\t\tinversionq(a b q)\n");
  EXPECT_EQ(text(ab, 1, 2), "I(a b )");  // no indentation beyond d = 0

  // Built from positions, an inversion keeps absolute values: the order holds -3, but 3 is
  // printed.
  EXPECT_EQ(full_text(inversion(1, 2, plain)), "inversion(2 3 )\n");
  EXPECT_EQ(full_text(*tra({1}, {2, 3})), "transposition(1 ,2 3 ,)\n");
  // The blocks of a transposition have no first or second role, so they are put in set order:
  // {1,5} comes before {4} although it was passed last.
  EXPECT_EQ(full_text(*tra({4}, {1, 5})), "transposition(1 5 ,4 ,)\n");
  EXPECT_EQ(text(*tra({4}, {1, 5}), 1, 0, "'"), "T'(1 5 ,4 ,')");
  EXPECT_EQ(full_text(transposition(0, 1, 4, named)), "transposition(a ,b c d ,)\n");
  // the inverted block comes first whatever the set order
  EXPECT_EQ(full_text(*itra({3, 4}, {1})), "inverse transposition(3 4 ,1 ,)\n");
  EXPECT_EQ(text(inverse_transposition(3, 4, 1, named), 1), "iT(d e ,b c ,)");
  // The three parts are the genes before the indel, the gene itself and the genes after it.
  EXPECT_EQ(full_text(indel(3, true, plain)), "inDel(1 2 ,3 ,4 ,)\n");
  // Nothing follows the last gene, so the third part is empty and two commas meet.
  EXPECT_EQ(text(indel(4, false, plain), 1), "Id(1 2 3 ,4 ,,)");
  EXPECT_EQ(text(indel(1, true, plain), 2), "iD");
}

TEST(TextForm, NegativeGeneWithNameTable) {
  // A set passed in directly keeps its signs, unlike one built from positions. The set sorts by
  // signed value, so -2 stands before 1.
  inversion r(S({-2, 1}), &names);
  EXPECT_EQ(text(r, 1), "I(-b a )");
  EXPECT_EQ(text(inversion(S({-2, 1}), nullptr), 1), "I(-2 1 )");
}

TEST(TypeNames, LongAndShort) {
  const gene_order g = G({1, 2, -3, 4});
  struct Case {
    operation_ptr op;
    int type;
    const char* lng;
    const char* shrt;
  };
  Case cases[] = {
      {std::make_unique<empty_scenario>(), 0, "empty", ""},
      {std::make_unique<indel>(3, true, g), 1, "inDel", "iD"},
      {std::make_unique<indel>(3, false, g), 1, "Indel", "Id"},
      {tra({1}, {2}), 2, "transposition", "T"},
      {inv({1}), 7, "inversion", "I"},
      {itra({1}, {2}), 8, "inverse transposition", "iT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.op->type(), c.type);
    EXPECT_EQ(c.op->type_name(0), c.lng);
    EXPECT_EQ(c.op->type_name(1), c.shrt);
    // Any form other than 0 gives the short name, here tried with 5.
    EXPECT_EQ(c.op->type_name(5), c.shrt);
  }
}

TEST(EmptyScenario, TextAndDefaults) {
  empty_scenario e;
  EXPECT_EQ(full_text(e), "Empty\n");
  // Even in the long form, depth and suffix are ignored here.
  EXPECT_EQ(text(e, 0, 3, "q"), "Empty\n");
  EXPECT_EQ(text(e, 1), "Empty");
  // A single space and not an empty string, although the short type name is empty.
  EXPECT_EQ(text(e, 2), " ");
  EXPECT_EQ(e.length(1), 0u);
  EXPECT_EQ(e.length(2), 0u);
  EXPECT_TRUE(e.is_empty());
  EXPECT_TRUE(e.is_complete());
  EXPECT_EQ(e.alternative_count(), 1u);
  EXPECT_TRUE(e.make_alternatives()->is_empty());
  EXPECT_EQ(e.simplify()->type(), EMPTY);
  EXPECT_EQ(e.create()->type(), EMPTY);
  gene_order g = G({2, 1});
  e.apply(g);
  e.unapply(g);
  EXPECT_EQ(g.genes(), (std::vector<int>{2, 1}));
}

TEST(BaseDefaults, BasicOperationsHaveOneResolution) {
  inversion r(S({1, 2}), nullptr);
  EXPECT_EQ(r.length(1), 1u);
  EXPECT_EQ(r.length(2), 1u);
  EXPECT_EQ(r.alternative_count(), 1u);
  EXPECT_TRUE(r.is_complete());
  EXPECT_FALSE(r.is_empty());
  // An empty scenario is the answer for "no other reading", so callers have to test is_empty()
  // before they treat the result as an alternative.
  EXPECT_TRUE(r.make_alternatives()->is_empty());
  EXPECT_EQ(r.create()->type(), EMPTY);
  EXPECT_EQ(text(*r.simplify(), 1), "I(1 2 )");
  operation_list l;
  // Adds nothing for a basic operation, in contrast to basic_operations(), which adds a clone of
  // the receiver.
  r.cheapest_basic_operations(l, nullptr);
  EXPECT_TRUE(l.empty());
}

// ---------------------------------------------------------------- order

TEST(Order, SetListsTypesByTypeCode) {
  // The insertions are out of order on purpose of the check: eight operations go in, several built
  // around the same inversion of gene 1, and all stay because the type code is compared before any
  // content.
  const gene_order g = G({1, 2, 3, 4});
  operation_set s;
  s.insert(itra({1}, {2}));
  s.insert(inv({1}));
  s.insert(make_set<alternative>(inv({1})));
  s.insert(make_seq(true, inv({1})));
  s.insert(make_set<unordered>(inv({1})));
  s.insert(tra({1}, {2}));
  s.insert(std::make_unique<indel>(2, true, g));
  s.insert(std::make_unique<empty_scenario>());
  std::vector<int> types;
  for (const auto& x : s) types.push_back(x->type());
  EXPECT_EQ(types, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8}));
}

TEST(Order, EmptyScenariosAreEquivalent) {
  empty_scenario a, b;
  operation_order less;
  // A set treats two elements as equal when neither is less than the other, so both directions
  // have to be false.
  EXPECT_FALSE(less(&a, &b));
  EXPECT_FALSE(less(&b, &a));
  operation_ptr r = inv({1});
  EXPECT_TRUE(less(&a, r.get()));
  EXPECT_FALSE(less(r.get(), &a));
}

// Each list is strictly ascending under the operations' own order.
TEST(Order, WithinClasses) {
  const gene_order g4 = G({1, 2, 3, 4});
  std::vector<std::vector<operation_ptr>> chains;
  // Inversions compare by their gene sets as sorted sequences: {1,2} is a prefix of {1,2,3} and
  // comes first, and {1,3} follows because 3 > 2 at the second element.
  chains.emplace_back();
  chains.back().push_back(inv({1, 2}));
  chains.back().push_back(inv({1, 2, 3}));
  chains.back().push_back(inv({1, 3}));
  chains.back().push_back(inv({2}));
  chains.emplace_back();
  chains.back().push_back(tra({1}, {2, 3}));
  chains.back().push_back(tra({1, 2}, {3}));
  chains.back().push_back(tra({2}, {3}));
  // Both operations hold the same two blocks, so only the choice of the inverted one, {1,2} or
  // {3,4}, can order them.
  chains.emplace_back();
  chains.back().push_back(std::make_unique<inverse_transposition>(0, 1, 2, 3, g4));
  chains.back().push_back(std::make_unique<inverse_transposition>(2, 3, 0, 1, g4));
  // The gene decides and not the direction: the insertion of 2 comes before the deletion of 3.
  chains.emplace_back();
  chains.back().push_back(std::make_unique<indel>(2, false, g4));
  chains.back().push_back(std::make_unique<indel>(3, true, g4));
  for (const auto& chain : chains) {
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
      EXPECT_TRUE(*chain[i] < chain[i + 1].get()) << text(*chain[i], 1) << " < " << text(*chain[i + 1], 1);
      // The reverse comparison must fail as well, or the order would not be strict and the sets
      // built on it would misbehave.
      EXPECT_FALSE(*chain[i + 1] < chain[i].get()) << text(*chain[i + 1], 1);
    }
  }
}

TEST(Order, EquivalentOperationsKeepTheFirst) {
  operation_set s;
  // the same inversion built on different gene orders, with different signs
  EXPECT_TRUE(s.insert(std::make_unique<inversion>(0, 1, G({-5, 6, 1}))).second);
  // Positions 1..2 hold 6 5 here and positions 0..1 held -5 6 above. Both give the gene set {5,6},
  // so the second insert is refused.
  EXPECT_FALSE(s.insert(std::make_unique<inversion>(1, 2, G({1, 6, 5}))).second);
  // the same transposition built on the gene order and on its result
  EXPECT_TRUE(s.insert(std::make_unique<transposition>(0, 2, 5, G({1, 2, 3, 4, 5}))).second);
  // Blocks {3,4,5} and {1,2} are the same pair as above, only passed the other way round.
  EXPECT_FALSE(s.insert(std::make_unique<transposition>(0, 3, 5, G({3, 4, 5, 1, 2}))).second);
  // a deletion and an insertion of the same gene: the first stays
  const gene_order g = G({1, 2, 3});
  EXPECT_TRUE(s.insert(std::make_unique<indel>(2, true, g)).second);
  EXPECT_FALSE(s.insert(std::make_unique<indel>(2, false, g)).second);
  ASSERT_EQ(s.size(), 3u);
  // Indels have the lowest type code in this set, so the first element shows which of the two was
  // kept.
  EXPECT_EQ((*s.begin())->type_name(1), "iD");
  EXPECT_EQ(text(**std::prev(s.end()), 1), "I(5 6 )");
}

// Unlike the blocks of a transposition, these two keep their roles, so exchanging them gives a
// different operation.
TEST(Order, InverseTranspositionDependsOnWhichBlockIsInverted) {
  const gene_order g = G({1, 2, 3, 4});
  inverse_transposition a(0, 1, 2, 3, g), b(2, 3, 0, 1, g);
  EXPECT_TRUE(a < &b);
  EXPECT_FALSE(b < &a);
  EXPECT_EQ(text(a, 1), "iT(1 2 ,3 4 ,)");
  EXPECT_EQ(text(b, 1), "iT(3 4 ,1 2 ,)");
}

// ---------------------------------------------------------------- collecting and renaming

TEST(Collect, BasicOperationsAddCloneOnce) {
  operation_ptr r = inv({1, 2});
  operation_set s;
  r->basic_operations(s, 7);
  // For a basic operation both values of the second argument add a clone. The set drops the second
  // one as equivalent, while the list below keeps both.
  r->basic_operations(s, 1);
  EXPECT_EQ(s.size(), 1u);
  operation_list l;
  r->basic_operations(l, 7);
  r->basic_operations(l, 1);
  ASSERT_EQ(l.size(), 2u);
  // The list owns copies, so the receiver stays independent of it.
  EXPECT_NE(l[0].get(), r.get());
  EXPECT_EQ(text(*l[1], 1), "I(1 2 )");
}

TEST(Rename, CarriesGeneSetsOverToGenes) {
  // Indexed by the old gene, with slot 0 unused: 1 becomes 3 and -4, 2 becomes 1, and 3 becomes
  // -2. The signs are dropped, so the inversion of {1,2} turns into {1,3,4} and prints as "a c d".
  const rename_map mapping{{}, {3, -4}, {1}, {-2}};
  name_table* nm = &names;
  struct Case {
    operation_ptr op;
    const char* expected;
  };
  const gene_order g = G({1, 2, 3});
  Case cases[] = {
      {inv({1, 2}), "I(a c d )"},
      {tra({1}, {2, 3}), "T(a b ,c d ,)"},
      {itra({3}, {1}), "iT(b ,c d ,)"},
      {std::make_unique<indel>(2, true, g), "iD(c d ,a ,b ,)"},
  };
  for (Case& c : cases) {
    // The operations were built without names, so the letters show that the table was replaced
    // too. Blocks are put in order again after the mapping: {1} and {2,3} become {3,4} and {1,2},
    // and the transposition then prints "a b" first.
    c.op->rename(mapping, nm, 4);
    EXPECT_EQ(text(*c.op, 1), c.expected);
  }
}

// ---------------------------------------------------------------- alternative representations

TEST(Alternatives, TranspositionHasFourReadings) {
  operation_ptr t = tra({1}, {2, 3});
  operation_ptr alt = t->make_alternatives();
  ASSERT_EQ(alt->type(), ALTERNATIVE);
  // Round brackets enclose the alternatives and braces the operations that together form one
  // reading. For 1 2 3, inverting the whole gives -3 -2 -1, and inverting {1} and {2,3} then gives
  // 2 3 1, the result of the transposition itself.
  EXPECT_EQ(text(*alt, 1),
            "(T(1 ,2 3 ,),{I(1 ),I(1 2 3 ),I(2 3 ),},{I(1 ),iT(1 ,2 3 ,),},{I(2 3 ),iT(2 3 ,1 ,),},)");
  EXPECT_EQ(alt->alternative_count(), 4u);
  // length(1) is the shortest reading and length(2) the longest: the four readings take 1, 3, 2
  // and 2 operations.
  EXPECT_EQ(alt->length(1), 1u);
  EXPECT_EQ(alt->length(2), 3u);
  // the receiver is unchanged
  EXPECT_EQ(text(*t, 1), "T(1 ,2 3 ,)");
}

TEST(Alternatives, InverseTranspositionHasThreeReadings) {
  operation_ptr rt = itra({1, 2}, {3});
  operation_ptr alt = rt->make_alternatives();
  ASSERT_EQ(alt->type(), ALTERNATIVE);
  // For 1 2 3 the target is 3 -2 -1. The second reading reaches it by inverting the whole to -3 -2
  // -1 and then gene 3 alone.
  EXPECT_EQ(text(*alt, 1), "({T(1 2 ,3 ,),I(1 2 ),},{I(1 2 3 ),I(3 ),},iT(1 2 ,3 ,),)");
  EXPECT_EQ(alt->alternative_count(), 3u);
  EXPECT_EQ(alt->length(1), 1u);
  EXPECT_EQ(alt->length(2), 2u);
}

TEST(Alternatives, NameTableIsShared) {
  // Letters in the nested operations too show that the table is passed down to them and not just
  // to the outer alternative.
  operation_ptr alt = transposition(std::vector<std::set<int>>{S({1}), S({2})}, &names).make_alternatives();
  EXPECT_EQ(text(*alt, 1), "(T(a ,b ,),{I(a ),I(a b ),I(b ),},{I(a ),iT(a ,b ,),},{I(b ),iT(b ,a ,),},)");
}

// Every reading of a transposition or inverse transposition has the operation's effect.
TEST(Alternatives, EveryReadingGivesTheSameResult) {
  // Genes 5 and 6 stay outside the moved blocks, and -2 shows whether a reading treats signs
  // properly.
  const gene_order start = G({5, 1, -2, 3, 4, 6});
  std::vector<operation_ptr> ops;
  ops.push_back(std::make_unique<transposition>(1, 3, 5, start));
  ops.push_back(std::make_unique<transposition>(1, 2, 5, start));
  ops.push_back(std::make_unique<inverse_transposition>(1, 2, 5, start));
  ops.push_back(std::make_unique<inverse_transposition>(3, 4, 1, start));
  ops.push_back(std::make_unique<inverse_transposition>(1, 1, 2, 3, start));
  for (const auto& op : ops) {
    gene_order expected = start;
    op->apply(expected);
    operation_ptr alt = op->make_alternatives();
    // The cast relies on the type of the result: transpositions and inverse transpositions return
    // an alternative, whereas an inversion returns an empty scenario and must not be added to this
    // list.
    for (const auto& member : static_cast<const alternative&>(*alt).members()) {
      gene_order g = start;
      member->apply(g);
      EXPECT_EQ(g, expected) << text(*op, 1) << " via " << text(*member, 1);
      // Undoing a reading of several operations has to take them back from the result to the
      // start, signs included.
      member->unapply(g);
      EXPECT_EQ(g, start) << text(*member, 1);
    }
  }
}

}  // namespace
