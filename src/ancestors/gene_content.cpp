/*
 * Infers which genes each inner node of a tree holds, and fits gene orders to such a content. The
 * leaves' contents are fixed first, then one gene at a time is labelled by a bottom-up cost pass
 * and a top-down choice; a separate count measures how much the result changes along the branches.
 * The projection works on a single order and borrows positions and strands from reference orders.
 * The tree passes rely on node 0 being the root and on parents having smaller numbers than their
 * children.
 */
#include "ancestors/gene_content.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

std::vector<gene_set> ancestral_content(const phylo_tree& tree, const std::vector<const gene_order*>& leaf_orders,
                                        double loss, double gain) {
  const std::size_t n = tree.size();
  std::vector<gene_set> content(n);
  int top = 0;
  for (std::size_t v = 0; v < n; ++v) {
    if (!tree.is_leaf(static_cast<int>(v)) || leaf_orders[v] == nullptr) continue;
    for (int x : leaf_orders[v]->genes()) {
      content[v].push_back(std::abs(x));
      top = std::max(top, std::abs(x));
    }
    // The binary search below and the set difference in content_changes need ascending genes. A
    // leaf without an order keeps an empty set and so counts as lacking every gene.
    sort_unique_genes(content[v]);
  }
  // per gene: cost[v][s] of the subtree of v with v in state s (0 absent, 1 present)
  std::vector<double> below(2 * n);
  std::vector<char> state(n);
  std::vector<char> held(n);
  for (int g = 1; g <= top; ++g) {
    bool anywhere = false;
    for (std::size_t v = 0; v < n; ++v) {
      held[v] = 0;
      if (tree.is_leaf(static_cast<int>(v))) {
        held[v] = std::binary_search(content[v].begin(), content[v].end(), g) ? 1 : 0;
        anywhere = anywhere || held[v] != 0;
      }
    }
    if (!anywhere) continue;
    for (std::size_t v = n; v-- > 0;) {
      double* b = &below[2 * v];
      if (tree.is_leaf(static_cast<int>(v))) {
        // The huge cost pins a leaf to its observed state: its parent can reach the other state
        // only by paying a gain or loss.
        b[0] = held[v] != 0 ? 1e18 : 0;
        b[1] = held[v] != 0 ? 0 : 1e18;
        continue;
      }
      b[0] = b[1] = 0;
      // With loss 1 and gain 2, a node over one leaf with the gene and one without gets b[0] = 2 +
      // 0 and b[1] = 0 + 1, so presence is cheaper.
      for (int c : tree.children[v]) {
        const double* bc = &below[2 * static_cast<std::size_t>(c)];
        b[0] += std::min(bc[0], bc[1] + gain);
        b[1] += std::min(bc[1], bc[0] + loss);
      }
    }
    for (std::size_t v = 0; v < n; ++v) {
      const double* b = &below[2 * v];
      if (v == 0) {
        state[v] = b[1] < b[0] ? 1 : 0;
      } else {
        const char p = state[static_cast<std::size_t>(tree.parent[v])];
        const double stay = b[static_cast<std::size_t>(p)];
        const double move = b[static_cast<std::size_t>(1 - p)] + (p == 1 ? loss : gain);
        // The strict comparison keeps the parent's state on equal cost.
        state[v] = move < stay ? static_cast<char>(1 - p) : p;
      }
      // Genes come in ascending order, so appending keeps the inner sets sorted.
      if (!tree.is_leaf(static_cast<int>(v)) && state[v] != 0) content[v].push_back(g);
    }
  }
  return content;
}

unsigned content_changes(const phylo_tree& tree, const std::vector<gene_set>& content) {
  unsigned changes = 0;
  std::vector<int> diff;
  for (std::size_t v = 1; v < tree.size(); ++v) {
    const gene_set& a = content[static_cast<std::size_t>(tree.parent[v])];
    const gene_set& b = content[v];
    diff.clear();
    // Parent {1,2,3} and child {2,3,5} differ in 1 and 5, which adds 2.
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(diff));
    changes += static_cast<unsigned>(diff.size());
  }
  return changes;
}

std::vector<int> projected_order(const std::vector<int>& g, const gene_set& content,
                                 const std::vector<const std::vector<int>*>& refs, bool circular) {
  int top = 0;
  for (int x : g) top = std::max(top, std::abs(x));
  if (!content.empty()) top = std::max(top, content.back());
  std::vector<char> wanted(static_cast<std::size_t>(top) + 1, 0), present(static_cast<std::size_t>(top) + 1, 0);
  for (int x : content) wanted[static_cast<std::size_t>(x)] = 1;
  std::vector<int> out;
  out.reserve(content.size());
  for (int x : g)
    if (wanted[static_cast<std::size_t>(std::abs(x))] != 0) {
      out.push_back(x);
      present[static_cast<std::size_t>(std::abs(x))] = 1;
    }
  // Holds only if g names each gene at most once; a repeat would make this count too small, or
  // wrap it below zero.
  std::size_t missing = content.size() - out.size();
  auto at = [&](int gene) {
    return static_cast<std::size_t>(std::find_if(out.begin(), out.end(), [&](int y) { return std::abs(y) == gene; }) -
                                    out.begin());
  };
  for (const std::vector<int>* ref : refs) {
    if (missing == 0) break;
    const std::size_t n = ref->size();
    for (std::size_t i = 0; i < n && missing > 0; ++i) {
      const int x = (*ref)[i];
      const std::size_t ax = static_cast<std::size_t>(std::abs(x));
      // Reference genes may exceed top, so the bound is tested before either table is read.
      if (ax >= wanted.size() || wanted[ax] == 0 || present[ax] != 0) continue;
      // the nearest gene before it in the reference that the result holds (around the circle
      // for circular orders), else the nearest after it
      int anchor = 0;
      bool before = true;
      for (std::size_t k = 1; k < n && anchor == 0; ++k) {
        if (!circular && k > i) break;
        // Genes inserted earlier also serve as anchors, which keeps runs together: with reference
        // 1 4 5 2 and g = 1 2, gene 4 lands after 1 and then 5 after 4.
        const int y = (*ref)[(i + n - k) % n];
        if (static_cast<std::size_t>(std::abs(y)) < present.size() &&
            present[static_cast<std::size_t>(std::abs(y))] != 0)
          anchor = y;
      }
      if (anchor == 0) {
        before = false;
        for (std::size_t k = i + 1; k < n && anchor == 0; ++k) {
          const int y = (*ref)[k];
          if (static_cast<std::size_t>(std::abs(y)) < present.size() &&
              present[static_cast<std::size_t>(std::abs(y))] != 0)
            anchor = y;
        }
      }
      if (anchor == 0) {
        out.push_back(x);
      } else {
        const std::size_t p = at(std::abs(anchor));
        // If g reads the anchor reversed, side and sign both flip: for g = -2 -1 the same
        // reference gives -2 -4 -1, then -2 -5 -4 -1.
        const bool same_strand = out[p] == anchor;
        // x follows the anchor on the reference's strand (precedes it when the anchor is after x)
        const bool after = same_strand == before;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(after ? p + 1 : p), same_strand ? x : -x);
      }
      present[ax] = 1;
      --missing;
    }
  }
  // genes no reference holds: at the end
  if (missing > 0)
    for (int x : content)
      if (present[static_cast<std::size_t>(x)] == 0) out.push_back(x);
  return out;
}
