#include "methods/bpscenario.h"

#include <cstdlib>
#include <memory>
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

}  // namespace

bpscenario::bpscenario(const genom& g1, const genom& g2, unsigned maxalt, bool complete) {
  rrrmt_list current;
  unordered check;
  bpscenario_add(g1, g2, current, maxalt, check, complete);
}

void bpscenario::bpscenario_add(genom g1, const genom& g2, rrrmt_list& current, unsigned maxalt,
                                unordered& check, bool complete) {
  if (maxalt != 0 && _sce.size() >= maxalt) return;
  if (!current.empty()) current.back()->apply(g1);

  // g1 in the coordinates of g2, framed by 0 and n + 1; invpi: index of every absolute value
  const int n = static_cast<int>(g1.size());
  std::vector<int> pi = g2.identify(g1);
  pi.push_back(n + 1);
  std::vector<int> invpi(pi.size());
  for (size_t k = 0; k < pi.size(); ++k) invpi[static_cast<size_t>(std::abs(pi[k]))] = static_cast<int>(k);

  bool success = false;
  for (int i = 0; i <= n; ++i) {
    const int u = pi[static_cast<size_t>(i)], v = pi[static_cast<size_t>(i) + 1];
    if (v - u == 1) continue;  // adjacency

    rrrmt_ptr op;
    if (u >= 0 && v < 0) {
      // inversion joining u with u + 1 and |v| with |v| + 1
      const int p1 = invpi[static_cast<size_t>(u) + 1];
      const int p2 = invpi[static_cast<size_t>(-v) + 1];
      if (p2 == p1 + 1 && pi[static_cast<size_t>(p1)] < 0 && pi[static_cast<size_t>(p2)] >= 0) {
        op = p1 > i ? std::make_unique<rev>(i, p1 - 1, g1) : std::make_unique<rev>(p1, i - 1, g1);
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
          if (z >= 0 && z - 1 == i) op = std::make_unique<transp>(i, t1, t2, g1);
        }
      }
    }
    if (!op) continue;

    current.push_back(std::move(op));
    bpscenario_add(g1, g2, current, maxalt, check, complete);
    current.pop_back();
    success = true;
  }

  if (success || current.empty()) return;
  if (!check.insert(std::make_unique<unordered>(current))) return;
  const bool comp = (g1 == g2);
  if (comp || !complete) insert(std::make_unique<ordered>(current, comp));
}
