#include "ancestors/adjacency_parsimony.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace {

// Gene g (from 1) has the ends 2(g-1) (tail) and 2(g-1)+1 (head); +g is read tail to head.
int left_end(int g) { return g > 0 ? 2 * (g - 1) : 2 * (-g - 1) + 1; }
int right_end(int g) { return g > 0 ? 2 * (g - 1) + 1 : 2 * (-g - 1); }

// partner[e]: the end adjacent to end e around the circle.
void partners(const std::vector<int>& genes, std::vector<int>& partner) {
  const std::size_t n = genes.size();
  partner.assign(2 * n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const int a = right_end(genes[i]), b = left_end(genes[(i + 1) % n]);
    partner[static_cast<std::size_t>(a)] = b;
    partner[static_cast<std::size_t>(b)] = a;
  }
}

int find(std::vector<int>& up, int x) {
  while (up[static_cast<std::size_t>(x)] != x) x = up[static_cast<std::size_t>(x)] = up[static_cast<std::size_t>(up[static_cast<std::size_t>(x)])];
  return x;
}

// The circle of the genes `genes` from adjacencies taken greedily in the order of `level` (both
// ends free, no circle of only some genes), read from +genes[0]; partner[e] the end adjacent to
// e, for ends 0 .. partner.size() - 1.
void assemble_genes(const std::vector<std::vector<std::pair<int, int>>>& level, const std::vector<int>& genes,
                    std::vector<int>& partner, std::vector<int>& up, std::vector<int>& out) {
  const std::size_t n = genes.size();
  const std::size_t ends = partner.size();
  std::fill(partner.begin(), partner.end(), -1);
  up.resize(ends / 2);
  std::iota(up.begin(), up.end(), 0);
  std::size_t placed = 0;
  for (const auto& l : level)
    for (const auto& [x, y] : l) {
      if (placed == n) break;
      if (partner[static_cast<std::size_t>(x)] >= 0 || partner[static_cast<std::size_t>(y)] >= 0) continue;
      const int gx = find(up, x / 2), gy = find(up, y / 2);
      if (gx == gy && placed + 1 < n) continue;  // would close a circle of only some genes
      up[static_cast<std::size_t>(gx)] = gy;
      partner[static_cast<std::size_t>(x)] = y;
      partner[static_cast<std::size_t>(y)] = x;
      ++placed;
    }
  out.clear();
  int gene = genes.front();
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(gene);
    const int e = partner[static_cast<std::size_t>(right_end(gene))];
    gene = e % 2 == 0 ? e / 2 + 1 : -(e / 2 + 1);
  }
}

}  // namespace

std::vector<int> adjacency_median(const std::vector<const std::vector<int>*>& orders, const std::vector<int>& prefer) {
  const std::size_t n = prefer.size(), ends = 2 * n, k = orders.size();
  std::vector<int> votes(ends * ends, 0), first, p;
  partners(prefer, first);
  for (const auto* o : orders) {
    partners(*o, p);
    for (std::size_t x = 0; x < ends; ++x) ++votes[x * ends + static_cast<std::size_t>(p[x])];
  }
  std::vector<std::vector<std::pair<int, int>>> level(2 * k + 2);
  for (std::size_t x = 0; x < ends; ++x)
    for (std::size_t y = x + 1; y < ends; ++y) {
      if (x / 2 == y / 2) continue;
      const std::size_t c = 2 * (k - static_cast<std::size_t>(votes[x * ends + y])) + (first[x] == static_cast<int>(y) ? 0 : 1);
      level[c].emplace_back(static_cast<int>(x), static_cast<int>(y));
    }
  std::vector<int> partner(ends), up, all(n), genes;
  std::iota(all.begin(), all.end(), 1);
  assemble_genes(level, all, partner, up, genes);
  return genes;
}

std::vector<std::vector<int>> adjacency_parsimony(const std::vector<int>& parent,
                                                  const std::vector<std::vector<int>>& children,
                                                  const std::vector<const std::vector<int>*>& fixed,
                                                  std::size_t max_bytes) {
  const std::size_t nodes = parent.size();
  std::size_t n = 0;
  for (const auto* f : fixed)
    if (f != nullptr) n = f->size();
  if (n < 3) return {};

  // only orders of the genes 1..n, each once; then every node holds them all
  std::vector<char> seen(n + 1);
  for (std::size_t v = 0; v < nodes; ++v) {
    if (fixed[v] == nullptr) continue;
    if (fixed[v]->size() != n) return {};
    std::fill(seen.begin(), seen.end(), 0);
    for (int g : *fixed[v]) {
      const std::size_t a = static_cast<std::size_t>(std::abs(g));
      if (a < 1 || a > n || seen[a] != 0) return {};
      seen[a] = 1;
    }
  }
  std::vector<int> all(n);
  std::iota(all.begin(), all.end(), 1);
  const std::vector<const std::vector<int>*> content(nodes, &all);
  return adjacency_parsimony(parent, children, fixed, content, max_bytes);
}

namespace {

// partner[e] for the ends of the genes of `genes` (any numbers up to ends / 2), -1 elsewhere.
void partners_of(const std::vector<int>& genes, std::size_t ends, std::vector<int>& partner) {
  const std::size_t n = genes.size();
  partner.assign(ends, -1);
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i) {
    const int a = right_end(genes[i]), b = left_end(genes[(i + 1) % n]);
    partner[static_cast<std::size_t>(a)] = b;
    partner[static_cast<std::size_t>(b)] = a;
  }
}

}  // namespace

std::vector<std::vector<int>> adjacency_parsimony(const std::vector<int>& parent,
                                                  const std::vector<std::vector<int>>& children,
                                                  const std::vector<const std::vector<int>*>& fixed,
                                                  const std::vector<const std::vector<int>*>& content,
                                                  std::size_t max_bytes) {
  const std::size_t nodes = parent.size();
  int top = 0;
  for (const auto* c : content)
    if (c != nullptr && !c->empty()) top = std::max(top, c->back());
  const std::size_t ends = 2 * static_cast<std::size_t>(top);
  if (top < 3 || nodes * ends * ends > max_bytes) return {};
  std::vector<std::vector<int>> leaf_partner(nodes);
  for (std::size_t v = 0; v < nodes; ++v)
    if (fixed[v] != nullptr) partners_of(*fixed[v], ends, leaf_partner[v]);

  // excess[(v * ends + x) * ends + s]: how much more than the least the subtree of v costs when
  // end x is adjacent to end s at v (clipped at 2, all that the top-down pass distinguishes)
  std::vector<std::uint8_t> excess(nodes * ends * ends, 2);
  std::vector<int> below(nodes * ends);
  std::vector<int> least(nodes);
  for (std::size_t x = 0; x < ends; ++x) {
    for (std::size_t v = nodes; v-- > 0;) {
      int* b = &below[v * ends];
      if (fixed[v] != nullptr) {
        const int p = leaf_partner[v][x];
        // an end the order lacks: no information
        std::fill(b, b + ends, p < 0 ? 0 : 1 << 20);
        if (p >= 0) b[p] = 0;
        least[v] = 0;
        continue;
      }
      std::fill(b, b + ends, 0);
      for (int c : children[v]) {
        const int* bc = &below[static_cast<std::size_t>(c) * ends];
        const int change = least[static_cast<std::size_t>(c)] + 1;
        for (std::size_t s = 0; s < ends; ++s) b[s] += std::min(bc[s], change);
      }
      b[x] = 1 << 20;
      least[v] = *std::min_element(b, b + ends);
      std::uint8_t* e = &excess[(v * ends + x) * ends];
      for (std::size_t s = 0; s < ends; ++s) e[s] = static_cast<std::uint8_t>(std::min(b[s] - least[v], 2));
    }
  }

  // top down: every node's adjacencies by their cost given its parent's order, assembled
  // greedily (cheapest first, then by end number) into one circle of its own genes
  std::vector<std::vector<int>> out(nodes);
  std::vector<std::vector<int>> partner(nodes);
  std::vector<int> mine(ends), up;
  std::vector<char> held(static_cast<std::size_t>(top) + 1);
  std::vector<std::vector<std::pair<int, int>>> level(7);
  for (std::size_t v = 0; v < nodes; ++v) {
    if (fixed[v] != nullptr) {
      partner[v] = leaf_partner[v];
      continue;
    }
    const std::vector<int>& genes = *content[v];
    if (genes.size() < 3) return {};
    std::fill(held.begin(), held.end(), 0);
    for (int g : genes) held[static_cast<std::size_t>(g)] = 1;
    const int p = parent[v];
    const std::vector<int>* pp = p >= 0 ? &partner[static_cast<std::size_t>(p)] : nullptr;
    auto cost = [&](std::size_t x, std::size_t s) {
      int c = excess[(v * ends + x) * ends + s];
      if (pp != nullptr && (*pp)[x] != static_cast<int>(s)) ++c;
      return c;
    };
    for (auto& l : level) l.clear();
    for (std::size_t x = 0; x < ends; ++x) {
      if (held[x / 2 + 1] == 0) continue;
      for (std::size_t y = x + 1; y < ends; ++y) {
        if (x / 2 == y / 2 || held[y / 2 + 1] == 0) continue;
        level[static_cast<std::size_t>(cost(x, y) + cost(y, x))].emplace_back(static_cast<int>(x), static_cast<int>(y));
      }
    }
    assemble_genes(level, genes, mine, up, out[v]);
    partner[v] = mine;
  }
  return out;
}
