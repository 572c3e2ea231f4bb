#include "methods/breakpoint_scenario.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "operations/basic.h"

namespace {

// Index in pi of the successor of v (v + 1 for v >= 0, which must be non-negative; -(|v| - 1)
// for v < 0, which must be negative), or -1 when there is none with the required sign.
int successor(const std::vector<int>& pi, const std::vector<int>& invpi, int v) {
  if (v >= 0) {
    const size_t a = static_cast<size_t>(v) + 1;
    if (a >= invpi.size()) return -1;
    const int x = invpi[a];
    return pi[static_cast<size_t>(x)] >= 0 ? x : -1;
  }
  const int x = invpi[static_cast<size_t>(-v - 1)];
  return pi[static_cast<size_t>(x)] < 0 ? x : -1;
}

// Estimated heap bytes of an inversion or transposition built here, its gene sets included.
size_t op_bytes(const operation& op) {
  constexpr size_t object = 96, set_node = 48;
  size_t genes = 0;
  if (op.type() == INVERSION) {
    genes = static_cast<const inversion&>(op).genes().size();
  } else if (op.type() == TRANSPOSITION) {
    for (const auto& b : static_cast<const transposition&>(op).blocks()) genes += b.size() + 2;
  }
  return object + set_node * genes;
}

}  // namespace

// The search's path and the record of the operation sets of all recorded paths. Equivalent
// operations get one number, so that an operation set is the sorted list of its numbers.
struct breakpoint_scenario::search_state {
  search_state(unsigned m, bool c, search_memory* mem) : maxalt(m), complete(c), charges(mem) {}

  // Number of the operation, given to it when it is first met.
  std::uint32_t number(const operation& op) {
    auto it = numbers.find(&op);
    if (it != numbers.end()) return it->second;
    charges.charge(op_bytes(op) + 64);
    distinct.push_back(op.clone());
    const auto id = static_cast<std::uint32_t>(distinct.size() - 1);
    numbers.emplace(distinct.back().get(), id);
    return id;
  }

  unsigned maxalt;
  bool complete;
  operation_list current;
  std::vector<std::uint32_t> current_numbers;
  operation_list distinct;
  std::map<const operation*, std::uint32_t, operation_order> numbers;
  std::set<std::vector<std::uint32_t>> check;
  std::vector<std::uint32_t> key;
  search_memory::scope charges;
};

breakpoint_scenario::breakpoint_scenario(const gene_order& g1, const gene_order& g2, unsigned maxalt, bool complete,
                                         search_memory* mem) {
  search_state st(maxalt, complete, mem);
  extend_paths(g1, g2, st);
}

void breakpoint_scenario::extend_paths(gene_order g1, const gene_order& g2, search_state& st) {
  if (st.maxalt != 0 && _sce.size() >= st.maxalt) return;
  if (!st.current.empty()) st.current.back()->apply(g1);

  // g1 in the coordinates of g2, framed by 0 and n + 1; invpi: index of every absolute value
  const int n = static_cast<int>(g1.size());
  std::vector<int> pi = g2.relabel_vector(g1);
  pi.push_back(n + 1);
  std::vector<int> invpi(pi.size());
  for (size_t k = 0; k < pi.size(); ++k) invpi[static_cast<size_t>(std::abs(pi[k]))] = static_cast<int>(k);

  bool success = false;
  for (int i = 0; i <= n; ++i) {
    const int u = pi[static_cast<size_t>(i)], v = pi[static_cast<size_t>(i) + 1];
    if (v - u == 1) continue;  // adjacency

    operation_ptr op;
    if (u >= 0 && v < 0) {
      // inversion joining u with u + 1 and |v| with |v| + 1
      const int p1 = invpi[static_cast<size_t>(u) + 1];
      const int p2 = invpi[static_cast<size_t>(-v) + 1];
      if (p2 == p1 + 1 && pi[static_cast<size_t>(p1)] < 0 && pi[static_cast<size_t>(p2)] >= 0) {
        op = p1 > i ? std::make_unique<inversion>(i, p1 - 1, g1) : std::make_unique<inversion>(p1, i - 1, g1);
      }
    } else if ((u >= 0) == (v >= 0)) {
      // transposition closing the successor chain pi[i] -> pi[t1] -> pi[t2] -> pi[i + 1]
      const int x = successor(pi, invpi, u);
      if (x > i) {
        const int t1 = x - 1;
        const int y = successor(pi, invpi, pi[static_cast<size_t>(t1)]);
        if (y > t1) {
          const int t2 = y - 1;
          const int z = successor(pi, invpi, pi[static_cast<size_t>(t2)]);
          if (z >= 0 && z - 1 == i) op = std::make_unique<transposition>(i, t1, t2, g1);
        }
      }
    }
    if (!op) continue;

    const std::uint32_t id = st.number(*op);
    // the path's operation and the next step's copy of the gene order and its two tables
    const size_t step = op_bytes(*op) + 3 * heap_bytes(4 * (g1.size() + 2)) + 64;
    st.charges.charge(step);
    st.current.push_back(std::move(op));
    st.current_numbers.push_back(id);
    extend_paths(g1, g2, st);
    st.current.pop_back();
    st.current_numbers.pop_back();
    st.charges.release(step);
    success = true;
  }

  if (success || st.current.empty()) return;
  std::vector<std::uint32_t>& key = st.key;
  key = st.current_numbers;
  std::sort(key.begin(), key.end());
  key.erase(std::unique(key.begin(), key.end()), key.end());
  if (st.check.count(key) != 0) return;
  st.charges.charge(heap_bytes(key.size() * sizeof(std::uint32_t)) + 64);
  st.check.insert(key);
  const bool comp = (g1 == g2);
  if (comp || !st.complete) {
    size_t bytes = 128;
    for (const operation_ptr& o : st.current) bytes += op_bytes(*o);
    st.charges.charge(bytes);
    insert(std::make_unique<ordered>(st.current, comp));
  }
}
