// The composite scenarios: unordered sets, alternatives and ordered sequences.
#include <gtest/gtest.h>

#include "costs/operation_weights.h"
#include "ops_fixture.h"
#include "failure_check.h"

namespace {

// Gene numbers index this table directly, and a gene's sign carries its orientation, so 0 cannot
// be a gene and slot 0 only holds a placeholder. S({2, 3}) therefore prints as "b c".
name_table names{"INVALID_GENE_0", "a", "b", "c", "d", "e"};

// ---------------------------------------------------------------- text forms

TEST(ScenarioText, AlternativeOfOrdered) {
  auto seq = std::make_unique<ordered>();
  // Operations take the name table by pointer and look the names up when they are written, so the
  // table has to outlive them; at namespace scope it does.
  seq->push_back(std::make_unique<inversion>(S({2, 3}), &names));
  seq->push_back(std::make_unique<transposition>(std::vector<std::set<int>>{S({1}), S({4, 5})}, &names));
  alternative alt;
  alt.insert(std::move(seq));
  // Set-like containers write a comma after each member, the last one included, while the sequence
  // writes commas only between members. A member ends with its own newline, so the comma lands at
  // the start of the following line, before the indentation.
  EXPECT_EQ(full_text(alt),
            "alternative(\n"
            "\tordered[\n"
            "\t\tinversion(b c )\n"
            ",\t\ttransposition(a ,d e ,)\n"
            "\t] complete=1\n"
            ",) complete=1\n");
}

// The members go in as inversion, transposition and come out the other way round: the container
// sorts by kind before content. The expected texts here rely on the order transposition,
// unordered, ordered, alternative, inversion, inverse transposition.
TEST(ScenarioText, UnorderedListsTranspositionFirst) {
  auto u = make_set<unordered>(inv({5}), tra({1}, {2, 3}));
  EXPECT_EQ(full_text(*u),
            "unordered{\n"
            "\ttransposition(1 ,2 3 ,)\n"
            ",\tinversion(5 )\n"
            ",} complete=1\n");
}

TEST(ScenarioText, OrderedHasCommasBetweenMembersOnly) {
  auto o = make_seq(false, inv({2, 3}), inv({3}));
  // The third argument is the starting indentation: at level 1 the brackets get one tab and the
  // members two. The detail levels checked below it drop all line breaks; level 1 keeps the genes,
  // level 2 only the kind letters.
  EXPECT_EQ(text(*o, 0, 1),
            "\tordered[\n"
            "\t\tinversion(2 3 )\n"
            ",\t\tinversion(3 )\n"
            "\t] complete=0\n");
  EXPECT_EQ(text(*o, 1), "[I(2 3 ),I(3 )]");
  EXPECT_EQ(text(*o, 2), "[I,I]");
}

TEST(ScenarioText, CompleteFlagIsTheOwnFlag) {
  // an incomplete member does not change the container's written flag
  auto u = make_set<unordered>(make_seq(false, inv({1})));
  // is_complete() combines the container's own flag with the state of its members, whereas the
  // text shows the own flag alone. That is why this object answers false and still prints
  // complete=1 on its last line.
  EXPECT_FALSE(u->is_complete());
  EXPECT_EQ(full_text(*u), "unordered{\n\tordered[\n\t\tinversion(1 )\n\t] complete=0\n,} complete=1\n");
}

TEST(ScenarioText, PquotReachesSetMembersButNotAlternativeMembers) {
  auto u = make_set<unordered>(inv({5}), make_set<alternative>(inv({3}), inv({1})));
  // The quote string is put before the brackets of a nested alternative too, but the inversions
  // inside it are written without it: q(I(1 ),I(3 ),q) against Iq(5 q) for the direct member.
  EXPECT_EQ(text(*u, 1, 0, "q"), "q{q(I(1 ),I(3 ),q),Iq(5 q),q}");
  EXPECT_EQ(text(*u, 2), "{(I,I,),I,}");
  auto o = make_seq(true, inv({1}), make_set<unordered>(inv({2})));
  EXPECT_EQ(text(*o, 1, 0, "'"), "'[I'(1 '),'{I'(2 '),'}']");
  EXPECT_EQ(text(*o, 0, 0, "'"), "ordered'[\n\tinversion'(1 ')\n,\tunordered'{\n\t\tinversion'(2 ')\n,\t'} complete=1\n'] complete=1\n");
}

TEST(ScenarioText, EmptyMemberOfSequence) {
  auto o = make_seq(true, inv({1}), std::make_unique<empty_scenario>());
  // A sequence keeps an empty scenario as a member and writes it without indentation. It adds
  // nothing to the length, so one inversion and one empty member give length 1.
  EXPECT_EQ(full_text(*o), "ordered[\n\tinversion(1 )\n,Empty\n] complete=1\n");
  EXPECT_EQ(o->length(1), 1u);
  EXPECT_FALSE(o->is_empty());
}

// ---------------------------------------------------------------- insertion and construction

TEST(Insert, DropsEmptyAndEquivalentOperations) {
  // insert() answers whether the set has grown. The three rejected arguments are of different
  // classes, so emptiness is judged by content and not by type.
  unordered u;
  EXPECT_FALSE(u.insert(std::make_unique<empty_scenario>()));
  EXPECT_FALSE(u.insert(std::make_unique<unordered>()));
  EXPECT_FALSE(u.insert(std::make_unique<alternative>()));
  EXPECT_TRUE(u.members().empty());
  EXPECT_TRUE(u.insert(inv({1, 2})));
  EXPECT_FALSE(u.insert(inv({1, 2})));
  // Equivalence compares the whole gene set: {2} is contained in {1, 2} but is a different
  // operation, which makes two members.
  EXPECT_TRUE(u.insert(inv({2})));
  EXPECT_EQ(u.members().size(), 2u);
  // a composite whose members are all empty scenarios is empty as a whole
  alternative a;
  // A sequence without members meets that condition trivially.
  EXPECT_FALSE(a.insert(make_seq(true)));
}

TEST(Insert, ConstructionFromVectorsClones) {
  operation_list ops;
  ops.push_back(inv({2}));
  ops.push_back(inv({1}));
  ops.push_back(inv({2}));
  ops.push_back(std::make_unique<empty_scenario>());
  // Of the four elements, the second I(2) is equivalent to the first and the empty scenario is
  // dropped, so two remain, sorted. The sequence built from the same list keeps all four in their
  // given order.
  unordered u(ops);
  EXPECT_EQ(text(u, 1), "{I(1 ),I(2 ),}");
  ordered o(ops, false);
  EXPECT_EQ(text(o, 1), "[I(2 ),I(1 ),I(2 ),Empty]");
  EXPECT_FALSE(o.is_complete());
  // The raw pointers are listed in reverse, so the sequence shows that argument order is followed
  // while the set shows that it does not matter. Both constructors have to clone, because the list
  // still owns the objects.
  std::vector<const operation*> raw{ops[1].get(), ops[0].get()};
  EXPECT_EQ(text(ordered(raw, true), 1), "[I(1 ),I(2 )]");
  EXPECT_EQ(text(unordered(raw), 1), "{I(1 ),I(2 ),}");
  EXPECT_EQ(ops.size(), 4u);  // the caller keeps its elements
}

TEST(Clone, DeepCopiesKeepClassAndFlag) {
  auto u = make_set<unordered>(inv({1}), tra({2}, {3}));
  // The flag is moved off its default first; otherwise a clone that forgot to copy it would go
  // unnoticed.
  u->set_complete(false);
  operation_ptr c = u->clone();
  EXPECT_EQ(c->type(), UNORDERED);
  EXPECT_FALSE(c->is_complete());
  EXPECT_EQ(full_text(*c), full_text(*u));
  // Equal texts cannot tell a deep copy from a shared one, so the addresses of the first members
  // are compared. The cast relies on the type check above.
  EXPECT_NE(static_cast<unordered&>(*c).members().begin()->get(), u->members().begin()->get());

  auto a = make_set<alternative>(inv({1}), inv({2}));
  EXPECT_EQ(a->clone()->type(), ALTERNATIVE);
  // create() yields an empty object of the same class and takes over neither members nor flag; the
  // last line of this test shows the latter, where an incomplete sequence creates a complete one.
  EXPECT_EQ(a->create()->type(), ALTERNATIVE);
  EXPECT_TRUE(a->create()->is_empty());
  operation_set alts = a->get_alternatives();
  // This has to be fatal, since begin() is dereferenced next.
  ASSERT_EQ(alts.size(), 2u);
  EXPECT_NE(alts.begin()->get(), a->members().begin()->get());

  auto o = make_seq(false, inv({1}), inv({1}));
  operation_ptr oc = o->clone();
  EXPECT_EQ(text(*oc, 1), "[I(1 ),I(1 )]");
  EXPECT_FALSE(oc->is_complete());
  EXPECT_TRUE(o->create()->is_complete());
}

// ---------------------------------------------------------------- sizes, counts and flags

TEST(Counts, EmptyComposites) {
  operation_weights cst;
  unordered u;
  // Without members, the set and the sequence give the neutral values of their calculations: sums
  // are 0, the product of the resolution counts is 1, and "all members are complete" holds.
  EXPECT_EQ(u.length(1), 0u);
  EXPECT_EQ(u.length(2), 0u);
  EXPECT_EQ(u.alternative_count(), 1u);
  EXPECT_EQ(u.min_cost(&cst), 0.0f);
  EXPECT_TRUE(u.is_empty());
  EXPECT_TRUE(u.is_complete());
  u.set_complete(false);
  EXPECT_FALSE(u.is_complete());
  EXPECT_EQ(u.simplify()->type(), EMPTY);

  alternative a;
  // An alternative takes a minimum for mode 1 and a maximum for mode 2, so without members the
  // start values show through: the largest 32-bit unsigned number and 0. The cost starts at
  // 999999.875, which a float holds exactly, hence the exact comparison.
  EXPECT_EQ(a.length(1), 4294967295u);
  EXPECT_EQ(a.length(2), 0u);
  EXPECT_EQ(a.alternative_count(), 0u);
  EXPECT_EQ(a.min_cost(&cst), 999999.875f);
  // An alternative needs at least one complete member, so with none it is incomplete although its
  // own flag is set by default.
  EXPECT_FALSE(a.is_complete());
  EXPECT_TRUE(a.is_empty());

  ordered o;
  EXPECT_EQ(o.length(1), 0u);
  EXPECT_EQ(o.alternative_count(), 1u);
  EXPECT_TRUE(o.is_empty());
  EXPECT_TRUE(o.is_complete());
  EXPECT_EQ(o.min_cost(&cst), 0.0f);
}

TEST(Counts, LengthsAndResolutions) {
  auto a = make_set<alternative>(inv({1}), make_set<unordered>(inv({2}), inv({3})));
  // Mode 1 gives the shortest and mode 2 the longest resolution: the single inversion counts 1,
  // the pair 2.
  EXPECT_EQ(a->length(1), 1u);
  EXPECT_EQ(a->length(2), 2u);
  EXPECT_EQ(a->alternative_count(), 2u);

  // an unordered multiplies, an alternative adds, a sequence multiplies
  auto u = make_set<unordered>(tra({1}, {2})->make_alternatives(), itra({5}, {6})->make_alternatives(), inv({9}));
  // A transposition has 4 readings, an inverse transposition 3 and an inversion 1, so 4 * 3 * 1 =
  // 12. The shortest readings add up to 1 + 1 + 1 = 3, the longest to 3 + 2 + 1 = 6.
  EXPECT_EQ(u->alternative_count(), 12u);
  EXPECT_EQ(u->length(1), 3u);
  EXPECT_EQ(u->length(2), 6u);
  auto o = make_seq(true, tra({1}, {2})->make_alternatives(), a->clone());
  // Here 4 readings times the 2 of `a` make 8, and the longest ones give 3 + 2 = 5.
  EXPECT_EQ(o->alternative_count(), 8u);
  EXPECT_EQ(o->length(2), 5u);

  // only basic members: length(3) counts them
  EXPECT_EQ(make_set<unordered>(inv({1}), inv({2}), tra({3}, {4}))->length(3), 3u);
}

TEST(Counts, CompletenessOfAlternatives) {
  auto a = make_set<alternative>(make_seq(false, inv({1})), inv({2}));
  // One complete member is enough for an alternative, in contrast to sets and sequences, which
  // need all of them. Its own flag must be set as well, as clearing it below shows.
  EXPECT_TRUE(a->is_complete());
  auto b = make_set<alternative>(make_seq(false, inv({1})));
  EXPECT_FALSE(b->is_complete());
  a->set_complete(false);
  EXPECT_FALSE(a->is_complete());
  EXPECT_FALSE(make_seq(true, inv({1}), make_seq(false, inv({2})))->is_complete());
}

// ---------------------------------------------------------------- application

TEST(Apply, AlternativeAppliesFirstShortestMember) {
  // the unordered comes first in the set, but the single inversion is shorter
  auto a = make_set<alternative>(inv({1}), make_set<unordered>(inv({2}), inv({3})));
  gene_order g = G({1, 2, 3});
  a->apply(g);
  EXPECT_EQ(g.genes(), (std::vector<int>{-1, 2, 3}));
  // of two equally short members the first in set order
  auto b = make_set<alternative>(inv({3}), make_seq(true, inv({2})));
  gene_order h = G({1, 2, 3});
  b->apply(h);
  EXPECT_EQ(h.genes(), (std::vector<int>{1, -2, 3}));
}

TEST(Apply, DeapplySkipsIncompleteMembers) {
  const gene_order start = G({1, 2, 3});
  auto a = make_set<alternative>(make_seq(false, inv({1})), inv({2}));
  gene_order g = start;
  // apply() ignores completeness and takes the sequence, which comes first; unapply() passes over
  // it and takes the inversion of 2. With an incomplete member the two calls can thus pick
  // different members and need not cancel out.
  a->apply(g);
  EXPECT_EQ(g.genes(), (std::vector<int>{-1, 2, 3}));
  g = start;
  a->unapply(g);
  EXPECT_EQ(g.genes(), (std::vector<int>{1, -2, 3}));

  // no complete member of minimal length: nothing happens
  auto b = make_set<alternative>(make_seq(false, inv({1})), make_set<unordered>(inv({2}), inv({3})));
  g = start;
  b->unapply(g);
  EXPECT_EQ(g, start);

  // An unordered leaves out just the incomplete member and still undoes the others. An inversion
  // is its own inverse, so undoing I(2) on the start order turns 2 into -2.
  auto u = make_set<unordered>(make_seq(false, inv({1})), inv({2}));
  g = start;
  u->unapply(g);
  EXPECT_EQ(g.genes(), (std::vector<int>{1, -2, 3}));

  auto o = make_seq(true, make_seq(false, inv({1})), inv({3}));
  g = start;
  o->unapply(g);
  EXPECT_EQ(g.genes(), (std::vector<int>{1, 2, -3}));

  // an incomplete sequence still undoes its own members
  auto inc = make_seq(false, inv({1}), inv({2}));
  g = start;
  inc->unapply(g);
  EXPECT_EQ(g.genes(), (std::vector<int>{-1, -2, 3}));
}

TEST(Apply, OrderedUndoesLastMemberFirst) {
  // undone first to last, the first exchange would meet non-adjacent blocks
  auto o = make_seq(true, tra({1}, {2}), tra({1}, {3}));
  gene_order g = G({1, 2, 3});
  // The first exchange gives 2 1 3, the second 2 3 1. Undoing the exchange of 1 and 3 leads back
  // to 2 1 3, where 1 and 2 are neighbours again.
  o->apply(g);
  EXPECT_EQ(g.genes(), (std::vector<int>{2, 3, 1}));
  o->unapply(g);
  EXPECT_EQ(g.genes(), (std::vector<int>{1, 2, 3}));
}

struct RoundTrip {
  const char* label;
  // A builder is stored instead of a scenario because googletest copies its parameters and an
  // operation_ptr can only be moved. The lambdas capture nothing, so they convert to this plain
  // function pointer.
  operation_ptr (*build)();
  std::vector<int> before;
  std::vector<int> after;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoundTrip. Without it a failure would print the raw bytes of the struct.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.label; }

class CompositeRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CompositeRoundTrip, ApplyThenDeapplyRestores) {
  const RoundTrip& c = GetParam();
  operation_ptr s = c.build();
  gene_order g = G(c.before);
  s->apply(g);
  EXPECT_EQ(g.genes(), c.after);
  // The same object undoes what it applied, so an alternative has to choose the same member in
  // both directions; the cases here contain complete members only.
  s->unapply(g);
  EXPECT_EQ(g.genes(), c.before);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, CompositeRoundTrip,
    ::testing::Values(
        RoundTrip{"unordered_disjoint", []() -> operation_ptr { return make_set<unordered>(tra({1}, {2, 3}), inv({5})); },
                  {1, 2, 3, 4, 5}, {2, 3, 1, 4, -5}},
        RoundTrip{"ordered_transp_then_rev", []() -> operation_ptr { return make_seq(true, tra({1, 2}, {3}), inv({1, 2})); },
                  {1, 2, 3, 4}, {3, -2, -1, 4}},
        RoundTrip{"alternative_of_readings", []() -> operation_ptr { return tra({1}, {2, 3})->make_alternatives(); }, {1, 2, 3, 4},
                  {2, 3, 1, 4}},
        RoundTrip{"nested", []() -> operation_ptr {
                    // The set gives -1 2 3 5 -4, because the second block of the inverse
                    // transposition moves in front of the first, which is reversed. The
                    // alternative then takes its single inversion, shorter than the sequence of
                    // two, and turns -1 2 3 into -3 -2 1.
                    return make_seq(true, make_set<unordered>(inv({1}), itra({4}, {5})),
                                    make_set<alternative>(inv({1, 2, 3}), make_seq(true, inv({1}), inv({2}))));
                  },
                  {1, 2, 3, 4, 5}, {-3, -2, 1, 5, -4}},
        RoundTrip{"sequence_with_empty", []() -> operation_ptr {
                    return make_seq(true, std::make_unique<empty_scenario>(), inv({2}), std::make_unique<empty_scenario>());
                  },
                  {1, 2}, {1, -2}}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- collecting operations

// An alternative whose members have lengths 2, 1, 1 in set order.
std::unique_ptr<alternative> lengths_2_1_1() {
  // The arguments are already in set order (unordered, ordered, inversion), so the tests below can
  // speak of the first member without sorting in their head.
  return make_set<alternative>(make_set<unordered>(inv({1}), inv({2})), make_seq(true, inv({3})), inv({4}));
}

std::string set_text(const operation_set& s) {
  std::string t;
  for (const auto& x : s) t += text(*x, 1);
  return t;
}

std::string list_text(const operation_list& l) {
  std::string t;
  for (const auto& x : l) t += text(*x, 1);
  return t;
}

// The operations r collects with `mode` into a new set / list, as one-line texts.
std::string collected_set(const operation& r, int mode) {
  operation_set s;
  // The mode matters only at alternatives: 1 takes the shortest member, 2 the longest, 3 all of
  // them.
  r.basic_operations(s, mode);
  return set_text(s);
}

std::string collected_list(const operation& r, int mode) {
  operation_list l;
  r.basic_operations(l, mode);
  return list_text(l);
}

TEST(Collect, AlternativeSelectsByMode) {
  auto a = lengths_2_1_1();
  struct Case {
    int mode;
    const char* expected;
  };
  // For mode 1 two members have length 1, and the sequence wins because it comes before the
  // inversion. Mode 2 takes the pair.
  for (const Case& c : {Case{1, "I(3 )"}, Case{2, "I(1 )I(2 )"}, Case{3, "I(1 )I(2 )I(3 )I(4 )"}}) {
    EXPECT_EQ(collected_set(*a, c.mode), c.expected) << c.mode;
    EXPECT_EQ(collected_list(*a, c.mode), c.expected) << c.mode;
  }
}

TEST(Collect, AlternativeBoundsAreSignedAndFirstWins) {
  // a sequence holding an alternative without members has length(1) 4294967295, which the
  // signed bound reads as -1: it is chosen for mode 1, although the inversion is shorter
  auto seq = std::make_unique<ordered>();
  // push_back() stores the alternative although it has no members. The sequence around it does not
  // count as empty either: it enters the set below, otherwise mode 1 would have collected I(4 ).
  seq->push_back(std::make_unique<alternative>());
  auto a = make_set<alternative>(std::move(seq), inv({4}));
  EXPECT_EQ(a->length(1), 1u);
  EXPECT_EQ(collected_set(*a, 1), "");
  EXPECT_EQ(collected_list(*a, 1), "");
  // the alternative itself applies its shortest member by the unsigned length
  gene_order g = G({1, 2, 3, 4});
  a->apply(g);
  EXPECT_EQ(g.genes(), (std::vector<int>{1, 2, 3, -4}));

  // of two equally long members the first in set order (the unordered, type 4) is taken
  auto b = make_set<alternative>(make_seq(true, inv({3}), inv({4})), make_set<unordered>(inv({1}), inv({2})));
  EXPECT_EQ(collected_set(*b, 2), "I(1 )I(2 )");
  EXPECT_EQ(collected_list(*b, 1), "I(1 )I(2 )");
}

TEST(Collect, AlternativeAddsToWhatIsThere) {
  auto a = make_set<alternative>(make_set<unordered>(inv({2}), inv({1})), inv({7}));
  operation_set s;
  s.insert(inv({1}));
  s.insert(tra({8}, {9}));
  // The pair is the longer member, so I(7) is not collected. I(1) is already in the set and is not
  // added twice, and the transposition sorts to the front.
  a->basic_operations(s, 2);
  EXPECT_EQ(set_text(s), "T(8 ,9 ,)I(1 )I(2 )");
  // list, modes 1/2: the chosen member's operations in set order, appended
  operation_list l;
  l.push_back(inv({5}));
  // The chosen sequence holds I(2) before I(1), yet the list receives them sorted: in these modes
  // the order of a sequence inside an alternative is lost. What the list already held stays in
  // front.
  make_set<alternative>(make_seq(true, inv({2}), inv({1})))->basic_operations(l, 1);
  EXPECT_EQ(list_text(l), "I(5 )I(1 )I(2 )");
  // list, mode 3: each member in its own order, duplicates kept
  operation_list all;
  make_set<alternative>(make_seq(true, inv({2}), inv({1})), inv({2}))->basic_operations(all, 3);
  EXPECT_EQ(list_text(all), "I(2 )I(1 )I(2 )");
}

TEST(Collect, SetsAndSequencesCollectEveryMember) {
  auto o = make_seq(true, inv({2}), tra({1}, {3}), inv({2}), lengths_2_1_1());
  operation_list l;
  // The sequence hands the mode on to its nested alternative, which adds only I(3) for mode 1. The
  // repeated I(2) stays in a list; the set filled below merges it.
  o->basic_operations(l, 1);
  EXPECT_EQ(list_text(l), "I(2 )T(1 ,3 ,)I(2 )I(3 )");
  operation_set s;
  o->basic_operations(s, 3);
  EXPECT_EQ(set_text(s), "T(1 ,3 ,)I(1 )I(2 )I(3 )I(4 )");
  operation_list ul;
  make_set<unordered>(inv({2}), tra({1}, {3}))->basic_operations(ul, 2);
  EXPECT_EQ(list_text(ul), "T(1 ,3 ,)I(2 )");
}

// ---------------------------------------------------------------- costs

TEST(Costs, CheapestResolution) {
  operation_weights cst{1.0f, 2.0f, 1.5f};
  operation_ptr alt = tra({1}, {2, 3})->make_alternatives();
  // The weights are inversion 1, transposition 2 and inverse transposition 1.5. The readings cost
  // 2 for the transposition, 3 for three inversions and 1 + 1.5 = 2.5 for each of the two mixed
  // pairs.
  EXPECT_EQ(alt->min_cost(&cst), 2.0f);
  operation_list l;
  alt->cheapest_basic_operations(l, &cst);
  EXPECT_EQ(list_text(l), "T(1 ,2 3 ,)");

  // two readings cost 2.5; the first in set order wins
  cst.transposition = 3.0f;
  EXPECT_EQ(alt->min_cost(&cst), 2.5f);
  // The collecting calls append, so the list has to be emptied between the checks.
  l.clear();
  alt->cheapest_basic_operations(l, &cst);
  EXPECT_EQ(list_text(l), "I(1 )iT(1 ,2 3 ,)");

  // sums over sets and sequences; basic members appended, composites resolved
  auto o = make_seq(true, inv({7}), alt->clone(), make_set<unordered>(itra({8}, {9}), inv({8})));
  // All terms are multiples of one half, so the float sum 6 is exact and can be compared for
  // equality.
  EXPECT_EQ(o->min_cost(&cst), 1.0f + 2.5f + 2.5f);
  l.clear();
  o->cheapest_basic_operations(l, &cst);
  EXPECT_EQ(list_text(l), "I(7 )I(1 )iT(1 ,2 3 ,)I(8 )iT(8 ,9 ,)");
}

TEST(Costs, NothingCheaperThanStartValue) {
  operation_weights cst;
  cst.inversion = 1e7f;
  auto a = make_set<alternative>(inv({1}));
  // A member replaces the start value only if it is cheaper. At a cost of 1e7 the inversion is
  // not, so the start value is returned and no member counts as chosen, which leaves the list
  // empty.
  EXPECT_EQ(a->min_cost(&cst), 999999.875f);
  operation_list l;
  a->cheapest_basic_operations(l, &cst);
  EXPECT_TRUE(l.empty());
}

// ---------------------------------------------------------------- failures

TEST(ScenarioFailure, AlternativeModes) {
  auto a = lengths_2_1_1();
  // length() of an alternative accepts the modes 1 and 2 only, while collecting also knows mode 3.
  // That is why 3 fails here and the tests below use 0 and 4.
  EXPECT_TRUE(fails_with([&] { a->length(3); }, "invalid mode 3 given to alternative::length()\n"));
  EXPECT_TRUE(fails_with([&] { a->length(0); }, "invalid mode 0 given to alternative::length()\n"));
  EXPECT_TRUE(fails_with(
      [&] {
        operation_set s;
        a->basic_operations(s, 0);
      },
      "invalid mode 0 given to alternative::getrrrmt()\n"));
  EXPECT_TRUE(fails_with(
      [&] {
        operation_list l;
        a->basic_operations(l, 4);
      },
      "invalid mode 4 given to alternative::getrrrmt()\n"));
  // the mode is passed on unchecked by sets and sequences
  auto u = make_set<unordered>(inv({9}), lengths_2_1_1());
  // The inversion in this set accepts mode 3; the message comes from the nested alternative, so a
  // set fails only if it holds one somewhere below.
  EXPECT_TRUE(fails_with([&] { u->length(3); }, "invalid mode 3 given to alternative::length()\n"));
  auto o = make_seq(true, lengths_2_1_1());
  EXPECT_TRUE(fails_with([&] { o->length(-1); }, "invalid mode -1 given to alternative::length()\n"));
}

TEST(ScenarioFailure, ZeroSizeAlternative) {
  alternative a;
  gene_order g = G({1, 2});
  EXPECT_TRUE(fails_with([&] { a.apply(g); }, "error: apply called for zero size alternative\n"));
  // Undoing reports the same text as applying, including the word "apply".
  EXPECT_TRUE(fails_with([&] { a.unapply(g); }, "error: apply called for zero size alternative\n"));
}

// ---------------------------------------------------------------- alternative representations in place

TEST(MakeAlternatives, UnorderedReplacesMembersInPlace) {
  auto u = make_set<unordered>(tra({1}, {2, 3}), inv({5}), make_seq(false, tra({6}, {7})));
  // A composite changes itself and returns an empty scenario, whereas a single transposition stays
  // as it is and returns the alternative to be put in its place. Callers have to tell the two
  // apart by is_empty().
  operation_ptr res = u->make_alternatives();
  EXPECT_TRUE(res->is_empty());
  // The replacement is inserted by its new kind: the transposition stood before the sequence, but
  // its alternative sorts behind it. The 4 readings then multiply with 1 and 1, and the lengths
  // range from 1 + 1 + 1 to 3 + 1 + 1.
  EXPECT_EQ(res->type(), EMPTY);
  // the transposition became its alternative; the incomplete sequence keeps its form
  EXPECT_EQ(text(*u, 1),
            "{[T(6 ,7 ,)],"
            "(T(1 ,2 3 ,),{I(1 ),I(1 2 3 ),I(2 3 ),},{I(1 ),iT(1 ,2 3 ,),},{I(2 3 ),iT(2 3 ,1 ,),},),"
            "I(5 ),}");
  EXPECT_EQ(u->alternative_count(), 4u);
  EXPECT_EQ(u->length(1), 3u);
  EXPECT_EQ(u->length(2), 5u);
}

TEST(MakeAlternatives, CompositeMembersChangeThemselves) {
  auto o = make_seq(true, inv({9}), make_set<unordered>(itra({1}, {2})), tra({3}, {4}));
  EXPECT_TRUE(o->make_alternatives()->is_empty());
  EXPECT_EQ(text(*o, 1),
            "[I(9 ),{({T(1 ,2 ,),I(1 ),},{I(1 2 ),I(2 ),},iT(1 ,2 ,),),},"
            "(T(3 ,4 ,),{I(3 ),I(3 4 ),I(4 ),},{I(3 ),iT(3 ,4 ,),},{I(4 ),iT(4 ,3 ,),},)]");
  // The count is 1 for the inversion, 3 for the inverse transposition inside the set and 4 for the
  // transposition: 1 * 3 * 4 = 12.
  EXPECT_EQ(o->alternative_count(), 12u);
  // an alternative flattens nothing: its transposition member becomes a nested alternative
  auto a = make_set<alternative>(tra({1}, {2}), inv({1, 2}));
  a->make_alternatives();
  // The nested alternative contributes 4 readings and the inversion 1, while the number of direct
  // members stays at 2.
  EXPECT_EQ(a->alternative_count(), 5u);
  EXPECT_EQ(a->members().size(), 2u);
}

TEST(MakeAlternatives, ChangedMemberKeepsItsPlace) {
  // before: [T] < [{I,I}] (type 2 before 4); after, the first holds an alternative (type 6)
  auto a = make_set<alternative>(make_seq(true, tra({1}, {2})), make_seq(true, make_set<unordered>(inv({5}), inv({6}))));
  // Both members are sequences that change behind their pointers, so the set does not sort them
  // again and its order may no longer match their contents.
  a->make_alternatives();
  const std::string reading = "[(T(1 ,2 ,),{I(1 ),I(1 2 ),I(2 ),},{I(1 ),iT(1 ,2 ,),},{I(2 ),iT(2 ,1 ,),},)]";
  EXPECT_EQ(text(*a, 1), "(" + reading + ",[{I(5 ),I(6 ),}],)");
  // a copy inserts the members anew, by their present order
  EXPECT_EQ(text(*a->clone(), 1), "([{I(5 ),I(6 ),}]," + reading + ",)");
}

// ---------------------------------------------------------------- simplification

struct SimplifyCase {
  const char* label;
  operation_ptr (*build)();
  const char* expected;  // one-line text of the result
};
void PrintTo(const SimplifyCase& c, std::ostream* os) { *os << c.label; }

class Simplify : public ::testing::TestWithParam<SimplifyCase> {};

TEST_P(Simplify, Flattens) {
  operation_ptr s = GetParam().build();
  // simplify() must build a new scenario from clones; the text taken before the call proves that
  // neither members nor flags of the receiver were touched.
  const std::string before = full_text(*s);
  operation_ptr r = s->simplify();
  EXPECT_EQ(text(*r, 1), GetParam().expected);
  EXPECT_EQ(full_text(*s), before);  // the receiver is unchanged
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Simplify,
    ::testing::Values(
        SimplifyCase{"single_member", []() -> operation_ptr { return make_set<unordered>(inv({1})); }, "I(1 )"},
        SimplifyCase{"unordered_in_unordered",
                     []() -> operation_ptr {
                       // A container absorbs members of its own kind only. In the mixed cases
                       // below, the inner set or alternative has to stay, because it groups
                       // choices that belong together.
                       return make_set<unordered>(make_set<unordered>(inv({1}), inv({2})), inv({3}));
                     },
                     "{I(1 ),I(2 ),I(3 ),}"},
        SimplifyCase{"unordered_in_alternative",
                     []() -> operation_ptr {
                       return make_set<alternative>(make_set<unordered>(inv({1}), inv({2})), inv({3}));
                     },
                     "({I(1 ),I(2 ),},I(3 ),)"},
        SimplifyCase{"alternative_in_alternative",
                     []() -> operation_ptr {
                       return make_set<alternative>(make_set<alternative>(inv({1}), inv({2})), inv({3}));
                     },
                     "(I(1 ),I(2 ),I(3 ),)"},
        SimplifyCase{"alternative_in_unordered",
                     []() -> operation_ptr {
                       return make_set<unordered>(make_set<alternative>(inv({1}), inv({2})), inv({3}));
                     },
                     "{(I(1 ),I(2 ),),I(3 ),}"},
        SimplifyCase{"flattening_merges_equivalents",
                     []() -> operation_ptr {
                       // The second member shrinks in two steps, from a sequence of one set to a
                       // set of one inversion to I(1). Only then is it equivalent to the I(1) that
                       // came from the first member, and the two merge.
                       return make_set<unordered>(make_set<unordered>(inv({1}), inv({2})),
                                                  make_seq(true, make_set<unordered>(inv({1}))));
                     },
                     "{I(1 ),I(2 ),}"},
        SimplifyCase{"empty_unordered", []() -> operation_ptr { return std::make_unique<unordered>(); }, "Empty"},
        SimplifyCase{"nested_sequences",
                     []() -> operation_ptr {
                       return make_seq(true, make_seq(true, inv({1}), inv({2})), tra({3}, {4}));
                     },
                     "[I(1 ),I(2 ),T(3 ,4 ,)]"},
        SimplifyCase{"sequence_of_one_set", []() -> operation_ptr { return make_seq(true, make_set<unordered>(inv({1}))); },
                     "I(1 )"},
        SimplifyCase{"sequence_keeps_repeats_and_sets",
                     []() -> operation_ptr {
                       // Repeats survive because position carries meaning in a sequence: the first
                       // and the last I(1) act on different gene orders.
                       return make_seq(true, inv({1}), make_set<unordered>(inv({2}), inv({3})), inv({1}));
                     },
                     "[I(1 ),{I(2 ),I(3 ),},I(1 )]"},
        SimplifyCase{"empty_sequence", []() -> operation_ptr { return std::make_unique<ordered>(); }, "Empty"},
        SimplifyCase{"sequence_of_empties",
                     []() -> operation_ptr {
                       // Empty members are not removed here, so two of them remain a sequence,
                       // while a sequence without members becomes a plain Empty.
                       return make_seq(true, std::make_unique<empty_scenario>(), std::make_unique<empty_scenario>());
                     },
                     "[Empty,Empty]"}),
    [](const ::testing::TestParamInfo<SimplifyCase>& info) { return std::string(info.param.label); });

TEST(SimplifyFlags, ResultIsComplete) {
  auto u = make_set<unordered>(inv({1}), inv({2}));
  u->set_complete(false);
  operation_ptr r = u->simplify();
  // The flag is not carried over: the result is a new object with the default flag, even though
  // the receiver was marked incomplete.
  EXPECT_TRUE(r->is_complete());
  EXPECT_EQ(full_text(*r), "unordered{\n\tinversion(1 )\n,\tinversion(2 )\n,} complete=1\n");
  auto o = make_seq(false, inv({1}), inv({2}));
  EXPECT_TRUE(o->simplify()->is_complete());
}

// ---------------------------------------------------------------- order of composites

TEST(CompositeOrder, MemberwiseThenSize) {
  struct Case {
    const char* label;
    operation_ptr less, greater;
  };
  Case cases[] = {
      {"seq_prefix", make_seq(true, inv({1})), make_seq(true, inv({1}), inv({2}))},
      {"seq_transp_first", make_seq(true, tra({5}, {6}), inv({9})), make_seq(true, inv({1}))},
      {"set_prefix", make_set<unordered>(inv({1})), make_set<unordered>(inv({1}), inv({2}))},
      {"set_member", make_set<unordered>(inv({1}), inv({3})), make_set<unordered>(inv({2}))},
      {"alt_member", make_set<alternative>(tra({1}, {2})), make_set<alternative>(inv({1}))},
      {"kinds", make_set<unordered>(inv({2})), make_seq(true, inv({1}))},
      {"kinds_alt", make_seq(true, inv({2})), make_set<alternative>(inv({1}))},
      {"alt_before_rev", make_set<alternative>(inv({9})), inv({1})},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(*c.less < c.greater.get()) << c.label;
    // The reverse direction is checked as well, because std::set needs a strict order; with both
    // directions true it would misplace members.
    EXPECT_FALSE(*c.greater < c.less.get()) << c.label;
  }
  // equal contents are equivalent whatever the flag
  auto a = make_seq(true, inv({1}));
  // As a consequence, a set holding one of these two would refuse the other as equivalent,
  // whatever its flag says.
  auto b = make_seq(false, inv({1}));
  EXPECT_FALSE(*a < b.get());
  EXPECT_FALSE(*b < a.get());
}

// ---------------------------------------------------------------- renaming

TEST(RenameComposites, SetsReinsertSequencesKeepOrder) {
  // The index is the old gene and the entry lists its new genes; slot 0 stays empty as there is no
  // gene 0. Genes 1 and 2 both become 4, and gene 3 becomes the pair 1 2.
  const rename_map mapping{{}, {4}, {4}, {1, 2}};
  auto u = make_set<unordered>(inv({1}), inv({2}), inv({3}));
  u->rename(mapping, &names, 4);
  // I(1) and I(2) both turn into the inversion of 4 and merge, and the renamed I(3) now sorts
  // first. The sequence below keeps both copies and their places.
  EXPECT_EQ(text(*u, 1), "{I(a b ),I(d ),}");
  auto o = make_seq(true, inv({1}), inv({2}), inv({3}));
  o->rename(mapping, nullptr, 4);
  EXPECT_EQ(text(*o, 1), "[I(4 ),I(4 ),I(1 2 )]");
  auto a = make_set<alternative>(tra({1}, {3}), inv({3}));
  a->rename(mapping, nullptr, 4);
  // The blocks {1} and {3} become {4} and {1, 2} and are written in sorted order, so a renamed
  // transposition can show its blocks the other way round.
  EXPECT_EQ(text(*a, 1), "(T(1 2 ,4 ,),I(1 2 ),)");
}

}  // namespace
