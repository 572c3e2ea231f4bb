// Decoding of fuzz inputs into small numbers, gene orders and checks shared by the targets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gene_order/gene_order.h"
#include "operations/scenarios.h"

namespace fuzz {

// Reads the input front to back; past its end every read gives 0, so short inputs decode to
// small, plain cases.
class byte_reader {
 public:
  byte_reader(const uint8_t* data, size_t size) : _data(data), _size(size) {}

  uint8_t byte() { return _pos < _size ? _data[_pos++] : 0; }
  // A number in 0..n-1 (n at most 65536).
  unsigned below(unsigned n) {
    if (n <= 1) return 0;
    unsigned v = byte();
    if (n > 256) v = v << 8 | byte();
    return v % n;
  }
  bool bit() {
    if (_bits_left == 0) {
      _bits = byte();
      _bits_left = 8;
    }
    --_bits_left;
    const bool b = (_bits & 1) != 0;
    _bits >>= 1;
    return b;
  }
  bool empty() const { return _pos >= _size; }

 private:
  const uint8_t* _data;
  size_t _size;
  size_t _pos = 0;
  unsigned _bits = 0;
  unsigned _bits_left = 0;
};

// Ends the process abnormally with `what`: the fuzzer and the corpus replay both report it.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

// The genes `genes` shuffled, each with a sign drawn from the input.
inline std::vector<int> shuffled_signed(byte_reader& in, std::vector<int> genes) {
  for (size_t i = genes.size(); i > 1; --i) std::swap(genes[i - 1], genes[in.below(static_cast<unsigned>(i))]);
  for (int& g : genes)
    if (in.bit()) g = -g;
  return genes;
}

// A gene order near `p`: up to seven inversions and transpositions at positions drawn from the
// input. Pairs like this give strong interval trees with many linear nodes.
inline std::vector<int> rearranged(byte_reader& in, std::vector<int> p) {
  const unsigned n = static_cast<unsigned>(p.size());
  if (n < 2) return p;
  const unsigned ops = in.below(8);
  for (unsigned k = 0; k < ops; ++k) {
    unsigned a = in.below(n), b = in.below(n);
    if (a > b) std::swap(a, b);
    if (in.bit()) {
      for (unsigned i = a, j = b; i < j; ++i, --j) std::swap(p[i], p[j]);
      for (unsigned i = a; i <= b; ++i) p[i] = -p[i];
    } else {
      std::rotate(p.begin() + a, p.begin() + a + (b - a + 1) / 2, p.begin() + b + 1);
    }
  }
  return p;
}

// Gene names g1..gn behind the placeholder, as the reader builds them.
inline std::vector<std::string> gene_names(int n) {
  std::vector<std::string> names{"INVALID_GENE_0"};
  for (int k = 1; k <= n; ++k) {
    // appended to "g" rather than written as "g" + to_string(k), whose inlined copy GCC 12
    // misreads as overlapping (-Wrestrict)
    std::string name = "g";
    name += std::to_string(k);
    names.push_back(std::move(name));
  }
  return names;
}

// The number of basic operations that applying `r` performs: every member of a set or a
// sequence, and of an alternative the member that apply chooses (the first of least length).
inline unsigned applied_operations(const operation& r) {
  if (is_basic_type(r.type())) return 1;
  if (r.type() == ORDERED) {
    unsigned n = 0;
    for (const auto& m : static_cast<const ordered&>(r).members()) n += applied_operations(*m);
    return n;
  }
  if (r.type() == UNORDERED) {
    unsigned n = 0;
    for (const auto& m : static_cast<const unordered&>(r).members()) n += applied_operations(*m);
    return n;
  }
  if (r.type() == ALTERNATIVE) {
    const auto& members = static_cast<const alternative&>(r).members();
    const unsigned shortest = r.length(1);
    for (const auto& m : members)
      if (m->length(1) == shortest) return applied_operations(*m);
    return 0;
  }
  return 0;
}

// The checks of a finished scenario from src to tgt: applied to src it reaches tgt, and its
// length (the number distance mode prints) is the number of operations it applies.
inline void check_scenario(const operation& scen, const gene_order& src, const gene_order& tgt) {
  gene_order reached = src;
  scen.apply(reached);
  if (reached != tgt) fail("the scenario does not reach the target");
  const unsigned len = scen.length(1);
  const unsigned ops = applied_operations(scen);
  if (len != ops) fail("length " + std::to_string(len) + " but " + std::to_string(ops) + " operations applied");
}

}  // namespace fuzz
