// The weighted method against a plain reference walk: every node builds both orientation
// results, each candidate holds clones of the child scenarios, and every choice is made
// with the candidates' scenarios at hand. The fast walk (weights bottom-up, one scenario
// built top-down) must give the same root weights and the same scenarios, before and after
// the final simplification.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "costs/operation_weights.h"
#include "foursort/four_type_sort.h"
#include "intervals/strong_intervals.h"
#include "reader/gene_order_reader.h"
#include "methods/weighted.h"
#include "operations/rearrangements.h"
#include "weighted_util.h"

namespace {

// Marks a candidate that does not apply. It is an ordinary finite float, so it loses to usual
// weights but wins a minimum against infinite ones.
constexpr float NA = FLT_MAX;

// What a subtree yields for both orientations: dps[o] is the weight and dpr[o] the scenario that
// brings it into orientation o, 0 being forward and 1 reversed. The weights must start at 0
// because prime adds onto them.
struct Result {
  std::array<float, 2> dps{0, 0};
  std::array<operation_ptr, 2> dpr;
};

float price(const operation_weights* cst, const operation& op) { return cst->price(op); }

// Walks the interval tree from the leaves up. main finishes the results of all children, then lin
// or prime combines them into the node's own two results, cloning child scenarios as needed. The
// gene order, the tree and the weights are held by reference or pointer and must outlive the
// object.
class Reference {
 public:
  Reference(const gene_order& g1, const flat_interval_tree& t, const operation_weights* cst)
      : g1_(g1), t_(t), g_(t.relabelled), cst_(cst) {}

  void main(size_t v, Result& res) {
    const flat_interval_node& n = t_[v];
    if (n.kid_count == 0) {
      leaf(n, res);
      return;
    }
    std::vector<Result> cres(n.kid_count);
    for (size_t i = 0; i < n.kid_count; ++i) main(t_.kid(v, i), cres[i]);
    if (n.type == 0) {
      lin(v, res, cres);
    } else {
      prime(v, res, cres);
    }
  }

 private:
  void leaf(const flat_interval_node& n, Result& res) {
    // The sign is 0 or 1 and serves as an index. The gene's own orientation is free and the other
    // costs one inversion: with sign 1, dps[1] is 0 and dps[0] the inversion's price.
    const int s = n.sign;
    res.dpr[s] = std::make_unique<empty_scenario>();
    res.dps[s] = 0;
    auto inv = std::make_unique<inversion>(n.i.first, n.i.second, g1_);
    res.dps[1 - s] = price(cst_, *inv);
    res.dpr[1 - s] = std::move(inv);
  }

  // An unordered of the node-level operations and clones of the children in the given
  // orientations.
  static operation_ptr candidate(std::vector<operation_ptr> ops, const std::vector<Result>& cres, const std::vector<int>& o) {
    auto u = std::make_unique<unordered>();
    for (auto& op : ops) u->insert(std::move(op));
    // Several candidates may use the same child scenario, so each takes a clone and leaves the
    // child's result whole. o needs one entry per child.
    for (size_t j = 0; j < cres.size(); ++j) u->insert(cres[j].dpr[o[j]]->clone());
    return u;
  }

  // The first candidate of least weight that survives insertion, wrapped and simplified.
  static float choose(std::array<float, 4>& w, std::array<operation_ptr, 4>& cands, operation_ptr& mr) {
    // A NaN in w[0] stays the minimum, as no comparison with it holds, and then equals no weight
    // below, so no candidate is inserted. A NaN in a later place is passed over.
    float m = w[0];
    for (float x : w)
      if (x < m) m = x;
    alternative wrap;
    for (int i = 0; i < 4; ++i) {
      // On a tie the lowest index wins, unless insertion kept nothing of it: weights 2, 1, 1, NA
      // give candidate 1, and candidate 2 gets its turn just when the wrapper is still empty.
      if (w[i] == m && wrap.members().empty()) wrap.insert(std::move(cands[i]));
    }
    mr = wrap.simplify();
    return m;
  }

  // Weighs a linear node in four steps. Steps 0 and 2 end in the node's own orientation s, with no
  // operation or with two at the node; steps 1 and 3 end in the opposite one, v, with one or
  // three. The cheaper of the two results is then kept for each orientation.
  void lin(size_t node, Result& res, const std::vector<Result>& cres) {
    const flat_interval_node& n = t_[node];
    const auto ch = [&](size_t k) -> const flat_interval_node& { return t_.child(node, k); };
    const size_t c = n.kid_count;
    const int s = n.sign, v = 1 - n.sign;
    auto a = [&](size_t j) { return cres[j].dps[s]; };
    auto b = [&](size_t j) { return cres[j].dps[v]; };
    auto INV = [&] { return std::make_unique<inversion>(n.i.first, n.i.second, g1_); };
    // Child ranges include their last position while a transposition takes cut points, hence the +
    // 1: children at 0..1 and 2..4 give the cuts 0, 2, 5. It swaps the first two children, so it
    // fits nodes with exactly two.
    auto TR = [&] { return std::make_unique<transposition>(ch(0).i.first, ch(0).i.second + 1, ch(1).i.second + 1, g1_); };
    auto RTF = [&] {
      // The first range is the block that gets inverted, here all children but the first. With two
      // children this equals RT1, and RTL equals RT0.
      return std::make_unique<inverse_transposition>(ch(1).i.first, ch(c - 1).i.second, ch(0).i.first, ch(0).i.second, g1_);
    };
    auto RTL = [&] {
      return std::make_unique<inverse_transposition>(ch(0).i.first, ch(c - 2).i.second, ch(c - 1).i.first,
                                         ch(c - 1).i.second, g1_);
    };
    auto RT0 = [&] {
      return std::make_unique<inverse_transposition>(ch(0).i.first, ch(0).i.second, ch(1).i.first, ch(1).i.second, g1_);
    };
    auto RT1 = [&] {
      return std::make_unique<inverse_transposition>(ch(1).i.first, ch(1).i.second, ch(0).i.first, ch(0).i.second, g1_);
    };
    // Operations are held by move-only pointers, which cannot be moved out of an initializer list,
    // so they are pushed one at a time.
    auto ops = [](auto... p) {
      std::vector<operation_ptr> out;
      (out.push_back(std::move(p)), ...);
      return out;
    };
    auto all = [&](int x) { return std::vector<int>(c, x); };

    // sample prices for the applicability conditions
    const float wI = price(cst_, inversion(0, 1, g1_));
    const float wT = price(cst_, transposition(0, 1, 2, g1_));
    const float wiT = price(cst_, inverse_transposition(0, 1, 2, g1_));

    // sk01 and rk01 hold the results of steps 0 and 1, sk23 and rk23 those of steps 2 and 3, each
    // indexed by the orientation reached.
    std::array<float, 2> sk01{}, sk23{};
    std::array<operation_ptr, 2> rk01, rk23;

    // step 0
    {
      float w = 0;
      // The order of the additions matters here and in the sums below: compare wants equal floats,
      // and regrouping a sum of weights such as 0.1f can change its last bit.
      for (size_t j = 0; j < c; ++j) w = w + a(j);
      sk01[s] = w;
      rk01[s] = candidate({}, cres, all(s));
    }
    // step 1
    {
      std::array<float, 4> w{NA, NA, NA, NA};
      std::array<operation_ptr, 4> cands;
      auto inv = INV();
      // Inverting the whole node turns each child along with it, so the children are taken in s
      // and end up in v.
      float x = price(cst_, *inv);
      for (size_t j = 0; j < c; ++j) x = x + a(j);
      w[0] = x;
      cands[0] = candidate(ops(std::move(inv)), cres, all(s));
      // A transposition swaps the children without turning them, so both must already be in v. For
      // two leaves of sign v with inversions at 10 and transpositions at 1, this costs 1, against
      // 30 for the inversion.
      if (c == 2) {
        auto tr = TR();
        w[1] = (price(cst_, *tr) + b(0)) + b(1);
        cands[1] = candidate(ops(std::move(tr)), cres, all(v));
      } else {
        // The weight stays NA; the empty scenario keeps the slot non-null should NA turn out to be
        // the minimum.
        cands[1] = std::make_unique<unordered>();
      }
      auto rtf = RTF();
      // The first child is the one block the operation does not invert, so it has to come in v
      // itself while the others come in s.
      x = price(cst_, *rtf) + b(0);
      for (size_t j = 1; j < c; ++j) x = x + a(j);
      w[2] = x;
      std::vector<int> o = all(s);
      o[0] = v;
      cands[2] = candidate(ops(std::move(rtf)), cres, o);
      auto rtl = RTL();
      x = price(cst_, *rtl) + b(c - 1);
      for (size_t j = 0; j + 1 < c; ++j) x = x + a(j);
      w[3] = x;
      o = all(s);
      o[c - 1] = v;
      cands[3] = candidate(ops(std::move(rtl)), cres, o);
      sk01[v] = choose(w, cands, rk01[v]);
    }
    // step 2
    {
      std::array<float, 4> w{NA, NA, NA, NA};
      std::array<operation_ptr, 4> cands;
      for (auto& cd : cands) cd = std::make_unique<unordered>();
      // Swapping the children and then inverting the node leaves them in place, each turned once.
      // For two leaves of sign v with inversions at 10 and transpositions at 1, this costs 11,
      // where step 0 pays 20 for two inversions.
      if (c == 2 && wT <= wI) {
        auto inv = INV();
        auto tr = TR();
        w[0] = (b(0) + b(1)) + (price(cst_, *tr) + price(cst_, *inv));
        cands[0] = candidate(ops(std::move(inv), std::move(tr)), cres, all(v));
      }
      // Two swaps cancel out and the inverse transposition turns one child, so exactly that child
      // is taken in v.
      if (c == 2 && wiT + wT <= wI) {
        auto tr = TR();
        auto rt1 = RT1();
        w[1] = (a(0) + b(1)) + (price(cst_, *rt1) + price(cst_, *tr));
        cands[1] = candidate(ops(std::move(tr), std::move(rt1)), cres, {s, v});
        // The earlier pointer was moved into candidate 1, so candidate 2 needs a transposition of
        // its own.
        tr = TR();
        auto rt0 = RT0();
        w[2] = (b(0) + a(1)) + (price(cst_, *rt0) + price(cst_, *tr));
        cands[2] = candidate(ops(std::move(tr), std::move(rt0)), cres, {v, s});
      }
      if (wiT <= wI) {
        auto rtl = RTL();
        auto rtf = RTF();
        float x = (b(0) + b(c - 1)) + (price(cst_, *rtl) + price(cst_, *rtf));
        // The middle children are inverted by both operations and so end as they began, in s. The
        // first and last are inverted once each and are taken in v. With two children there is no
        // middle and the loop does not run.
        for (size_t j = 1; j + 1 < c; ++j) x = x + a(j);
        w[3] = x;
        std::vector<int> o = all(s);
        o[0] = v;
        o[c - 1] = v;
        cands[3] = candidate(ops(std::move(rtl), std::move(rtf)), cres, o);
      }
      // If no condition held, all four weights are NA and so is the result, which then loses to
      // any smaller weight from step 0.
      sk23[s] = choose(w, cands, rk23[s]);
    }
    // step 3
    {
      float w = NA;
      operation_ptr cand;
      // Three swaps leave the two children exchanged, and each inverse transposition turns one of
      // them, so together they do the work of one inversion. With an inversion at 10 and the
      // others at 1, that is 3 instead of 10.
      if (c == 2 && (wiT + wiT) + wT <= wI) {
        auto tr = TR();
        auto rt0 = RT0();
        auto rt1 = RT1();
        w = (a(0) + a(1)) + ((price(cst_, *tr) + price(cst_, *rt0)) + price(cst_, *rt1));
        cand = candidate(ops(std::move(tr), std::move(rt0), std::move(rt1)), cres, all(s));
      }
      alternative wrap;
      if (w != NA) wrap.insert(std::move(cand));
      sk23[v] = w;
      rk23[v] = wrap.simplify();
    }
    for (int o = 0; o < 2; ++o) {
      // The strict comparison keeps the result of steps 0 and 1 on a tie, and also when the sk23
      // weight is NaN.
      res.dps[o] = sk23[o] < sk01[o] ? sk23[o] : sk01[o];
      auto alt = std::make_unique<alternative>();
      alt->insert(res.dps[o] == sk01[o] ? std::move(rk01[o]) : std::move(rk23[o]));
      res.dpr[o] = std::move(alt);
    }
  }

  // Shrinks the node to a signed permutation with one element per child, sorts it to the forward
  // and to the reversed identity, and puts the children's genes back in place of the elements.
  // Each child has a single orientation, which serves both results.
  void prime(size_t node, Result& res, const std::vector<Result>& cres) {
    const auto ch = [&](int k) -> const flat_interval_node& { return t_.child(node, static_cast<size_t>(k)); };
    const int c = static_cast<int>(t_[node].kid_count);
    gene_order qperm(c, 0, false);
    // One gene can stand for its child because the child's genes form an interval in both orders,
    // so any of them ranks the same among the siblings.
    for (int k = 0; k < c; ++k) qperm[k] = g_[ch(k).i.first];
    quotient_permutation(qperm, g_.size(), work_);
    std::vector<int> o(c, 0);
    for (int k = 0; k < c; ++k) {
      // The cheaper orientation of the child wins and its sign settles a tie. The element is
      // negated to match, so that the sort deals with the child as reversed.
      if (cres[k].dps[1] < cres[k].dps[0] || (cres[k].dps[1] == cres[k].dps[0] && ch(k).sign == 1)) {
        qperm[k] = -qperm[k];
        o[k] = 1;
      }
    }
    const gene_order id(c, 0, false);
    gene_order inv_id(c, 0, false);
    // For four children this is -4 -3 -2 -1.
    for (int k = 0; k < c; ++k) inv_id[k] = -(c - k);
    rename_map quotgmap(c + 1);
    for (int k = 0; k < c; ++k) {
      // Lists each element's genes without signs, in source order: an element -2 whose child
      // covers positions 3..5 puts those three genes in slot 2. Slot 0 stays empty, as elements
      // count from 1.
      for (int p = ch(k).i.first; p <= ch(k).i.second; ++p) quotgmap[std::abs(qperm[k])].push_back(std::abs(g1_[p]));
    }
    std::array<operation_ptr, 2> sorted;
    four_type_sort(qperm, id, sorted[0]);
    four_type_sort(qperm, inv_id, sorted[1]);
    for (auto& sc : sorted) {
      if (!sc) {
        ADD_FAILURE() << "no quotient scenario";
        // ADD_FAILURE does not stop the test, so an empty scenario stands in to keep the calls
        // below off a null pointer.
        sc = std::make_unique<ordered>();
      }
      sc->rename(quotgmap, g1_.gene_names(), g1_.size());
    }
    for (int idx = 0; idx < 2; ++idx) {
      operation_list list;
      sorted[idx]->basic_operations(list, 1);
      for (const auto& op : list) {
        const int t = op->type();
        // Prices are summed one operation at a time, so a composite or an INDEL in the flattened
        // list counts as a failure.
        if (t == INDEL || t == UNORDERED || t == ORDERED || t == ALTERNATIVE) ADD_FAILURE() << "type " << t;
        res.dps[idx] = res.dps[idx] + price(cst_, *op);
      }
      for (int k = 0; k < c; ++k) res.dps[idx] = res.dps[idx] + cres[k].dps[o[k]];
    }
    for (int idx = 0; idx < 2; ++idx) {
      unordered set;
      for (int k = 0; k < c; ++k) set.insert(cres[k].dpr[o[k]]->clone());
      set.insert(std::move(sorted[idx]));
      // The set is local, so the result takes a copy that it owns.
      res.dpr[idx] = set.clone();
    }
  }

  const gene_order& g1_;
  const flat_interval_tree& t_;
  const gene_order& g_;
  interval_workspace work_;
  const operation_weights* cst_;
};

std::string text(const operation& r) {
  std::ostringstream s;
  s << r;
  return s.str();
}

// NaN differs from itself, so two NaN weights need their own test; the variants below include NaN
// weights.
bool same_float(float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); }

// Root weights and scenarios of both orientations, fast walk against the reference.
void compare(const gene_order& g1, const gene_order& g2, const operation_weights& cst) {
  SCOPED_TRACE(::testing::Message() << "source " << g1 << " target " << g2);
  flat_interval_tree tree;
  flat_tree(g1, g2, tree);
  tree.relabelled.set_gene_names(g1.gene_names());
  Result ref;
  // Node 0 is the root, so ref ends up with the weights and scenarios of the whole pair.
  Reference(g1, tree, &cst).main(0, ref);

  for (int o = 0; o < 2; ++o) {
    weighted_scenario::weights w{0, 0};
    const operation_ptr fast = weighted_scenario::unsimplified(g1, g2, &cst, o, w);
    // Each call fills the weights of both orientations, whichever scenario it builds, so both are
    // checked each time.
    ASSERT_TRUE(same_float(w[0], ref.dps[0]) && same_float(w[1], ref.dps[1]))
        << "weights " << w[0] << " " << w[1] << " reference " << ref.dps[0] << " " << ref.dps[1];
    ASSERT_EQ(text(*fast), text(*ref.dpr[o])) << "orientation " << o;
  }
  const weighted_scenario scen(g1, g2, &cst);
  ASSERT_EQ(scen.members().size(), 1u);
  // The finished scenario is compared with orientation 0, the one that leads to g2 as it is
  // written.
  EXPECT_EQ(text(**scen.members().begin()), text(*ref.dpr[0]->simplify()));
}

// The genes lo..hi arranged as a random tree of blocks: each level splits its range into
// blocks, arranges each block, then keeps, reverses or shuffles the blocks and mirrors some.
std::vector<int> nested(int lo, int hi, std::mt19937& rng) {
  const int len = hi - lo + 1;
  if (len == 1) return {rng() % 3 == 0 ? -lo : lo};
  // k lies between 2 and the smaller of len and 7. There are len - 1 possible cuts and k - 1 are
  // drawn, so the loop below can find enough distinct ones.
  const int k = 2 + static_cast<int>(rng() % std::min(len - 1, 6));
  std::vector<int> cuts{lo};
  while (static_cast<int>(cuts.size()) < k) {
    const int cut = lo + 1 + static_cast<int>(rng() % (len - 1));
    if (std::find(cuts.begin(), cuts.end(), cut) == cuts.end()) cuts.push_back(cut);
  }
  std::sort(cuts.begin(), cuts.end());
  // The closing bound lets block b be read as cuts[b] to cuts[b + 1] - 1. With at least two blocks
  // each is shorter than the range, so the recursion ends.
  cuts.push_back(hi + 1);
  std::vector<std::vector<int>> blocks;
  for (int b = 0; b < k; ++b) blocks.push_back(nested(cuts[b], cuts[b + 1] - 1, rng));
  // Values 0 and 3 both leave the blocks in order, so about half of the levels keep theirs.
  const unsigned how = rng() % 4;
  if (how == 1) std::reverse(blocks.begin(), blocks.end());
  if (how == 2) std::shuffle(blocks.begin(), blocks.end(), rng);
  for (auto& bl : blocks) {
    if (rng() % 3 == 0) {
      // Mirroring reverses the genes and flips their signs: 3 -4 5 becomes -5 4 -3.
      std::reverse(bl.begin(), bl.end());
      for (int& x : bl) x = -x;
    }
  }
  std::vector<int> out;
  for (const auto& bl : blocks) out.insert(out.end(), bl.begin(), bl.end());
  return out;
}

// A pair (relabelled identity, relabelled nested arrangement) over genes 1..n.
std::pair<gene_order, gene_order> nested_pair(int n, std::mt19937& rng) {
  const gene_order label = random_order(n, rng);
  std::vector<int> src(n), tgt = nested(1, n, rng);
  for (int k = 0; k < n; ++k) src[k] = label[k];
  // A negative entry flips the sign of its label: with the labels 3 -1 2, the arrangement -2 3 1
  // becomes 1 2 3, and the source is 3 -1 2.
  for (int& x : tgt) x = x < 0 ? -label[-x - 1] : label[x - 1];
  return {gene_order(src, 0, nullptr, 1), gene_order(tgt, 0, nullptr, 1)};
}

TEST(WeightedReference, SameWeightsAndScenariosAsThePlainWalk) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Equal and zero weights bring ties, negative ones make operations pay, 3e38f overflows to
  // infinity when two are added, and infinity and NaN test the comparisons themselves.
  const operation_weights variants[] = {
      weights(1, 1, 1, 1),       weights(1, 3, 3, 1),         weights(10, 1, 1, 1),    weights(2, 1, 1.5f, 0.5f),
      weights(1, 0, 0, 2),       weights(0, 0, 0, 0),         weights(2, 2, 2, 2),     weights(-1, 1, 1, 1),
      weights(1, -1, -2, 1),     weights(100, 1, 1, 1),       weights(2, 1, 1, 1),     weights(3, 1, 1, 3),
      weights(0.1f, 0.2f, 0.3f, 0.7f), weights(1, 0.5f, 0.25f, 1), weights(3e38f, 3e38f, 3e38f, 1),
      weights(inf, 1, inf, 1),   weights(inf, inf, inf, inf), weights(nan, 1, 1, 1),  weights(1, nan, 2, 1),
  };
  std::mt19937 rng(4242);
  for (const auto& cst : variants) {
    for (int round = 0; round < 60; ++round) {
      const int n = 1 + static_cast<int>(rng() % 40);
      gene_order a, b;
      if (round % 3 == 0) {
        a = random_order(n, rng);
        b = random_order(n, rng);
      } else {
        std::tie(a, b) = nested_pair(n, rng);
      }
      compare(a, b, cst);
      compare(b, a, cst);
    }
  }
}

TEST(WeightedReference, SameScenariosOnTheExampleGeneOrders) {
  const std::string path = std::string(ORVANE2_TEST_DIR) + "/../../examples/metazoa.txt";
  // Without the example file the test is skipped, not failed.
  if (!std::ifstream(path)) GTEST_SKIP() << "no " << path;
  std::vector<gene_order> genomes;
  std::vector<std::string> names, nmap;
  read_gene_orders(path, genomes, names, 1, nmap, true, false, 1);
  ASSERT_GE(genomes.size(), 2u);
  const operation_weights variants[] = {weights(1, 1, 1, 1), weights(1, 2, 2, 1), weights(5, 1, 1, 1),
                                      weights(0, 1, -1, 1)};
  for (const auto& cst : variants) {
    for (const auto& a : genomes) {
      // Running over all ordered pairs covers both directions and each order against itself.
      for (const auto& b : genomes) compare(a, b, cst);
    }
  }
}

}  // namespace
