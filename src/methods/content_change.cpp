/*
 * Compares two gene orders of different gene content by marking each gene number with the orders
 * that hold it; the content tests, the restriction to common genes and the search for lost and
 * gained runs read these marks. The common genes can be renumbered without gaps before a scenario
 * is sought, and that scenario and its readings are then mapped back. Last, the scenario is framed
 * by deletions before it and insertions after it, which needs both orders read from the place
 * where the scenario reads them.
 */
#include "methods/content_change.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "methods/circular_readings.h"
#include "operations/basic.h"
#include "operations/scenarios.h"

namespace {

// held[g]: bit 1 when a holds gene g, bit 2 when b does.
void mark(const gene_order& a, const gene_order& b, std::vector<unsigned char>& held) {
  // The table reaches the largest gene number of either order, so a lookup by a gene of a or b
  // stays in range. Numbers that neither order uses keep mark 0.
  int top = 0;
  for (int x : a.genes()) top = std::max(top, std::abs(x));
  for (int x : b.genes()) top = std::max(top, std::abs(x));
  held.assign(static_cast<std::size_t>(top) + 1, 0);
  for (int x : a.genes()) held[static_cast<std::size_t>(std::abs(x))] |= 1;
  for (int x : b.genes()) held[static_cast<std::size_t>(std::abs(x))] |= 2;
}

// The runs of g's genes whose mark lacks `other`: maximal stretches of such genes, read around
// the circle when g is circular (a stretch through the end continues at the start).
template <class Use>
void each_run(const gene_order& g, const std::vector<unsigned char>& held, unsigned char other, const Use& use) {
  const std::size_t n = g.size();
  auto lacking = [&](std::size_t i) {
    return (held[static_cast<std::size_t>(std::abs(g[static_cast<unsigned>(i)]))] & other) == 0;
  };
  std::size_t first = 0;
  if (g.circular() != 0) {
    // start after a gene the other holds, so that no run is cut at the end
    std::size_t kept = n;
    for (std::size_t i = 0; i < n && kept == n; ++i)
      if (!lacking(i)) kept = i;
    if (kept == n) {  // nothing shared: the whole order is one run
      if (n > 0) use(std::size_t{0}, n);
      return;
    }
    // For the circular order 1 2 3 4 5 with 5 and 1 lacking in the other, kept is 1 and first is
    // 2. The run 5 1 is then reported once, as position 4 and length 2, so users must take
    // positions modulo n.
    first = kept + 1;
  }
  std::size_t i = 0;
  while (i < n) {
    const std::size_t at = (first + i) % n;
    if (!lacking(at)) {
      ++i;
      continue;
    }
    // The bound on i + len ends a run after one lap. A linear order has first = 0, so its
    // positions never wrap.
    std::size_t len = 0;
    while (i + len < n && lacking((first + i + len) % n)) ++len;
    use(at, len);
    i += len;
  }
}

}  // namespace

read_scenario shared_genes_scenario(const gene_order& parent, const gene_order& child, const operation_weights* weights,
                                    weighted_workspace& ws, bool narrow) {
  circular_reading r = circular_scenario(parent, child, weights, ws, narrow);
  return {std::move(r.source), std::move(r.target), std::move(r.scenario)};
}

gene_order read_like(const gene_order& g, const gene_order& reading) {
  gene_order r = g;
  // The genes that the reading lacks stay in g, each beside its neighbours. An empty reading has
  // no first gene to start from.
  if (g.circular() != 0 && reading.size() > 0) r.normalize(reading[0]);
  return r;
}

bool same_gene_content(const gene_order& a, const gene_order& b, std::vector<unsigned char>& held) {
  if (a.size() != b.size()) return false;
  mark(a, b, held);
  // Marks of 0 are gaps in the numbering and do not count as a difference; signs play no part.
  for (unsigned char h : held)
    if (h == 1 || h == 2) return false;
  return true;
}

gene_order restricted_to(const gene_order& g, const gene_order& other, std::vector<unsigned char>& held) {
  mark(g, other, held);
  gene_order r = g;
  auto& c = r.genes();
  // Each gene of g carries bit 1 already, so a mark other than 3 means that `other` lacks it.
  c.erase(std::remove_if(c.begin(), c.end(), [&](int x) { return held[static_cast<std::size_t>(std::abs(x))] != 3; }),
          c.end());
  return r;
}

content_runs content_change_runs(const gene_order& parent, const gene_order& child) {
  std::vector<unsigned char> held;
  mark(parent, child, held);
  content_runs out;
  auto collect = [&](const gene_order& g, unsigned char other, std::vector<std::vector<int>>& into) {
    each_run(g, held, other, [&](std::size_t at, std::size_t len) {
      std::vector<int> run;
      for (std::size_t k = 0; k < len; ++k) run.push_back(g[static_cast<unsigned>((at + k) % g.size())]);
      into.push_back(std::move(run));
    });
  };
  collect(parent, 2, out.lost);
  collect(child, 1, out.gained);
  return out;
}

std::pair<unsigned, unsigned> content_run_counts(const gene_order& parent, const gene_order& child,
                                                 std::vector<unsigned char>& held) {
  mark(parent, child, held);
  unsigned lost = 0, gained = 0;
  // A run through the end of a circular order counts once, so the counts do not depend on where
  // the circle is cut.
  each_run(parent, held, 2, [&](std::size_t, std::size_t) { ++lost; });
  each_run(child, held, 1, [&](std::size_t, std::size_t) { ++gained; });
  return {lost, gained};
}

bool restricted_pair(const gene_order& a, const gene_order& b, std::vector<unsigned char>& held, gene_order& ra,
                     gene_order& rb, unsigned& lost, unsigned& gained) {
  // the marks of a's and b's genes only, cleared again before returning
  int top = 0;
  for (int x : a.genes()) top = std::max(top, std::abs(x));
  for (int x : b.genes()) top = std::max(top, std::abs(x));
  // The table only grows, and the marks are added with |=, so its entries must be zero on entry.
  if (held.size() <= static_cast<std::size_t>(top)) held.resize(static_cast<std::size_t>(top) + 1, 0);
  for (int x : a.genes()) held[static_cast<std::size_t>(std::abs(x))] |= 1;
  for (int x : b.genes()) held[static_cast<std::size_t>(std::abs(x))] |= 2;
  const auto both = [&](int x) { return held[static_cast<std::size_t>(std::abs(x))] == 3; };
  const bool same = a.size() == b.size() && std::all_of(a.genes().begin(), a.genes().end(), both) &&
                    std::all_of(b.genes().begin(), b.genes().end(), both);
  // For equal content ra, rb, lost and gained are left untouched.
  if (!same) {
    lost = gained = 0;
    each_run(a, held, 2, [&](std::size_t, std::size_t) { ++lost; });
    each_run(b, held, 1, [&](std::size_t, std::size_t) { ++gained; });
    for (auto [from, into] : {std::pair{&a, &ra}, std::pair{&b, &rb}}) {
      *into = *from;
      auto& c = into->genes();
      c.erase(std::remove_if(c.begin(), c.end(), [&](int x) { return !both(x); }), c.end());
    }
  }
  // The marks are cleared through the genes of a and b, so ra and rb must be objects other than a
  // and b.
  for (int x : a.genes()) held[static_cast<std::size_t>(std::abs(x))] = 0;
  for (int x : b.genes()) held[static_cast<std::size_t>(std::abs(x))] = 0;
  return !same;
}

float content_change_weight(unsigned deletions, const operation& middle, unsigned insertions,
                            const operation_weights* weights) {
  if (weights == nullptr) return 0;
  float w = 0;
  // Added one at a time, not multiplied: float sums depend on the order of additions, and a
  // product could round differently.
  for (unsigned k = 0; k < deletions; ++k) w += weights->deletion;
  std::vector<const operation*> ops;
  middle.counted_operations(ops);
  for (const operation* op : ops) w += weights->price(*op);
  for (unsigned k = 0; k < insertions; ++k) w += weights->insertion;
  return w;
}

bool compact_numbering(const gene_order& a, const gene_order& b, gene_order& a2, gene_order& b2, rename_map* back) {
  int top = 0;
  for (int x : a.genes()) top = std::max(top, std::abs(x));
  // This relies on a holding no gene twice. An empty a ends here as well, and a2, b2 and back are
  // then not written.
  if (top == static_cast<int>(a.size())) return false;  // one each of 1..n
  // the genes held as a bit set, read ascending a word at a time: the work grows with the
  // genes held and a 64th of the largest gene number
  thread_local std::vector<std::uint64_t> bits;  // kept between pairs
  thread_local std::vector<int> to;  // the new number of each gene held (other entries are stale)
  const std::size_t words = static_cast<std::size_t>(top) / 64 + 1;
  bits.assign(words, 0);
  for (int x : a.genes()) {
    const unsigned g = static_cast<unsigned>(std::abs(x));
    bits[g / 64] |= std::uint64_t{1} << (g % 64);
  }
  if (to.size() <= static_cast<std::size_t>(top)) to.resize(static_cast<std::size_t>(top) + 1, 0);
  // Entry 0 stays empty so that back[k] belongs to new number k, counted from 1.
  if (back != nullptr) back->assign(1, {});
  int next = 0;
  // Clearing the lowest set bit each time visits the genes in ascending order: 2, 5 and 9 become
  // 1, 2 and 3.
  for (std::size_t w = 0; w < words; ++w)
    for (std::uint64_t m = bits[w]; m != 0; m &= m - 1) {
      const int g = static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(m)));
      to[static_cast<std::size_t>(g)] = ++next;
      if (back != nullptr) back->push_back({g});
    }
  for (auto [from, into] : {std::pair{&a, &a2}, std::pair{&b, &b2}}) {
    *into = *from;
    // The sign is carried over, so with those genes -5 becomes -2. A gene of b that a lacks would
    // read a stale entry or past the end.
    for (int& x : into->genes()) x = x < 0 ? -to[static_cast<std::size_t>(-x)] : to[static_cast<std::size_t>(x)];
  }
  return true;
}

operation_ptr renamed_back(operation_ptr scen, const rename_map& back, const gene_order& a) {
  // an empty scenario names no gene (renaming would drop its empty member)
  if (scen->length(1) == 0) return scen;
  int top = 0;
  for (int x : a.genes()) top = std::max(top, std::abs(x));
  scen->rename(back, a.gene_names(), static_cast<unsigned>(top));
  return scen;
}

read_scenario renamed_back(read_scenario r, const rename_map& back, const gene_order& a, const gene_order& b) {
  r.scenario = renamed_back(std::move(r.scenario), back, a);
  const auto former = [&](const gene_order& reading, const gene_order& given) {
    gene_order g = given;
    // Only the genes come from the reading; whatever else the order carries is copied from the
    // given one.
    g.genes() = reading.genes();
    for (int& x : g.genes()) {
      const int y = back[static_cast<std::size_t>(std::abs(x))].front();
      x = x < 0 ? -y : y;
    }
    return g;
  };
  r.source = former(r.source, a);
  r.target = former(r.target, b);
  return r;
}

operation_ptr assemble_branch_scenario(const gene_order& parent, const gene_order& child, const content_runs& runs,
                                       operation_ptr middle) {
  auto ord = std::make_unique<ordered>();
  // deletions one after the other from the parent's order
  gene_order g = parent;
  for (const std::vector<int>& run : runs.lost) {
    // Each deletion is built on the order left by those before it, which is the order it meets
    // when the scenario is applied.
    auto d = std::make_unique<indel>(run, true, g);
    d->apply(g);
    ord->push_back(std::move(d));
  }
  if (!middle->is_empty()) ord->push_back(std::move(middle));
  // insertions: each made on the child's order without the runs inserted after it
  std::vector<operation_ptr> ins;
  g = child;
  // With gained runs A and B, B is built on the full child and undone, then A on the child without
  // B.
  for (std::size_t k = runs.gained.size(); k-- > 0;) {
    auto i = std::make_unique<indel>(runs.gained[k], false, g);
    i->unapply(g);
    ins.push_back(std::move(i));
  }
  // Reversed again, the insertions run A, then B, and end at the child's order.
  for (std::size_t k = ins.size(); k-- > 0;) ord->push_back(std::move(ins[k]));
  return ord;
}
