// Writes generated gene-order files for benchmarks and end-to-end checks.
//
//   orvane2-gen random  <count> <genes> <seed>          random signed permutations
//   orvane2-gen related <count> <genes> <seed> <ops>    each order <ops> random inversions and
//                                                       block exchanges away from one ancestor
//   orvane2-gen loss    <count> <genes> <seed> <ops>    as related, and every order loses a few genes
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

void random_operation(std::vector<int>& g, std::mt19937& rng) {
  const int n = static_cast<int>(g.size());
  if (n < 2) return;
  std::uniform_int_distribution<int> pos(0, n - 1);
  int i = pos(rng), j = pos(rng);
  if (i > j) std::swap(i, j);
  if (rng() % 2 == 0) {
    std::reverse(g.begin() + i, g.begin() + j + 1);
    for (int k = i; k <= j; ++k) g[k] = -g[k];
  } else {
    int k = std::uniform_int_distribution<int>(j, n)(rng);
    std::rotate(g.begin() + i, g.begin() + j, g.begin() + k);
  }
}

void write_order(const std::string& name, const std::vector<int>& g) {
  std::cout << ">" << name << "\n";
  for (size_t k = 0; k < g.size(); ++k) std::cout << (k ? " " : "") << (g[k] < 0 ? "-g" : "g") << std::abs(g[k]);
  std::cout << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: orvane2-gen random|related|loss <count> <genes> <seed> [ops]" << std::endl;
    return 1;
  }
  const std::string mode = argv[1];
  const int count = std::atoi(argv[2]);
  const int genes = std::atoi(argv[3]);
  std::mt19937 rng(static_cast<unsigned>(std::atoi(argv[4])));
  const int ops = argc > 5 ? std::atoi(argv[5]) : 3;
  std::vector<int> ancestor(genes);
  for (int k = 0; k < genes; ++k) ancestor[k] = k + 1;
  for (int c = 0; c < count; ++c) {
    std::vector<int> g = ancestor;
    if (mode == "random") {
      std::shuffle(g.begin(), g.end(), rng);
      for (int& x : g)
        if (rng() % 2) x = -x;
    } else {
      for (int k = 0; k < ops; ++k) random_operation(g, rng);
      if (mode == "loss") {
        const int lost = static_cast<int>(rng() % 3);
        for (int k = 0; k < lost && g.size() > 2; ++k) g.erase(g.begin() + static_cast<long>(rng() % g.size()));
      }
    }
    write_order(mode + std::to_string(c) + ",generated", g);
  }
  return 0;
}
