/*
 * Thins a node's candidate orders to those sharing the most adjacencies with its neighbours. One
 * pass over the neighbours fills a table of adjacency counts, a second sums those counts for each
 * candidate, and the highest sums stay. Both passes use the same walk and the same key, so an
 * adjacency is found again whichever way round an order holds it.
 */
#include "ancestors/wide_nodes.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

// The adjacency x y, the same key as -y -x.
std::uint64_t adjacency_key(int x, int y) {
  // The smaller of the two readings becomes the key: 3 5 turns into -5 -3, while -5 -3 stays as it
  // is.
  if (std::make_pair(-y, -x) < std::make_pair(x, y)) {
    const int t = x;
    x = -y;
    y = -t;
  }
  return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
}

template <class Use>
void each_adjacency(const gene_order& g, const Use& use) {
  const std::size_t n = g.size();
  if (n < 2) return;
  // A circular order has one more adjacency, from its last gene back to its first.
  const std::size_t last = g.circular() != 0 ? n : n - 1;
  for (std::size_t i = 0; i < last; ++i)
    use(adjacency_key(g[static_cast<unsigned>(i)], g[static_cast<unsigned>((i + 1) % n)]));
}

}  // namespace

void keep_adjacent_candidates(std::vector<std::uint32_t>& cand, const std::vector<std::uint32_t>& nb,
                              const order_pool& pool, std::size_t keep) {
  // Past this point more than `keep` candidates follow cand[0], so the partial sort's middle lies
  // within `held`.
  if (cand.size() <= keep + 1) return;
  std::unordered_map<std::uint64_t, std::uint32_t> count;
  for (std::uint32_t y : nb) each_adjacency(pool[y], [&](std::uint64_t a) { ++count[a]; });
  std::vector<std::pair<std::uint64_t, std::uint32_t>> held;  // adjacencies held, candidate
  held.reserve(cand.size() - 1);
  for (std::size_t i = 1; i < cand.size(); ++i) {
    std::uint64_t h = 0;
    each_adjacency(pool[cand[i]], [&](std::uint64_t a) {
      const auto it = count.find(a);
      if (it != count.end()) h += it->second;
    });
    held.emplace_back(h, cand[i]);
  }
  std::partial_sort(held.begin(), held.begin() + static_cast<long>(keep), held.end(),
                    [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  held.resize(keep);
  std::vector<std::uint32_t> kept;
  for (const auto& h : held) kept.push_back(h.second);
  // Sorted by number only for the binary search; the erase leaves the survivors in their order in
  // `cand`.
  std::sort(kept.begin(), kept.end());
  cand.erase(std::remove_if(cand.begin() + 1, cand.end(),
                            [&](std::uint32_t y) { return !std::binary_search(kept.begin(), kept.end(), y); }),
             cand.end());
}
