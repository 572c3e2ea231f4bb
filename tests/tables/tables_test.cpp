// Counting a scenario's operations by printed type, matrix names and values, table lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../operations/ops_fixture.h"
#include "costs/operation_weights.h"
#include "tables/counts.h"
#include "tables/pair_table.h"
#include "tables/phylip.h"
#include "failure_check.h"

namespace {

using counts = std::array<unsigned, printed_types>;

// Genes 1 and 6 keep their places, so the printed operation covers only the stretch 2 3 4 5 and
// reads 3 5, 2 4.
operation_ptr real_tdrl() {
  // 1 2 3 4 5 6 -> 1 3 5 2 4 6: three blocks, more than a transposition
  return std::make_unique<tdrl>(std::vector<bool>{true, false, true, false, true, false}, G({1, 2, 3, 4, 5, 6}));
}

TEST(OperationCounts, AlternativeCountsItsFirstShortestMemberAndSetsCountEveryMember) {
  // Guards the setup: were this printed as a transposition, the counts expected below would land
  // in another column.
  ASSERT_EQ(text(*real_tdrl(), 1).rfind("tdrl", 0), 0u);
  // members of an alternative are ordered by type: the unordered one comes first, the
  // ordered one has the same length, the inversion+transposition sequence is longer
  auto alt = make_set<alternative>(make_set<unordered>(inv({2}), real_tdrl()),
                                   make_seq(true, itra({7}, {8}), tra({9}, {10})),
                                   make_seq(true, inv({3}), inv({4}), tra({5}, {6})));
  // The whole has length 4: two operations from the chosen member of the alternative and two from
  // the sequence, as a set adds up its members.
  auto whole = make_set<unordered>(std::move(alt), make_seq(true, inv({11}), itra({12}, {13})));
  const operation_weights cst{2.0f, 3.0f, 5.0f, 0.1f};
  const operation_counts c = count_operations(*whole, &cst);
  // Columns are I, T, iT, tdrl, deletion, insertion. The inversions of 2 and 11 give 2, the tdrl
  // and the iT of 12 and 13 give 1 each; the transposition of 9 and 10 belongs to a member not
  // chosen and leaves T at 0.
  EXPECT_EQ(c.of, (counts{2, 0, 1, 1, 0, 0}));
  EXPECT_EQ(c.total(), whole->length(1));
  // summed in listed order: I 2, tdrl 0.1, then I 2, iT 5
  EXPECT_EQ(c.weight, ((2.0f + 0.1f) + 2.0f) + 5.0f);

  // Without weights the operations can still be counted, and the weight stays 0.
  EXPECT_EQ(count_operations(*whole, nullptr).weight, 0.0f);
}

// The operations counted, one entry each, in the order of the scenario's text, with the text's
// type names, genes (blocks separated by ", ") and weights.
TEST(OperationCounts, ListedInTextOrderWithTheirGenes) {
  auto alt = make_set<alternative>(make_set<unordered>(inv({2}), real_tdrl()),
                                   make_seq(true, inv({3}), inv({4}), tra({5}, {6})));
  // Neither the order of construction nor that of the genes given is kept: the sequence is listed
  // before the alternative, and 11 -12 comes out as -12 11.
  auto whole = make_set<unordered>(std::move(alt), make_seq(true, inv({11, -12}), itra({12}, {13})));
  const operation_weights cst{2.0f, 3.0f, 5.0f, 0.1f};
  std::vector<operation_entry> listed;
  list_operations(*whole, &cst, listed);
  std::string all;
  // std::to_string prints six decimals, which hides the rounding of 0.1 as a float.
  for (const operation_entry& e : listed) all += e.type + "|" + e.short_type + "|" + e.genes + "|" + std::to_string(e.weight) + "\n";
  EXPECT_EQ(all, "inversion|I|-12 11|2.000000\n"
                 "inverse transposition|iT|12, 13|5.000000\n"
                 "tdrl|tdrl|3 5, 2 4|0.100000\n"
                 "inversion|I|2|2.000000\n");
  EXPECT_EQ(listed.size(), whole->length(1));
  // the text lists them in the same order
  const std::string t = text(*whole, 0);
  std::size_t at = 0;
  // Each search resumes at the previous match, so a piece that stood earlier in the text would not
  // be found. The text closes every block with a comma, unlike the genes of an entry, which have
  // ", " only between blocks.
  for (const char* piece : {"inversion(-12 11 )", "transposition(12 ,13 ,)", "tdrl(3 5 ,2 4 ,)", "inversion(2 )"}) {
    at = t.find(piece, at);
    ASSERT_NE(at, std::string::npos) << piece << " in\n" << t;
  }
}

TEST(OperationCounts, TypeIsThePrintedOne) {
  // a TDRL that only exchanges two blocks becomes a transposition
  const tdrl two_blocks(std::vector<bool>{true, false, true, false}, G({1, 2, 3, 4}));
  // The keep vector turns 1 2 3 4 into 1 3 2 4: the ends stay and only 2 and 3 change places.
  const operation_ptr simple = two_blocks.simplify();
  // At this level a transposition starts with a capital T and a real TDRL with a lower-case t, so
  // the prefix tells them apart.
  ASSERT_EQ(text(*simple, 1).rfind("T", 0), 0u);
  EXPECT_EQ(count_operations(*simple, nullptr).of, (counts{0, 1, 0, 0, 0, 0}));

  const gene_order g = G({1, 2, 3, 4});
  auto indels = make_set<unordered>(std::make_unique<indel>(2, true, g), std::make_unique<indel>(3, true, g),
                                    std::make_unique<indel>(4, false, g));
  // The flag true counts as a deletion and false as an insertion, hence 2 and 1.
  EXPECT_EQ(count_operations(*indels, nullptr).of, (counts{0, 0, 0, 0, 2, 1}));
  EXPECT_EQ(count_operations(empty_scenario(), nullptr).total(), 0u);
}

TEST(MatrixNames, BlanksBecomeUnderscoresAndStrictNamesFillTenCharacters) {
  const std::vector<std::string> in = {"Homo sapiens\tJ01415", "Mus", "Gallus_gallus_NC_001323"};
  EXPECT_EQ(matrix_names(in, false), (std::vector<std::string>{"Homo_sapiens_J01415", "Mus", "Gallus_gallus_NC_001323"}));
  // The first and third names are cut to ten characters and stay distinct, so they need no number;
  // Mus is padded with seven spaces.
  EXPECT_EQ(matrix_names(in, true), (std::vector<std::string>{"Homo_sapie", "Mus       ", "Gallus_gal"}));
}

// The strict width is counted in bytes. Abcdefghi plus a two-byte letter makes 11, so that letter
// is dropped whole and a space fills the field. The last two names both cut to the same ten bytes;
// a digit in the tenth would split the two-byte letter, so it follows Abcdefgh instead.
TEST(MatrixNames, CharactersThatBreakANewickLeafBecomeUnderscores) {
  // Each character is replaced on its own and runs are not merged: the blank and the parenthesis
  // after Mus give two underscores.
  EXPECT_EQ(matrix_names({"Mus (strain B6)", "a[1]:b;c", "O'Brien \"x\"", "keep-._|/+*&#=!?"}, false),
            (std::vector<std::string>{"Mus__strain_B6_", "a_1__b_c", "O_Brien__x_", "keep-._|/+*&#=!?"}));
  // control characters, and UTF-8 white space as one '_' each; other UTF-8 letters stay
  EXPECT_EQ(matrix_names({"a\vb\x1f", "no\u00a0break\u2009thin\u3000wide", "Ærø ñ\u00e9"}, false),
            (std::vector<std::string>{"a_b_", "no_break_thin_wide", "Ærø_ñé"}));
  // a strict id never ends inside a UTF-8 character
  EXPECT_EQ(matrix_names({"Abcdefghié", "Abcdefgh\u00e9\u00e9", "Abcdefgh\u00e9x"}, true),
            (std::vector<std::string>{"Abcdefghi ", "Abcdefgh1 ", "Abcdefgh2 "}));
}

TEST(MatrixNames, CollisionsAndEmptyNamesAreErrorsNamingTheGeneOrders) {
  struct bad_case {
    std::vector<std::string> names;
    bool strict;
    std::vector<std::string> mentioned;
  };
  // The message quotes the shared id and then the original names in file order; gene orders are
  // numbered from 1.
  const std::vector<bad_case> cases = {
      {{"a b", "x", "a_b"}, false, {"'a_b': 'a b' 'a_b'"}},
      {{"a\tb", "a b"}, false, {"'a_b': 'a\tb' 'a b'"}},
      {{"a(b)", "a_b_"}, false, {"'a_b_': 'a(b)' 'a_b_'"}},
      {{"x", ""}, false, {"gene order 2 of the file has an empty name"}},
  };
  for (const auto& c : cases) {
    try {
      matrix_names(c.names, c.strict);
      ADD_FAILURE() << "no error for " << c.names[0];
    } catch (const run_failure& e) {
      const std::string text = written(e);
      // The "err:" that written puts before a piece also checks that the message goes to standard
      // error.
      EXPECT_TRUE(text.starts_with("err:error: ") && text.ends_with("\n")) << text;
      for (const auto& m : c.mentioned) EXPECT_NE(text.find(m), std::string::npos) << text;
    }
  }
  // Both names start with Ornithodor, but only the strict cut makes them equal. Numbered ids keep
  // nine characters and a digit, and the first of a colliding group is numbered too. Panonychu1 is
  // already a name of the input, so the two Panonychus names get 2 and 3.
  EXPECT_NO_THROW(matrix_names({"Ornithodoros_moubata", "Ornithodoros_porcinus"}, false));
  // cut to the strict field, they get numbered ids, skipping those taken
  EXPECT_EQ(matrix_names({"Ornithodoros_moubata", "Ornithodoros_porcinus", "Panonychus_citri", "Mus", "Panonychus_ulmi",
                          "Panonychu1", "Ornithodoros"},
                         true),
            (std::vector<std::string>{"Ornithodo1", "Ornithodo2", "Panonychu2", "Mus       ", "Panonychu3", "Panonychu1",
                                      "Ornithodo3"}));
}

TEST(Matrix, MeanOfBothDirectionsWrittenExactly) {
  std::string s;
  // An odd sum ends in .5 and an even one has no decimals. The last value is the largest of 32
  // bits, whose half a float could not hold exactly.
  for (std::uint64_t sum : {0u, 1u, 7u, 8u, 4294967295u}) {
    append_half(s, sum);
    s += ' ';
  }
  EXPECT_EQ(s, "0 0.5 3.5 4 2147483647.5 ");

  // gene orders a, b, a again, c; class distances: a->b 3, b->a 4, a->c 2, c->a 2, b->c 0, c->b 1
  class_distances d;
  d.classes = 3;
  // Row by source class, column by target class: a to b is entry 1 (3) and b to a entry 3 (4), so
  // the matrix shows 3.5. Lines a and a2 share class 0 and are at distance 0.
  d.of = {0, 3, 2, 4, 0, 0, 2, 1, 0};
  std::string out;
  int pieces = 0;
  ASSERT_TRUE(write_phylip_matrix({"a", "b", "a2", "c"}, {0, 1, 0, 2}, d, [&](const std::string& t) {
    out += t;
    ++pieces;
    return true;
  }));
  EXPECT_EQ(out,
            "4\n"
            "a 0 3.5 0 2\n"
            "b 3.5 0 3.5 0.5\n"
            "a2 0 3.5 0 2\n"
            "c 2 0.5 2 0\n");
  EXPECT_EQ(pieces, 1);
  // A sink that returns false makes the whole write return false.
  EXPECT_FALSE(write_phylip_matrix({"a"}, {0}, d, [](const std::string&) { return false; }));
}

TEST(PairTable, RowsHoldCountsAndTheShortestExactWeight) {
  pair_result r;
  r.counts.of = {1, 2, 0, 1, 0, 0};
  r.counts.weight = 0.1f + 0.2f;
  std::string s;
  // A tab left in the name would add a column to the row, so it becomes an underscore. The
  // operations column is the sum of the counts, 1 + 2 + 1 = 4.
  append_pair_table_row(s, "a", pair_table_name("b\tc"), r, {true, false});
  // With the first flag false the weight is written as NA rather than 0.
  append_pair_table_row(s, "a", "b", pair_result{}, {false, false});
  EXPECT_EQ(s, "a\tb_c\t4\t0.3\t1\t2\t0\t1\t0\t0\na\tb\t0\tNA\t0\t0\t0\t0\t0\t0\n");
  // One third needs eight digits to be read back as the same float, while the sum above needs only
  // one.
  r.counts.weight = 1.0f / 3.0f;
  s.clear();
  append_pair_table_row(s, "a", "b", r, {true, false});
  EXPECT_NE(s.find("\t0.33333334\t"), std::string::npos) << s;
  EXPECT_EQ(pair_table_header(false),
            "source\ttarget\toperations\tweight\tinversions\ttranspositions\tinverse_transpositions\ttdrls\t"
            "deletions\tinsertions\n");
}

TEST(PairTable, ExactRowsEndInProofAndLowerBound) {
  struct exact_case {
    bool proven;
    float lower_bound;
    const char* columns;
  };
  // The bound is written like the weight, with the fewest digits that identify the float, and NaN
  // becomes NA.
  const exact_case cases[] = {
      {true, 2.0f, "\t1\t2\n"},
      {false, 0.1f + 0.2f, "\t0\t0.3\n"},
      {false, 1.0f / 3.0f, "\t0\t0.33333334\n"},
      {false, NAN, "\t0\tNA\n"},
  };
  for (const exact_case& c : cases) {
    pair_result r;
    r.counts.of = {1, 0, 0, 1, 0, 0};
    r.counts.weight = 2.0f;
    r.exact = c.proven;
    r.lower_bound = c.lower_bound;
    std::string s;
    append_pair_table_row(s, "a", "b", r, {true, true});
    // The ten columns before the proof are the same in all cases, so readers of the shorter table
    // find them in the same places.
    EXPECT_EQ(s, std::string("a\tb\t2\t2\t1\t0\t0\t1\t0\t0") + c.columns);
  }
  EXPECT_EQ(pair_table_header(true),
            "source\ttarget\toperations\tweight\tinversions\ttranspositions\tinverse_transpositions\ttdrls\t"
            "deletions\tinsertions\texact\tlower_bound\n");
}

}  // namespace
