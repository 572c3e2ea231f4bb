// Sorting signed permutations by inversions, inverse transpositions, transpositions and TDRLs.
#include "foursort/four_type_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "operations/basic.h"
#include "operations/scenarios.h"
#include "failure_check.h"

namespace {

gene_order G(std::vector<int> v, name_table* nm = nullptr) { return gene_order(v, 0, nm, 0); }

std::string text(const operation& r, unsigned d = 1) {
  std::ostringstream os;
  r.output(os, 0, d, "");
  return os.str();
}

// The steps taken last-found-first lead from the identity to g, and each step undoes
// the change from the order before it to the order after it.
void expect_valid_steps(const gene_order& g, const operation_list& steps) {
  std::vector<gene_order> states{g};
  gene_order cur = g;
  for (const auto& s : steps) {
    gene_order before = cur;
    gene_order after = cur;
    // every step is recorded on the order after it, so a forward simulation has to undo it
    s->unapply(after);
    gene_order back = after;
    s->apply(back);
    EXPECT_EQ(back, before) << text(*s);
    cur = after;
  }
  EXPECT_EQ(cur, gene_order(static_cast<int>(g.size()), 0, false));
  gene_order fwd(static_cast<int>(g.size()), 0, false);
  for (size_t k = steps.size(); k > 0; --k) steps[k - 1]->apply(fwd);
  EXPECT_EQ(fwd, g);
}

gene_order random_signed_permutation(std::mt19937& rng, int n) {
  std::vector<int> v(n);
  for (int i = 0; i < n; ++i) v[i] = (rng() % 2 ? -1 : 1) * (i + 1);
  std::shuffle(v.begin(), v.end(), rng);
  return G(v);
}

}  // namespace

TEST(FourTypeSort, Multiply) {
  name_table names{"INVALID_GENE_0", "a", "b", "c"};
  const gene_order m = multiply(G({2, -1, 3}), G({-2, 3, 1}, &names));
  EXPECT_EQ(m, G({1, 3, 2}));
  EXPECT_EQ(m.gene_names(), &names);
  EXPECT_TRUE(fails_with(
      [] {
        multiply(G({1, 2}), G({1}));
      },
      "ERROR: pi and sigma do not have the same size! ---> exiting!\n"));
}

TEST(FourTypeSort, StepsToIdentity) {
  struct Case {
    std::vector<int> g;
    std::vector<std::string> steps;
  } cases[] = {
      {{}, {}},
      {{1, 2, 3, 4, 5}, {}},
      {{-1}, {"I(1 )"}},
      {{-3, -2, -1}, {"I(1 2 3 )"}},
      {{-5, -4, -3, 1, 2, 6}, {"iT(3 4 5 ,1 2 ,)"}},
      // prefix not consecutive: inversion to 2 4 1 3, then one TDRL
      {{-4, -2, 1, 3}, {"I(2 4 )", "tdrl(2 4 ,1 3 ,)"}},
      // inversion (1, 1) misses the identity; the inverse transposition (1, 1, 0, 0) reaches it
      {{2, -1, 3}, {"iT(1 ,2 ,)"}},
      // one inverse transposition for every choice of the block exchanged with the negative block
      {{2, 3, -1}, {"iT(1 ,2 3 ,)"}},       // two strips
      {{1, 2, 4, -3}, {"iT(3 ,4 ,)"}},      // three strips, last entry negative
      {{1, 2, -4, 3}, {"iT(4 ,3 ,)"}},      // three strips, block after the negative one
      {{1, 3, -2, 4}, {"iT(2 ,3 ,)"}},      // four strips, positive second strip
      {{1, 2, -4, 3, 5}, {"iT(4 ,3 ,)"}},   // four strips, negative second strip
      {{3, 4, 1, 2}, {"T(1 2 ,3 4 ,)"}},
      {{1, -2, 3}, {"I(2 )"}},
      // four runs merged into two (2 4 1 3), then into one
      {{4, 3, 2, 1}, {"tdrl(3 4 ,1 2 ,)", "tdrl(2 4 ,1 3 ,)"}},
  };
  for (const auto& c : cases) {
    operation_list steps;
    four_type_sort(G(c.g), steps);
    std::vector<std::string> got;
    for (const auto& s : steps) got.push_back(text(*s));
    EXPECT_EQ(got, c.steps);
    expect_valid_steps(G(c.g), steps);
  }
}

TEST(FourTypeSort, NotAPermutationIsFatal) {
  operation_list steps;
  EXPECT_TRUE(fails_with(
      [&] {
        four_type_sort(G({1, 2, 4}), steps);
      },
      "ERROR: temp is not of form (---- ++++) ---> exiting!\n"));
}

TEST(FourTypeSort, PairEqualLeavesScenario) {
  operation_ptr scen = std::make_unique<empty_scenario>();
  const operation* before = scen.get();
  four_type_sort(G({2, -1, 3}), G({2, -1, 3}), scen);
  EXPECT_EQ(scen.get(), before);

  operation_ptr none;
  four_type_sort(G({}), G({}), none);
  EXPECT_EQ(none, nullptr);
}

TEST(FourTypeSort, PairSizeMismatchIsFatal) {
  operation_ptr scen;
  EXPECT_TRUE(fails_with(
      [&] {
        four_type_sort(G({1, 2}), G({1}), scen);
      },
      "ERROR: genomes do not have the same length:   1   2 <->   1! ---> exiting!\n"));
}

TEST(FourTypeSort, PairScenarioNamesGenesOfPi) {
  name_table names{"INVALID_GENE_0", "a", "b", "c", "d"};
  const gene_order pi = G({2, 4, 1, 3}, &names);
  const gene_order sigma = G({1, 3, -4, 2}, &names);
  operation_ptr scen;
  four_type_sort(pi, sigma, scen);
  ASSERT_NE(scen, nullptr);
  ASSERT_EQ(scen->type(), ORDERED);
  EXPECT_FALSE(scen->is_complete());
  gene_order g = pi;
  scen->apply(g);
  EXPECT_EQ(g, sigma);

  // pi = 1 2 3, sigma = 3 1 2: one TDRL step, simplified to a transposition
  const gene_order p3 = G({1, 2, 3}, &names);
  four_type_sort(p3, G({3, 1, 2}, &names), scen);
  std::ostringstream os;
  os << *scen;
  EXPECT_EQ(os.str(), "ordered[\n\ttransposition(a b ,c ,)\n] complete=0\n");
}

// Random pairs: the scenario applied to pi gives sigma and holds only basic operations.
TEST(FourTypeSort, RandomPairs) {
  std::mt19937 rng(9091);
  for (int it = 0; it < 2000; ++it) {
    const int n = 1 + static_cast<int>(rng() % 40);
    const gene_order pi = random_signed_permutation(rng, n);
    const gene_order sigma = random_signed_permutation(rng, n);
    operation_ptr scen = std::make_unique<empty_scenario>();
    four_type_sort(pi, sigma, scen);
    gene_order g = pi;
    scen->apply(g);
    ASSERT_EQ(g, sigma) << "pi " << pi << " sigma " << sigma;
    if (pi == sigma) continue;
    ASSERT_EQ(scen->type(), ORDERED);
    for (const auto& m : static_cast<const ordered&>(*scen).members()) {
      const int t = m->type();
      EXPECT_TRUE(t == TRANSPOSITION || t == TDRL || t == INVERSION || t == INVERSE_TRANSPOSITION) << t;
    }
  }
}

// Small permutations, some of them with one block of negative entries, exercise the
// inversion and inverse-transposition shortcuts.
TEST(FourTypeSort, RandomStepsToIdentity) {
  std::mt19937 rng(31337);
  for (int it = 0; it < 3000; ++it) {
    const int n = 1 + static_cast<int>(rng() % 9);
    gene_order g(n, 0, false);
    const int i = static_cast<int>(rng() % n), j = i + static_cast<int>(rng() % (n - i));
    reverse(g, i, j);
    if (rng() % 2) {
      std::vector<unsigned> t{static_cast<unsigned>(rng() % (n + 1)), static_cast<unsigned>(rng() % (n + 1)),
                              static_cast<unsigned>(rng() % (n + 1))};
      transpose(g, t);
    }
    operation_list steps;
    four_type_sort(g, steps);
    expect_valid_steps(g, steps);
  }
}

// The recorded sort, built renamed, is the sorted scenario renamed afterwards: the same text
// and the same types in the same order (the types the weighted method prices), for the
// identity and its mirror as targets and for elements that stand for one gene or for blocks
// of several (as the children of a node).
TEST(FourTypeSort, RecordedScenarioIsTheRenamedSort) {
  std::mt19937 rng(4242);
  name_table names{"0"};
  for (int x = 1; x <= 60; ++x) names.push_back(std::string("g").append(std::to_string(x)));
  for (int it = 0; it < 600; ++it) {
    const int c = 2 + static_cast<int>(rng() % 14);
    std::vector<int> perm(static_cast<size_t>(c));
    for (int k = 0; k < c; ++k) perm[static_cast<size_t>(k)] = k + 1;
    std::shuffle(perm.begin(), perm.end(), rng);
    for (int& x : perm)
      if (rng() % 3 == 0) x = -x;
    const gene_order pi = G(perm);
    // element k stands for a block of 1 to 3 consecutive genes
    rename_map genes_of(static_cast<size_t>(c) + 1);
    int next = 1;
    for (int k = 1; k <= c; ++k) {
      const int len = 1 + static_cast<int>(rng() % 3);
      for (int m = 0; m < len; ++m) genes_of[static_cast<size_t>(k)].push_back(next++);
    }
    const unsigned mx = static_cast<unsigned>(next - 1);
    for (bool mirror : {false, true}) {
      const gene_order sigma(c, 0, mirror);
      operation_ptr sorted;
      four_type_sort_positions(pi, sigma, sorted);
      if (!sorted) sorted = std::make_unique<ordered>();
      sorted->rename(genes_of, &names, mx);

      four_type_record rec;
      four_type_sort_record(pi, sigma, rec);
      const operation_ptr built = four_type_renamed_scenario(rec, genes_of, &names, mx);
      ASSERT_EQ(text(*built, 0), text(*sorted, 0)) << pi;
      ASSERT_EQ(built->length(1), sorted->length(1));

      const auto& members = static_cast<const ordered&>(*sorted).members();
      ASSERT_EQ(rec.steps.size(), members.size());
      for (size_t k = 0; k < members.size(); ++k)
        EXPECT_EQ(rec.steps[rec.steps.size() - 1 - k].type, members[k]->type());
    }
  }
}

// Equal orders need no step: nothing is recorded and the built scenario is an empty sequence.
TEST(FourTypeSort, RecordOfEqualOrdersIsEmpty) {
  four_type_record rec;
  four_type_sort_record(G({1, 2, 3}), G({1, 2, 3}), rec);
  EXPECT_FALSE(rec.sorted);
  EXPECT_TRUE(rec.steps.empty());
  const rename_map genes_of{{}, {1}, {2}, {3}};
  const operation_ptr built = four_type_renamed_scenario(rec, genes_of, nullptr, 3);
  EXPECT_EQ(built->type(), ORDERED);
  EXPECT_EQ(built->length(1), 0u);
}
