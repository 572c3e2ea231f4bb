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

[[noreturn]] void fail(const char* msg) { fatal_line(msg); }

// Applies a step to temp and records it.
void take(operation_ptr step, gene_order& temp, operation_list& steps) {
  step->apply(temp);
  steps.push_back(std::move(step));
}

// Case of an increasing temp: its negative entries form a prefix.
void sort_negative_prefix(gene_order& temp, const std::vector<int>& strips, int min_neg_pos, int max_neg_pos,
                          operation_list& steps) {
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
    take(std::make_unique<inverse_transposition>(0, max_neg_pos, max_neg_pos + 1, k, temp), temp, steps);
  } else {
    take(std::make_unique<inversion>(0, max_neg_pos, temp), temp, steps);
  }
}

// One inversion or inverse transposition that finishes the sorting; false when none does.
bool finish_in_one_step(gene_order& temp, const gene_order& iota, const std::vector<int>& strips, int min_neg_pos,
                        int max_neg_pos, operation_list& steps) {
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
    take(std::move(cand), temp, steps);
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

// Scratch storage of the sorting steps, kept between calls so that the steps of a pair
// allocate only what they return.
struct workspace {
  std::vector<unsigned> start;  // first position of every increasing run, then the size
  std::vector<int> new_chromo;
  std::vector<unsigned char> sf;
  rename_map temp_to_pi_map;
};
thread_local workspace ws;

// Merges the first half of the increasing runs with the second half; the recorded TDRL
// turns the merged order back into the previous one.
void tdrl_step(gene_order& temp, unsigned mis, operation_list& steps) {
  const std::vector<int>& c = temp.genes();
  // run i occupies positions start[i] .. start[i+1]-1 and is sorted ascending
  std::vector<unsigned>& start = ws.start;
  start.clear();
  start.push_back(0);
  for (unsigned i = 1; i < c.size(); ++i)
    if (c[i - 1] > c[i]) start.push_back(i);
  start.push_back(static_cast<unsigned>(c.size()));
  const unsigned r = mis;
  const unsigned h = (r + 1) / 2, f = r / 2;

  // run i (i < h) is merged with run h+i; runs before h form the front group of the TDRL
  std::vector<int>& new_chromo = ws.new_chromo;
  new_chromo.clear();
  std::vector<unsigned char>& sf = ws.sf;
  sf.clear();
  for (unsigned i = 0; i < f; ++i) {
    unsigned a = start[i], ae = start[i + 1], b = start[h + i], be = start[h + i + 1];
    while (a < ae || b < be) {
      const bool from_front = b == be || (a < ae && c[a] < c[b]);
      new_chromo.push_back(from_front ? c[a++] : c[b++]);
      sf.push_back(from_front);
    }
  }
  if (r % 2 == 1) {
    new_chromo.insert(new_chromo.end(), c.begin() + start[h - 1], c.begin() + start[h]);
    sf.insert(sf.end(), start[h] - start[h - 1], static_cast<unsigned char>(1));
  }
  temp.genes().swap(new_chromo);

  steps.push_back(tdrl::simplified(std::make_unique<tdrl>(sf, temp)));
}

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
  const unsigned n = g.size();
  const gene_order iota(static_cast<int>(n), 0, false);
  if (g == iota) return;

  gene_order temp = g;
  std::vector<int> strips;  // sizes of the maximal runs of consecutive increasing values
  std::vector<int> upsilon;
  while (temp != iota) {
    const unsigned mis = temp.max_inc_substrings();
    // only one or two increasing runs, the second starting with a positive entry, can take
    // a step other than a TDRL; skip the scans those steps need otherwise
    if (mis > 2 || (mis == 2 && temp[0] <= 0)) {
      tdrl_step(temp, mis, steps);
      continue;
    }
    strips.assign(1, 1);
    for (unsigned i = 1; i < n; ++i) {
      if (temp[i] == temp[i - 1] + 1)
        ++strips.back();
      else
        strips.push_back(1);
    }

    int max_neg_pos = -1, min_neg_pos = -1;
    for (unsigned i = 0; i < n; ++i) {
      if (temp[i] >= 0) continue;
      if (min_neg_pos < 0) min_neg_pos = static_cast<int>(i);
      max_neg_pos = static_cast<int>(i);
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
      const bool cond5 =
          upsilon.empty() || upsilon.back() - upsilon.front() + 1 == static_cast<int>(upsilon.size());
      const bool cond6 = !upsilon.empty();
      one_step = cond5 && cond6;
    }
    if (one_step && finish_in_one_step(temp, iota, strips, min_neg_pos, max_neg_pos, steps)) continue;

    tdrl_step(temp, mis, steps);
  }
}

void four_type_sort_positions(const gene_order& pi, const gene_order& sigma, operation_ptr& scenario) {
  if (pi.size() != sigma.size()) {
    fatal_message m;
    m.err() << "ERROR: genomes do not have the same length: " << pi << " <-> " << sigma << "! ---> exiting!" << '\n';
    m.raise();
  }
  if (pi == sigma) return;

  const unsigned n = pi.size();
  std::vector<int> cr_ipi(n, INT_MAX);
  for (unsigned i = 0; i < n; ++i) {
    const int p = static_cast<int>(i) + 1;
    cr_ipi[static_cast<unsigned>(std::abs(pi[i]) - 1)] = pi[i] < 0 ? -p : p;
  }
  gene_order pii;
  pii.genes().swap(cr_ipi);
  pii.set_gene_names(pi.gene_names());

  // temp holds positions of pi
  const gene_order temp = multiply(pii, sigma);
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
  rename_map& temp_to_pi_map = ws.temp_to_pi_map;
  temp_to_pi_map.resize(static_cast<size_t>(n) + 1);
  for (auto& genes : temp_to_pi_map) genes.clear();
  for (unsigned x = 1; x <= n; ++x) temp_to_pi_map[x].push_back(std::abs(pi[x - 1]));
  steps->rename(temp_to_pi_map, pi.gene_names(), n);
  scenario = std::move(steps);
}
