/*
 * Renumbers genes by the order of their names and carries gene orders into that numbering, keeping
 * every gene's sign; number_of maps old to new numbers, and the inverse swaps index and value to
 * lead back.
 */
#include "gene_order/canonical_genes.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

canonical_numbering number_by_name(const std::vector<std::string>& names) {
  canonical_numbering c;
  std::vector<int> by_name(names.size());
  std::iota(by_name.begin(), by_name.end(), 0);
  // Entry 0 is not a gene and stays first; the emptiness test keeps begin() + 1 valid. Equal names
  // keep their old relative order.
  if (!by_name.empty())
    std::stable_sort(by_name.begin() + 1, by_name.end(), [&](int a, int b) {
      return names[static_cast<std::size_t>(a)] < names[static_cast<std::size_t>(b)];
    });
  c.names.resize(names.size());
  c.number_of.assign(names.size(), 0);
  for (std::size_t k = 0; k < by_name.size(); ++k) {
    // With genes 1 = "b" and 2 = "a", by_name is 0, 2, 1, so number_of[2] = 1 and number_of[1] =
    // 2.
    c.number_of[static_cast<std::size_t>(by_name[k])] = static_cast<int>(k);
    c.names[k] = names[static_cast<std::size_t>(by_name[k])];
  }
  return c;
}

canonical_numbering inverse_numbering(const canonical_numbering& c, const std::vector<std::string>& names) {
  canonical_numbering back;
  back.names = names;
  back.number_of.assign(c.number_of.size(), 0);
  for (std::size_t k = 0; k < c.number_of.size(); ++k) back.number_of[static_cast<std::size_t>(c.number_of[k])] = static_cast<int>(k);
  return back;
}

gene_order renumbered(const gene_order& g, const canonical_numbering& c, std::vector<std::string>* names) {
  std::vector<int> genes(g.genes());
  int lowest = 0;
  for (int& x : genes) {
    const int y = c.number_of[static_cast<std::size_t>(std::abs(x))];
    x = x < 0 ? -y : y;
    if (lowest == 0 || y < lowest) lowest = y;
  }
  // the lowest gene present starts a circular order: gene 1 when the content is whole
  return gene_order(genes, g.circular(), names, lowest == 0 ? 1 : lowest);
}
