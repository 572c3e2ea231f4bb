#include "foursort/four_type_sort.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>

#include "operations/basic.h"
#include "operations/scenarios.h"
#include "operations/tdrl.h"
#include "support/failure.h"

namespace {

[[noreturn]] void fail(const char* msg) { raise_failure(msg); }

// Where the sorting steps go: `take` applies a step to temp and records it, `take_tdrl`
// records the TDRL of a keep vector over temp (already applied).
// The steps as objects.
struct object_steps {
  operation_list& steps;
  void take(operation_ptr step, gene_order& temp) {
    step->apply(temp);
    steps.push_back(std::move(step));
  }
  void take_tdrl(const std::vector<unsigned char>& keep, const gene_order& temp) {
    steps.push_back(tdrl::simplified(std::make_unique<tdrl>(keep, temp)));
  }
};

// The steps recorded: TDRLs as keep vectors and orders, the others as operations.
struct record_steps {
  four_type_record& rec;
  void take(operation_ptr step, gene_order& temp) {
    step->apply(temp);
    rec.steps.push_back({step->type(), false, rec.ops.size()});
    rec.ops.push_back(std::move(step));
  }
  void take_tdrl(const std::vector<unsigned char>& keep, const gene_order& temp) {
    // a TDRL whose keep vector turns from a lost to a kept first copy once exchanges two
    // blocks (a transposition), never when it changes nothing
    unsigned turns = 0;
    for (size_t i = 1; i < keep.size(); ++i)
      turns += static_cast<unsigned>(keep[i - 1] == 0) & static_cast<unsigned>(keep[i] != 0);
    const int type = turns == 0 ? EMPTY : turns == 1 ? TRANSPOSITION : TDRL;
    rec.steps.push_back({type, true, rec.keeps.size() / rec.n});
    rec.keeps.insert(rec.keeps.end(), keep.begin(), keep.end());
    rec.orders.insert(rec.orders.end(), temp.genes().begin(), temp.genes().end());
  }
};

// Case of an increasing temp: its negative entries form a prefix.
template <class Sink>
void sort_negative_prefix(gene_order& temp, const std::vector<int>& strips, int min_neg_pos, int max_neg_pos,
                          Sink& steps) {
  const int n = static_cast<int>(temp.size());
  for (int i = 0; i <= max_neg_pos; ++i)
    if (temp[static_cast<unsigned>(i)] >= 0) fail("ERROR: temp is not of form (---- ++++) ---> exiting!");

  const int a = temp[static_cast<unsigned>(min_neg_pos)];
  const int b = temp[static_cast<unsigned>(max_neg_pos)];
  if (strips.size() >= 2 && std::abs(a) - std::abs(b) == max_neg_pos - min_neg_pos && strips.size() <= 3 &&
      max_neg_pos + 1 < n && temp[static_cast<unsigned>(max_neg_pos + 1)] == 1) {
    // the prefix is exchanged with the block 1 .. |b|-1 that follows it
    int k = 0;
    for (int i = max_neg_pos + 1; i < n; ++i)
      if (temp[static_cast<unsigned>(i)] == std::abs(b) - 1) k = i;
    if (k == 0) fail("End of second interval not found ---> exiting!");
    steps.take(std::make_unique<inverse_transposition>(0, max_neg_pos, max_neg_pos + 1, k, temp), temp);
  } else {
    steps.take(std::make_unique<inversion>(0, max_neg_pos, temp), temp);
  }
}

// One inversion or inverse transposition that finishes the sorting; false when none does.
template <class Sink>
bool finish_in_one_step(gene_order& temp, const gene_order& iota, const std::vector<int>& strips, int min_neg_pos,
                        int max_neg_pos, Sink& steps) {
  const int n = static_cast<int>(temp.size());
  const size_t d = strips.size();
  const int s0 = strips[0];
  const int s1 = d > 1 ? strips[1] : 0;
  const int s2 = d > 2 ? strips[2] : 0;

  auto reaches_iota = [&](const operation& cand) {
    gene_order copy = temp;
    cand.apply(copy);
    return copy == iota;
  };
  auto accept = [&](operation_ptr cand) {
    if (!reaches_iota(*cand)) return false;
    steps.take(std::move(cand), temp);
    return true;
  };

  if (d <= 3 && accept(std::make_unique<inversion>(min_neg_pos, max_neg_pos, temp))) return true;

  int k = 0, l = 0;
  if (d == 2) {
    k = 0;
    l = s0 - 1;
  } else if (d == 3 && temp[static_cast<unsigned>(n - 1)] < 0) {
    k = s0;
    l = s0 + s1 - 1;
  } else if (d == 3 && temp[0] > std::abs(temp[static_cast<unsigned>(min_neg_pos)])) {
    k = 0;
    l = s0 - 1;
  } else if (d == 3) {
    k = s0 + s1;
    l = n - 1;
  } else if (d == 4 && temp[static_cast<unsigned>(s0)] > 0) {
    k = s0;
    l = min_neg_pos - 1;
  } else if (d == 4) {
    k = max_neg_pos + 1;
    l = max_neg_pos + s2;
  } else {
    return false;
  }
  return accept(std::make_unique<inverse_transposition>(min_neg_pos, max_neg_pos, k, l, temp));
}

// Storage that the sorts reuse from call to call on one thread, so that the steps of a pair
// allocate only what they return. Every user fills its members before it reads them and holds
// them only while it runs. Users nest in one way alone: sort_steps holds identity, sorting,
// strip_sizes, upsilon and strip_starts while increasing_runs and tdrl_step work in the run
// and merge members, and four_type_sort_record holds on_positions while sort_steps runs; the
// steps' operations, which sort_steps applies, and the renamings keep storage of their own.
// No sort starts another, so no call finds its members in use.
struct four_type_scratch {
  std::vector<unsigned> run_starts;          // increasing_runs: first position of every increasing run, then the size
  std::vector<int> merged;                   // tdrl_step: the order after the merge
  std::vector<unsigned char> kept;           // tdrl_step: its keep vector (1: keeps the first copy)
  std::vector<int> merge_front, merge_back;  // tdrl_step: the two runs it merges
  gene_order identity, sorting;              // sort_steps: the identity and the order being sorted
  std::vector<int> strip_sizes;              // sort_steps: sizes of the maximal runs of consecutive values
  std::vector<unsigned> strip_starts;        // sort_steps: first position of every strip
  std::vector<int> upsilon;                  // sort_steps: absolute values of the negative entries
  std::vector<int> pi_positions;             // positions_of: signed position (from 1) of every gene of pi
  gene_order on_positions;                   // positions_of: sigma on the positions of pi
  rename_map positions_to_genes;             // four_type_sort: the gene at every position of pi
  std::vector<int> element_of;               // four_type_renamed_scenario: quotient element of every gene
};
thread_local four_type_scratch scratch;

// Number of increasing runs of temp; the first position of every run, then the size, go to
// scratch.run_starts (written without a branch per position: every position is stored, and
// kept when a run starts there).
unsigned increasing_runs(const gene_order& temp) {
  const std::vector<int>& c = temp.genes();
  std::vector<unsigned>& start = scratch.run_starts;
  start.resize(c.size() + 2);
  unsigned* st = start.data();
  size_t runs = 1;
  st[0] = 0;
  for (unsigned i = 1; i < c.size(); ++i) {
    st[runs] = i;
    runs += c[i - 1] > c[i] ? 1 : 0;
  }
  st[runs] = static_cast<unsigned>(c.size());
  return static_cast<unsigned>(runs);
}

// Merges the first half of the increasing runs with the second half; the recorded TDRL
// turns the merged order back into the previous one. The mis runs of temp are in
// scratch.run_starts.
template <class Sink>
void tdrl_step(gene_order& temp, unsigned mis, Sink& steps) {
  const std::vector<int>& c = temp.genes();
  // run i occupies positions start[i] .. start[i+1]-1 and is sorted ascending
  const std::vector<unsigned>& start = scratch.run_starts;
  const unsigned r = mis;
  const unsigned h = (r + 1) / 2, f = r / 2;

  // run i (i < h) is merged with run h+i; runs before h form the front group of the TDRL
  const size_t n = c.size();
  std::vector<int>& new_chromo = scratch.merged;
  new_chromo.resize(n);
  std::vector<unsigned char>& sf = scratch.kept;
  sf.resize(n);
  int* out = new_chromo.data();
  unsigned char* side = sf.data();
  // each pair of runs is copied with an entry below every value before each run and one
  // above every value after it, which an exhausted run reads, and merged with masks rather
  // than a branch per position. The values are distinct, so the smaller half of the merged
  // pair is found from the fronts and the larger half from the backs at the same time: two
  // independent chains of half the length.
  std::vector<int>& front = scratch.merge_front;
  std::vector<int>& back = scratch.merge_back;
  front.resize(n + 2);
  back.resize(n + 2);
  size_t w = 0;
  for (unsigned i = 0; i < f; ++i) {
    const unsigned a0 = start[i], b0 = start[h + i];
    const unsigned la = start[i + 1] - a0, lb = start[h + i + 1] - b0;
    std::copy(c.begin() + a0, c.begin() + a0 + la, front.begin() + 1);
    std::copy(c.begin() + b0, c.begin() + b0 + lb, back.begin() + 1);
    front[0] = INT_MIN;
    back[0] = INT_MIN;
    front[la + 1] = INT_MAX;
    back[lb + 1] = INT_MAX;
    const int* fa = front.data();
    const int* fb = back.data();
    const unsigned total = la + lb, low = total / 2;
    unsigned a = 1, b = 1;      // next entries from the fronts
    unsigned ra = la, rb = lb;  // next entries from the backs
    int* lo_out = out + w;
    unsigned char* lo_side = side + w;
    for (unsigned k = 0; k < low; ++k) {
      const int va = fa[a], vb = fb[b];
      const int take = -static_cast<int>(va < vb);  // all bits set when the front run's entry is smaller
      lo_out[k] = (va & take) | (vb & ~take);
      lo_side[k] = static_cast<unsigned char>(take & 1);
      a += static_cast<unsigned>(take & 1);
      b += static_cast<unsigned>(~take & 1);
      const int wa = fa[ra], wb = fb[rb];
      const int keep = -static_cast<int>(wa > wb);  // all bits set when the front run's entry is larger
      const unsigned at = total - 1 - k;
      lo_out[at] = (wa & keep) | (wb & ~keep);
      lo_side[at] = static_cast<unsigned char>(keep & 1);
      ra -= static_cast<unsigned>(keep & 1);
      rb -= static_cast<unsigned>(~keep & 1);
    }
    if (total % 2 == 1) {
      // the middle entry: the smaller of the two fronts left (an entry the backs took is
      // above it, as is the end of an exhausted run)
      const int va = fa[a], vb = fb[b];
      const int take = -static_cast<int>(va < vb);
      lo_out[low] = (va & take) | (vb & ~take);
      lo_side[low] = static_cast<unsigned char>(take & 1);
    }
    w += total;
  }
  if (r % 2 == 1) {
    for (unsigned a = start[h - 1]; a < start[h]; ++a) {
      out[w] = c[a];
      side[w++] = 1;
    }
  }
  temp.genes().swap(new_chromo);

  steps.take_tdrl(sf, temp);
}

template <class Sink>
void sort_steps(const gene_order& g, Sink& steps);

}  // namespace

gene_order multiply(gene_order pi, gene_order sigma) {
  if (pi.size() != sigma.size()) fail("ERROR: pi and sigma do not have the same size! ---> exiting!");
  gene_order res = sigma;
  for (unsigned x = 0; x < sigma.size(); ++x) {
    const int e = pi[static_cast<unsigned>(std::abs(sigma[x]) - 1)];
    res[x] = sigma[x] < 0 ? -e : e;
  }
  return res;
}

void four_type_sort(gene_order g, operation_list& steps) {
  object_steps sink{steps};
  sort_steps(g, sink);
}

namespace {

template <class Sink>
void sort_steps(const gene_order& g, Sink& steps) {
  // the workspace's orders and lists keep their storage from one sort to the next
  const unsigned n = g.size();
  gene_order& iota = scratch.identity;
  if (iota.size() != n) iota = gene_order(static_cast<int>(n), 0, false);
  if (g == iota) return;

  gene_order& temp = scratch.sorting;
  temp = g;
  std::vector<int>& strips = scratch.strip_sizes;  // sizes of the maximal runs of consecutive increasing values
  std::vector<int>& upsilon = scratch.upsilon;
  for (;;) {
    // the identity is one increasing run: only then is the comparison needed
    const unsigned mis = increasing_runs(temp);
    if (mis == 1 && temp == iota) break;
    // only one or two increasing runs, the second starting with a positive entry, can take
    // a step other than a TDRL; skip the scans those steps need otherwise
    if (mis > 2 || (mis == 2 && temp[0] <= 0)) {
      tdrl_step(temp, mis, steps);
      continue;
    }
    // the strips from their first positions (stored at every position, kept where a strip
    // starts), and the first and last negative entry, without a branch per position
    std::vector<unsigned>& cuts = scratch.strip_starts;
    cuts.resize(static_cast<size_t>(n) + 1);
    size_t count = 1;
    cuts[0] = 0;
    for (unsigned i = 1; i < n; ++i) {
      cuts[count] = i;
      count += temp[i] != temp[i - 1] + 1 ? 1 : 0;
    }
    cuts[count] = n;
    strips.resize(count);
    for (size_t k = 0; k < count; ++k) strips[k] = static_cast<int>(cuts[k + 1] - cuts[k]);

    int max_neg_pos = -1, min_neg_pos = INT_MAX;
    for (unsigned i = 0; i < n; ++i) {
      const bool neg = temp[i] < 0;
      max_neg_pos = std::max(max_neg_pos, neg ? static_cast<int>(i) : -1);
      min_neg_pos = std::min(min_neg_pos, neg ? static_cast<int>(i) : INT_MAX);
    }
    const bool has_neg = max_neg_pos >= 0;
    if (!has_neg) {
      max_neg_pos = 0;
      min_neg_pos = static_cast<int>(n) - 1;
    }

    if (mis == 1) {
      sort_negative_prefix(temp, strips, min_neg_pos, max_neg_pos, steps);
      continue;
    }

    const bool cond1 = mis == 2;
    const bool cond2 = temp[0] > 0;
    const bool cond3 = strips.size() <= 4;
    bool cond4 = true;
    for (int i = min_neg_pos; i <= max_neg_pos; ++i)
      if (temp[static_cast<unsigned>(i)] > 0) cond4 = false;
    bool one_step = cond1 && cond2 && cond3 && cond4;
    if (one_step) {
      // Upsilon, the absolute values of the negative entries, must be consecutive and not empty;
      // by cond4 they are the entries min_neg_pos .. max_neg_pos
      upsilon.clear();
      if (has_neg)
        for (int i = min_neg_pos; i <= max_neg_pos; ++i)
          if (temp[static_cast<unsigned>(i)] < 0) upsilon.push_back(-temp[static_cast<unsigned>(i)]);
      std::sort(upsilon.begin(), upsilon.end());
      upsilon.erase(std::unique(upsilon.begin(), upsilon.end()), upsilon.end());
      const bool cond5 = upsilon.empty() || upsilon.back() - upsilon.front() + 1 == static_cast<int>(upsilon.size());
      const bool cond6 = !upsilon.empty();
      one_step = cond5 && cond6;
    }
    if (one_step && finish_in_one_step(temp, iota, strips, min_neg_pos, max_neg_pos, steps)) continue;

    tdrl_step(temp, mis, steps);
  }
}

// temp of four_type_sort_positions: sigma on the positions of pi (multiply of the inverse of
// pi and sigma), in the workspace.
const gene_order& positions_of(const gene_order& pi, const gene_order& sigma) {
  if (pi.size() != sigma.size()) {
    failure_message m;
    m.err() << "ERROR: genomes do not have the same length: " << pi << " <-> " << sigma << "! ---> exiting!" << '\n';
    m.raise();
  }
  const unsigned n = pi.size();
  std::vector<int>& cr_ipi = scratch.pi_positions;
  cr_ipi.assign(n, INT_MAX);
  for (unsigned i = 0; i < n; ++i) {
    const int p = static_cast<int>(i) + 1;
    cr_ipi[static_cast<unsigned>(std::abs(pi[i]) - 1)] = pi[i] < 0 ? -p : p;
  }
  gene_order& res = scratch.on_positions;
  res = sigma;
  for (unsigned x = 0; x < n; ++x) {
    const int e = cr_ipi[static_cast<unsigned>(std::abs(sigma[x]) - 1)];
    res[x] = sigma[x] < 0 ? -e : e;
  }
  return res;
}

}  // namespace

void four_type_record::clear() {
  n = 0;
  sorted = false;
  steps.clear();
  keeps.clear();
  orders.clear();
  ops.clear();
}

void four_type_sort_record(const gene_order& pi, const gene_order& sigma, four_type_record& rec) {
  rec.clear();
  if (pi.size() == sigma.size() && pi == sigma) return;
  const gene_order& temp = positions_of(pi, sigma);
  rec.n = temp.size();
  rec.sorted = true;
  record_steps sink{rec};
  sort_steps(temp, sink);
}

operation_ptr four_type_renamed_scenario(four_type_record& rec, const rename_map& mapping, name_table* nmap,
                                         unsigned mx) {
  if (!rec.sorted) return std::make_unique<ordered>();
  // the steps lead from the identity to temp when taken last found first
  auto res = std::make_unique<ordered>(operation_list{}, false);
  const std::size_t n = rec.n;
  // the mapping inverted, for the TDRLs: the element of every gene, 0 for genes of no element
  std::vector<int>& element_of = scratch.element_of;
  element_of.assign(static_cast<size_t>(mx) + 1, 0);
  for (std::size_t x = 1; x < mapping.size(); ++x)
    for (int y : mapping[x]) element_of[static_cast<size_t>(std::abs(y))] = static_cast<int>(x);
  for (std::size_t k = rec.steps.size(); k > 0; --k) {
    const four_type_record::step& st = rec.steps[k - 1];
    if (st.tdrl) {
      res->push_back(tdrl::renamed_simplified(rec.keeps.data() + st.at * n, rec.orders.data() + st.at * n, rec.n,
                                              element_of.data(), nmap, mx));
    } else {
      operation_ptr op = std::move(rec.ops[st.at]);
      op->rename(mapping, nmap, mx);
      res->push_back(std::move(op));
    }
  }
  return res;
}

void four_type_sort_positions(const gene_order& pi, const gene_order& sigma, operation_ptr& scenario) {
  if (pi.size() == sigma.size() && pi == sigma) return;

  // temp holds positions of pi
  const gene_order temp = positions_of(pi, sigma);
  operation_list rhos;
  four_type_sort(temp, rhos);

  // the steps lead from the identity to temp when taken last found first; on the elements
  // of pi they lead from pi to sigma
  auto res = std::make_unique<ordered>(operation_list{}, false);
  for (size_t k = rhos.size(); k > 0; --k) res->push_back(std::move(rhos[k - 1]));
  scenario = std::move(res);
}

void four_type_sort(gene_order pi, gene_order sigma, operation_ptr& scenario) {
  operation_ptr steps;
  four_type_sort_positions(pi, sigma, steps);
  if (!steps) return;

  const unsigned n = pi.size();
  rename_map& temp_to_pi_map = scratch.positions_to_genes;
  temp_to_pi_map.resize(static_cast<size_t>(n) + 1);
  for (auto& genes : temp_to_pi_map) genes.clear();
  for (unsigned x = 1; x <= n; ++x) temp_to_pi_map[x].push_back(std::abs(pi[x - 1]));
  steps->rename(temp_to_pi_map, pi.gene_names(), n);
  scenario = std::move(steps);
}
