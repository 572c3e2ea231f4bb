#include "gene_order/gene_order.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "support/failure.h"

namespace {

// Storage that the functions below reuse from call to call on one thread, so that a pair's
// many calls allocate only while it grows. Each member has one user, which fills it before it
// reads it and holds it only while it runs; no user calls another user of the same member
// (interval_of gives its marks back before it falls back on locate), so no call finds its
// member in use. Only relabel_positions is read where a call has not written it (see
// relabel_into).
struct gene_order_scratch {
  std::vector<int> relabel_positions;        // relabel_into: signed position (from 1) of every gene
  std::vector<int> block_positions;          // locate: position of every gene
  std::vector<unsigned char> block_marks;    // interval_of: the set's genes, unmarked again on return
  std::string named_text;                    // operator<<: a named order's text, written at once
  std::vector<unsigned char> present_genes;  // sort_unique_genes: which gene numbers occur
};
thread_local gene_order_scratch scratch;

[[noreturn]] void fail(const std::string& msg) { raise_failure(msg); }

}  // namespace

// memcmp serves purely to test blocks for equality, since byte order need not agree with numeric
// order. The element loop then finds the first difference inside the block where the skipping
// stopped, and a set that is a prefix of the other comes first.
bool genes_less(const gene_set& a, const gene_set& b) {
  const size_t n = std::min(a.size(), b.size());
  constexpr size_t block = 16;
  size_t i = 0;
  while (i + block <= n && std::memcmp(a.data() + i, b.data() + i, block * sizeof(int)) == 0) i += block;
  for (; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return a.size() < b.size();
}

// Two sets count as equal when neither is less than the other; the comparison then moves on to the
// next pair.
bool genes_less(const std::vector<gene_set>& a, const std::vector<gene_set>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (genes_less(a[i], b[i])) return true;
    if (genes_less(b[i], a[i])) return false;
  }
  return a.size() < b.size();
}

void sort_unique_genes(std::vector<int>& v) {
  if (v.size() < 2) return;
  bool ascending = true;
  for (size_t i = 1; i < v.size() && ascending; ++i) ascending = v[i - 1] < v[i];
  if (ascending) return;
  int mx = 0;
  for (int x : v) {
    if (x < 0) {
      mx = -1;
      break;
    }
    mx = std::max(mx, x);
  }
  // small gene numbers are collected as bits of a word array, in ascending order
  constexpr int bit_limit = 512;
  if (mx >= 0 && mx < bit_limit) {
    std::uint64_t bits[bit_limit / 64] = {};
    for (int x : v) bits[x >> 6] |= std::uint64_t{1} << (x & 63);
    size_t k = 0;
    for (int w = 0; w <= (mx >> 6); ++w) {
      for (std::uint64_t b = bits[w]; b != 0; b &= b - 1) v[k++] = w * 64 + std::countr_zero(b);
    }
    v.resize(k);
    return;
  }
  // gene numbers that are dense enough are collected by marking them, without a comparison sort
  if (mx < 0 || static_cast<size_t>(mx) > 4 * v.size() + 64) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return;
  }
  std::vector<unsigned char>& present = scratch.present_genes;
  present.assign(static_cast<size_t>(mx) + 1, 0);
  for (int x : v) present[static_cast<size_t>(x)] = 1;
  v.clear();
  for (int x = 0; x <= mx; ++x)
    if (present[static_cast<size_t>(x)] != 0) v.push_back(x);
}

// A count of zero or less gives an empty gene order.
gene_order::gene_order(int cnt, char c, bool inv) : _circular(c) {
  _genes.reserve(cnt > 0 ? static_cast<size_t>(cnt) : 0);
  if (inv) {
    for (int x = cnt; x >= 1; --x) _genes.push_back(-x);
  } else {
    for (int x = 1; x <= cnt; ++x) _genes.push_back(x);
  }
}

gene_order::gene_order(const std::vector<int>& p, int c, std::vector<std::string>* nm, int norm_to)
    : _genes(p), _circular(static_cast<char>(c)) {
  if (c != 0) normalize(norm_to);
  _names = nm;
}

gene_order inverted_identity(int n) { return gene_order(n, 0, true); }

// Any non-zero flag also reorders the genes, so positions taken before the call may no longer
// hold.
void gene_order::set_circular(char c) {
  _circular = c;
  if (c != 0) normalize(1);
}

void gene_order::clear() {
  _genes.clear();
  _circular = 0;
}

// A circular order reads the same from the other strand, so when the gene has the opposite sign
// the whole order is reversed and negated before it is rotated. With to = 1, 3 -1 2 becomes -2 1
// -3 and then 1 -3 -2. If the gene is absent, neither step applies and the order stays as it is.
void gene_order::normalize(int to) {
  if (_genes.empty()) return;
  const int absto = std::abs(to);
  size_t pos = 0;
  for (size_t i = 0; i < _genes.size(); ++i) {
    if (std::abs(_genes[i]) == absto) {
      pos = i;
      break;
    }
  }
  if (_genes[pos] == -to) {
    std::reverse(_genes.begin(), _genes.end());
    for (int& x : _genes) x = -x;
  }
  auto it = std::find(_genes.begin(), _genes.end(), to);
  if (it != _genes.end()) std::rotate(_genes.begin(), it, _genes.end());
}

gene_order gene_order::relabel(const gene_order& q) const {
  gene_order result;
  relabel_into(q, result);
  return result;
}

void gene_order::relabel_into(const gene_order& q, gene_order& out) const {
  const size_t n = _genes.size();
  int maxgene = 0;
  for (int x : _genes) maxgene = std::max(maxgene, std::abs(x));
  // written at the genes of this order only: a gene of q that this order lacks reads what an
  // earlier call left there (0 when none did), so q is meant to hold the genes of this order
  std::vector<int>& inv = scratch.relabel_positions;
  if (inv.size() < static_cast<size_t>(maxgene) + 1) inv.assign(static_cast<size_t>(maxgene) + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const int x = _genes[i];
    inv[std::abs(x)] = x < 0 ? -static_cast<int>(i + 1) : static_cast<int>(i + 1);
  }
  out._genes.assign(n, 0);
  const size_t m = std::min(n, q._genes.size());
  for (size_t i = 0; i < m; ++i) {
    const int x = q._genes[i];
    const size_t a = static_cast<size_t>(std::abs(x));
    const int v = a < inv.size() ? inv[a] : 0;
    out._genes[i] = x < 0 ? -v : v;
  }
}

std::vector<int> gene_order::relabel_vector(const gene_order& q) const {
  gene_order r = relabel(q);
  std::vector<int> res;
  res.reserve(q.size() + 1);
  res.push_back(0);
  // Unlike relabel, the length follows q, so positions beyond the relabelled result are filled
  // with 0.
  for (size_t i = 0; i < q._genes.size(); ++i) res.push_back(i < r._genes.size() ? r._genes[i] : 0);
  return res;
}

// Positions count from 0, so the gene at the front gives 0 with either sign. For 2 -1 with `sign`
// set the result is INT_MAX, -1, 0, where entry 0 belongs to no gene.
std::vector<int> gene_order::inverse(bool sign) const {
  int m = 0;
  for (int x : _genes) m = std::max(m, std::abs(x));
  std::vector<int> res(static_cast<size_t>(m) + 1, INT_MAX);
  for (size_t i = 0; i < _genes.size(); ++i) {
    const int x = _genes[i];
    res[std::abs(x)] = (sign && x < 0) ? -static_cast<int>(i) : static_cast<int>(i);
  }
  return res;
}

namespace {

// First and last position of the genes of a set in g, as gene_order::interval gives them.
template <class Genes>
std::pair<int, int> locate(const gene_order& g, const std::vector<int>& genes, const Genes& elements) {
  auto failure = [&] { return no_interval_error(g, std::set<int>(elements.begin(), elements.end())); };
  if (elements.empty()) throw failure();
  // positions by gene as inverse(false) gives them, in storage kept between calls
  std::vector<int>& inv = scratch.block_positions;
  int m = 0;
  for (int x : genes) m = std::max(m, std::abs(x));
  inv.assign(static_cast<size_t>(m) + 1, INT_MAX);
  for (size_t i = 0; i < genes.size(); ++i) inv[static_cast<size_t>(std::abs(genes[i]))] = static_cast<int>(i);
  int first = INT_MAX, last = INT_MIN;
  for (int e : elements) {
    const size_t a = static_cast<size_t>(std::abs(e));
    // a gene absent from this gene order can never be part of a block of it
    if (a >= inv.size() || inv[a] == INT_MAX) throw failure();
    const int p = inv[a];
    first = std::min(first, p);
    last = std::max(last, p);
  }
  if (static_cast<long long>(last) - first != static_cast<long long>(elements.size()) - 1) throw failure();
  return {first, last};
}

}  // namespace

std::pair<int, int> gene_order::interval(const std::set<int>& elements) const {
  return locate(*this, _genes, elements);
}

std::pair<int, int> gene_order::interval_of(const gene_set& elements) const {
  if (elements.empty() || elements.front() < 0) return locate(*this, _genes, elements);
  // The genes are marked; the block must start at the first marked position and hold
  // only marked genes. Without repeated genes in the order this is the same test as the
  // position table's, in time of the block's start and size.
  std::vector<unsigned char>& mark = scratch.block_marks;
  const size_t top = static_cast<size_t>(elements.back());
  if (mark.size() <= top) mark.resize(top + 1, 0);
  for (int e : elements) mark[static_cast<size_t>(e)] = 1;
  auto marked = [&mark](int x) {
    const size_t a = static_cast<size_t>(std::abs(x));
    return a < mark.size() && mark[a] != 0;
  };
  const size_t n = _genes.size();
  size_t first = 0;
  while (first < n && !marked(_genes[first])) ++first;
  size_t end = first;
  while (end < n && end - first < elements.size() && marked(_genes[end])) ++end;
  for (int e : elements) mark[static_cast<size_t>(e)] = 0;
  if (end - first != elements.size()) return locate(*this, _genes, elements);  // reports the failure
  return {static_cast<int>(first), static_cast<int>(end) - 1};
}

// A run ends where the next value is smaller: 1 3 2 4 gives {1, 3} and {2, 4}. An empty order
// appends nothing.
void gene_order::decomposition(std::vector<std::set<int>>& deco) const {
  if (_genes.empty()) return;
  std::set<int> cur;
  for (size_t i = 0; i < _genes.size(); ++i) {
    cur.insert(_genes[i]);
    if (i + 1 < _genes.size() && _genes[i] > _genes[i + 1]) {
      deco.push_back(std::move(cur));
      cur.clear();
    }
  }
  deco.push_back(std::move(cur));
}

// Signs take part in the comparison, so -2 -1 stays one run, while 1 2 4 splits into {1, 2} and
// {4}.
void gene_order::decomposition_strict(std::vector<std::set<int>>& deco) const {
  if (_genes.empty()) return;
  std::set<int> cur;
  for (size_t i = 0; i < _genes.size(); ++i) {
    cur.insert(_genes[i]);
    if (i + 1 < _genes.size() && _genes[i + 1] != _genes[i] + 1) {
      deco.push_back(std::move(cur));
      cur.clear();
    }
  }
  deco.push_back(std::move(cur));
}

// Counts the same descents at which decomposition cuts, without building sets. It starts at 1, so
// an empty order also gives 1.
unsigned gene_order::max_inc_substrings() const {
  unsigned cnt = 1;
  for (size_t i = 0; i + 1 < _genes.size(); ++i)
    if (_genes[i] > _genes[i + 1]) ++cnt;
  return cnt;
}

void append_gene_order_text(std::string& text, const gene_order& g) {
  const std::vector<std::string>* nm = g.gene_names();
  // Without a name table operator<< writes the numbers itself and does not call back here, so the
  // two functions cannot recurse endlessly.
  if (nm == nullptr) {
    std::ostringstream os;
    os << g;
    text += os.str();
    return;
  }
  // room for every name with its sign and space first, then the characters copied in place
  const size_t start = text.size();
  size_t room = 0;
  // The 2 is an upper bound per gene for sign and space, and the final resize cuts off what was
  // not used. For -a b the room is 6 characters, of which 4 are written.
  for (unsigned i = 0; i < g.size(); ++i) room += (*nm)[std::abs(g[i])].size() + 2;
  text.resize(start + room);
  char* out = text.data() + start;
  for (unsigned i = 0; i < g.size(); ++i) {
    if (i > 0) *out++ = ' ';
    const int x = g[i];
    if (x < 0) *out++ = '-';
    const std::string& name = (*nm)[std::abs(x)];
    std::memcpy(out, name.data(), name.size());
    out += name.size();
  }
  text.resize(static_cast<size_t>(out - text.data()));
}

std::ostream& operator<<(std::ostream& os, const gene_order& g) {
  const std::vector<std::string>* nm = g.gene_names();
  if (nm != nullptr) {
    // names are gathered into one string, so that the stream is written once
    std::string& text = scratch.named_text;
    text.clear();
    append_gene_order_text(text, g);
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
    return os;
  }
  for (unsigned i = 0; i < g.size(); ++i) {
    if (i > 0) os << ' ';
    const int x = g[i];
    if (nm == nullptr) {
      os << std::setw(3) << x;
    } else {
      if (x < 0) os << '-';
      os << (*nm)[std::abs(x)];
    }
  }
  return os;
}

void reverse(gene_order& g, const std::set<int>& elements) {
  const std::pair<int, int> r = g.interval(elements);
  reverse(g, r.first, r.second);
}

void reverse(gene_order& g, const gene_set& elements) {
  const std::pair<int, int> r = g.interval_of(elements);
  reverse(g, r.first, r.second);
}

// Rotating the range t[0]..t[2] - 1 so that t[1] comes first exchanges the two blocks. With t = 1,
// 3, 4, the order 1 2 3 4 5 becomes 1 4 2 3 5. `t` needs three entries, and the last is exclusive,
// so it may equal the number of genes.
void transpose(gene_order& g, std::vector<unsigned>& t) {
  std::sort(t.begin(), t.end());
  auto& c = g.genes();
  std::rotate(c.begin() + t[0], c.begin() + t[1], c.begin() + t[2]);
}

void transpose(gene_order& g, unsigned i, unsigned j, unsigned k) {
  std::vector<unsigned> t{i, j, k};
  transpose(g, t);
}

namespace {

// These overloads let locate_two work with either set type.
std::pair<int, int> block_of(const gene_order& g, const std::set<int>& s) { return g.interval(s); }
std::pair<int, int> block_of(const gene_order& g, const gene_set& s) { return g.interval_of(s); }

// Locates two gene sets; returns their (first, last) pairs in ascending order.
template <class Genes>
std::pair<std::pair<int, int>, std::pair<int, int>> locate_two(const gene_order& g, const Genes& a, const Genes& b) {
  std::pair<int, int> x = block_of(g, a);
  std::pair<int, int> y = block_of(g, b);
  // Pairs compare by first position, so x is the left block whatever order the sets were given in.
  if (y < x) std::swap(x, y);
  return {x, y};
}

// The vector forms: blocks that are not adjacent are reported and end the process.
template <class Genes>
void transpose_reporting(gene_order& g, const std::vector<Genes>& transposition) {
  if (transposition.size() != 2)
    fail("error: transpose called with " + std::to_string(transposition.size()) + " set(s)");
  auto [x, y] = locate_two(g, transposition[0], transposition[1]);
  if (x.second + 1 != y.first) {
    std::cerr << "error: transpose non tandem intervals" << std::endl;
    failure_message m;
    for (const auto& s : transposition) {
      m.out() << "{";
      for (int e : s) m.out() << e << " ";
      m.out() << "}" << '\n';
    }
    m.out() << "genom " << g << '\n';
    m.raise();
  }
  transpose(g, static_cast<unsigned>(x.first), static_cast<unsigned>(y.first), static_cast<unsigned>(y.second + 1));
}

}  // namespace

void transpose(gene_order& g, const std::set<std::set<int>>& t) {
  if (t.size() != 2) fail("error: transpose called with " + std::to_string(t.size()) + " set(s)");
  // The outer set is ordered by gene numbers, not by position, so locate_two has to sort the
  // blocks. A set that is no block already throws no_interval_error there, before adjacency is
  // tested.
  auto [x, y] = locate_two(g, *t.begin(), *std::next(t.begin()));
  if (x.second + 1 != y.first) throw non_adjacent_blocks_error(g, t);
  transpose(g, static_cast<unsigned>(x.first), static_cast<unsigned>(y.first), static_cast<unsigned>(y.second + 1));
}

void transpose(gene_order& g, const std::vector<std::set<int>>& transposition) {
  transpose_reporting(g, transposition);
}

void transpose(gene_order& g, const std::vector<gene_set>& transposition) { transpose_reporting(g, transposition); }

void transpose_ordered_blocks(gene_order& g, const std::vector<gene_set>& t) {
  if (t.size() != 2) fail("error: transpose called with " + std::to_string(t.size()) + " set(s)");
  auto [x, y] = locate_two(g, t[0], t[1]);
  if (x.second + 1 != y.first) {
    // The exception takes nested std::sets, which are built here so that the successful path does
    // not pay for them.
    std::set<std::set<int>> sets;
    for (const gene_set& b : t) sets.emplace(b.begin(), b.end());
    throw non_adjacent_blocks_error(g, sets);
  }
  transpose(g, static_cast<unsigned>(x.first), static_cast<unsigned>(y.first), static_cast<unsigned>(y.second + 1));
}

// id must hold three sets: the frame on one side, the genes concerned, and the frame on the other
// side. Deletion looks at the middle set alone and needs it to be one contiguous block.
void insertdelete(gene_order& g, const std::vector<std::set<int>>& id, bool del, bool inv) {
  if (id.size() != 3) fail("error: indel called with " + std::to_string(id.size()) + " set(s)");
  auto& c = g.genes();
  if (del) {
    const std::pair<int, int> r = g.interval(id[1]);
    c.erase(c.begin() + r.first, c.begin() + r.second + 1);
    return;
  }
  std::vector<int> genes;
  genes.reserve(id[1].size());
  if (inv) {
    // The set is ascending, so walking it backwards with negated signs gives the inverted block:
    // {3, 4} is inserted as -4 -3.
    for (auto it = id[1].rbegin(); it != id[1].rend(); ++it) genes.push_back(-*it);
  } else {
    genes.assign(id[1].begin(), id[1].end());
  }
  size_t at;
  if (!id[0].empty() && !id[2].empty()) {
    const int left = g.interval(id[0]).second;
    const int right = g.interval(id[2]).second;
    // Either frame may lie on the left in g, and the smaller last position belongs to the one that
    // does. Frames at 0..1 and 2..4 give min(1, 4) + 1 = 2, directly behind the left frame.
    at = static_cast<size_t>(std::min(left, right)) + 1;
  } else if (id[0].empty() && !id[2].empty()) {
    // One empty frame means the block goes to an end of the order: the front if id[0] is empty,
    // the back if id[2] is. The other frame is not looked up in g.
    at = 0;
  } else if (!id[0].empty() && id[2].empty()) {
    at = c.size();
  } else if (c.empty()) {
    // a gene order without genes has no frame: the genes become its only content
    at = 0;
  } else {
    fail("error: insertdelete with empty frame");
  }
  c.insert(c.begin() + static_cast<std::ptrdiff_t>(at), genes.begin(), genes.end());
}
