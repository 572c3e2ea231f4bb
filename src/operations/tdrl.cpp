#include "operations/tdrl.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>

#include "gene_order/keep_vector.h"
#include "operations/basic.h"
#include "support/failure.h"

namespace {

// Storage that apply, unapply and renamed_simplified reuse from call to call on one thread, so
// that a pair's many TDRLs allocate only while it grows. Each user fills its members before it
// reads them and holds them only while it runs; none of them calls a user of this storage
// (unapply measures its candidates with tdrl_distance, which keeps its own), so no call finds
// its members in use.
struct tdrl_scratch {
  std::vector<int> parked;  // apply: the genes of the group that goes second
  // unapply: genes per block, and the place of every block in the order before and in its mirror
  std::vector<unsigned> block_sizes, block_places, mirror_places;
  gene_order before, mirror_before;  // unapply: the two candidates for the order before
  // renamed_simplified: block number of every quotient element; of every gene, for a TDRL
  // that becomes a transposition (a TDRL keeps its own); the front and back group
  std::vector<int> element_blocks, gene_blocks;
  std::vector<int> groups[2];
};
thread_local tdrl_scratch scratch;

// Block number of a gene, 0 for genes the table does not know.
int block_of(const std::vector<int>& orgord, int gene) {
  const size_t a = static_cast<size_t>(std::abs(gene));
  return a < orgord.size() ? orgord[a] : 0;
}

}  // namespace

tdrl::tdrl(const std::vector<bool>& keep, const gene_order& g) { _init(keep, g); }

tdrl::tdrl(const std::vector<unsigned char>& keep, const gene_order& g) { _init(keep, g); }

template <class Keep>
void tdrl::_init(const Keep& keep, const gene_order& g) {
  for (auto& v : _t) v.clear();
  _orgord.assign(static_cast<size_t>(g.size()) + 1, 0);

  int s = 0, e = 0;
  tdrl_normal_range(keep, s, e);
  real_tdrl = is_tdrl(keep, static_cast<unsigned>(s), static_cast<unsigned>(e));
  // only positions of g can belong to the range
  e = std::min(e, static_cast<int>(g.size()));

  size_t fronts = 0;
  for (int i = s; i < e; ++i) fronts += keep[static_cast<size_t>(i)] ? 1 : 0;
  if (s < e) {
    _t[0].reserve(fronts);
    _t[1].reserve(static_cast<size_t>(e - s) - fronts);
  }

  int blockidx = 0;
  bool prev = false;
  for (int i = s; i < e; ++i) {
    const int gene = std::abs(g[static_cast<unsigned>(i)]);
    const bool k = keep[static_cast<size_t>(i)];
    _t[k ? 0 : 1].push_back(gene);
    if (i == s || k != prev) ++blockidx;
    prev = k;
    if (static_cast<size_t>(gene) >= _orgord.size()) _orgord.resize(static_cast<size_t>(gene) + 1, 0);
    _orgord[static_cast<size_t>(gene)] = blockidx;
  }
  for (auto& v : _t) sort_unique_genes(v);
  _nmap = g.gene_names();
}

void tdrl::apply(gene_order& g) const {
  const size_t members = _t[0].size() + _t[1].size();
  if (members == 0) return;

  // the genes of the operation are exactly those with a block number; blocks alternate
  // between the back group (odd, block 1 starts the range) and the front group (even)
  std::vector<int>& c = g.genes();
  const int* blocks = _orgord.data();
  const size_t known = _orgord.size();
  auto block = [&](int gene) -> int {
    const size_t a = static_cast<size_t>(gene < 0 ? -gene : gene);
    return a < known ? blocks[a] : 0;
  };
  const size_t n = c.size();
  size_t first = 0;
  while (first < n && block(c[first]) == 0) ++first;
  // they must all be present and form one contiguous stretch
  size_t last = first + members;
  bool stretch = last <= n;
  for (size_t i = first; stretch && i < last; ++i) stretch = block(c[i]) != 0;
  for (size_t i = last; stretch && i < n; ++i) stretch = block(c[i]) == 0;
  if (!stretch) {
    std::set<int> all(_t[0].begin(), _t[0].end());
    all.insert(_t[1].begin(), _t[1].end());
    throw no_interval_error(g, all);
  }

  // a stretch that starts with block 1 is in the order the operation was built on and the
  // front group goes first; otherwise the groups change their roles
  const int front_parity = block(c[first]) == 1 ? 0 : 1;

  // only the stretch changes: its second group is parked aside while the first moves up
  // (every gene is written to both places, and only its own place moves on)
  std::vector<int>& second = scratch.parked;
  second.resize(members);
  int* const sec = second.data();
  int* const cp = c.data();
  size_t w = first, parked = 0;
  for (size_t i = first; i < last; ++i) {
    const int x = cp[i];
    const size_t stays = (block(x) & 1) == front_parity ? 1 : 0;
    cp[w] = x;
    sec[parked] = x;
    w += stays;
    parked += stays ^ 1;
  }
  std::copy(sec, sec + parked, cp + w);
}

operation_ptr tdrl::clone() const { return std::make_unique<tdrl>(*this); }

void tdrl::unapply(gene_order& g) const {
  int maxidx = 0;
  for (int b : _orgord) maxidx = std::max(maxidx, b);

  const unsigned n = g.size();
  unsigned i = 0;
  while (i < n && block_of(_orgord, g[i]) == 0) ++i;
  const unsigned first = i;
  // genes per block in the stretch; block b goes to place b of the order before (blocks in
  // ascending order) and to place maxidx + 1 - b of its mirror candidate
  std::vector<unsigned>& count = scratch.block_sizes;
  count.assign(static_cast<size_t>(maxidx) + 2, 0);
  for (; i < n; ++i) {
    const int b = block_of(_orgord, g[i]);
    if (b == 0) break;
    ++count[static_cast<size_t>(b)];
  }
  const unsigned last = i;
  for (; i < n; ++i) {
    const int b = block_of(_orgord, g[i]);
    if (b != 0) {
      failure_message m;
      m.err() << "internal error: tdrl::deapply " << b << " != 0 " << '\n';
      m.err() << g << '\n';
      m.err() << "tdrl::deapply " << *this;
      m.err() << "tdrl::deapply orgord ";
      for (int x : _orgord) m.out() << x << " ";
      m.out() << '\n';
      m.raise();
    }
  }

  std::vector<unsigned>& at = scratch.block_places;
  std::vector<unsigned>& at_inv = scratch.mirror_places;
  at.assign(static_cast<size_t>(maxidx) + 2, 0);
  at_inv.assign(static_cast<size_t>(maxidx) + 2, 0);
  unsigned pos = first;
  for (int b = 1; b <= maxidx; ++b) {
    at[static_cast<size_t>(b)] = pos;
    pos += count[static_cast<size_t>(b)];
  }
  pos = first;
  for (int b = maxidx; b >= 1; --b) {
    at_inv[static_cast<size_t>(b)] = pos;
    pos += count[static_cast<size_t>(b)];
  }
  gene_order& oldg = scratch.before;
  gene_order& oldginv = scratch.mirror_before;
  oldg.set_gene_names(g.gene_names());
  oldginv.set_gene_names(g.gene_names());
  oldg.genes().assign(g.genes().begin(), g.genes().end());
  oldginv.genes().assign(g.genes().begin(), g.genes().end());
  for (unsigned k = first; k < last; ++k) {
    const size_t b = static_cast<size_t>(block_of(_orgord, g[k]));
    oldg[at[b]++] = g[k];
    oldginv[at_inv[b]++] = g[k];
  }

  // the candidate one TDRL away from g is the gene order before the operation; for a
  // two-block operation the other candidate is g itself (distance 0) and does not count
  const unsigned d = tdrl_distance(oldg, g);
  const unsigned invd = tdrl_distance(oldginv, g);
  if (d != 1 && invd != 1) {
    failure_message m;
    m.out() << "internal error: tdrl::deapply: could not reconstruct tdrl with distance 1" << '\n';
    m.out() << *this;
    m.raise();
  }
  if (d == 1 && invd == 1) {
    raise_failure("internal error: tdrl::deapply equal distance");
  }
  g.genes().swap(d == 1 ? oldg.genes() : oldginv.genes());
}

void tdrl::basic_operations(operation_set& rset, int) const {
  if (rset.find(this) == rset.end()) rset.insert(clone());
}

void tdrl::basic_operations(operation_list& out, int) const { out.push_back(clone()); }

bool tdrl::operator<(const operation* other) const {
  if (type() != other->type()) return type() < other->type();
  return _t < static_cast<const tdrl*>(other)->_t;
}

std::ostream& tdrl::output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const {
  return write_appended_text(out, *this, l, d, pquot);
}

void tdrl::append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const {
  if (d == 0) text.append(l, '\t');
  text += type_name(d);
  if (d <= 1) {
    text += pquot;
    text += '(';
    for (const auto& s : _t) {
      append_gene_text(text, s, _nmap);
      text += ',';
    }
    text += pquot;
    text += ')';
    if (d == 0) text += '\n';
  }
}

void tdrl::rename(const rename_map& mapping, name_table* nmap, unsigned mx) {
  for (auto& s : _t) {
    size_t cnt = 0;
    bool single = true;
    for (int x : s) {
      const size_t images = mapping[static_cast<size_t>(x)].size();
      cnt += images;
      single = single && images == 1;
    }
    if (single) {
      // every gene has exactly one image (the common case): rename in place
      for (int& x : s) x = std::abs(mapping[static_cast<size_t>(x)].front());
      sort_unique_genes(s);
      continue;
    }
    std::vector<int> genes;
    genes.reserve(cnt);
    for (int x : s)
      for (int y : mapping[static_cast<size_t>(x)]) genes.push_back(std::abs(y));
    sort_unique_genes(genes);
    s.swap(genes);
  }

  std::vector<int> orgord(static_cast<size_t>(mx) + 1, 0);
  for (size_t x = 0; x < _orgord.size() && x < mapping.size(); ++x) {
    if (_orgord[x] == 0) continue;
    for (int gene : mapping[x]) {
      const size_t a = static_cast<size_t>(std::abs(gene));
      if (a >= orgord.size()) orgord.resize(a + 1, 0);
      orgord[a] = _orgord[x];
    }
  }
  _orgord.swap(orgord);
  _nmap = nmap;
}

operation_ptr tdrl::simplify() const {
  if (_t[0].empty() && _t[1].empty()) return std::make_unique<empty_scenario>();
  if (!real_tdrl) {
    return std::make_unique<transposition>(_t[0], _t[1], _nmap);
  }
  return clone();
}

operation_ptr tdrl::simplified(std::unique_ptr<tdrl> t) {
  if (t->real_tdrl && !(t->_t[0].empty() && t->_t[1].empty())) return t;
  return t->simplify();
}

namespace {

// n bytes of a keep vector, with the size() and operator[] the range functions take.
struct keep_span {
  const unsigned char* data;
  std::size_t n;
  std::size_t size() const { return n; }
  unsigned char operator[](std::size_t i) const { return data[i]; }
};

}  // namespace

operation_ptr tdrl::renamed_simplified(const unsigned char* keep, const int* genes, unsigned n,
                                       const int* element_of, name_table* nmap, unsigned mx) {
  const keep_span k{keep, n};
  int s = 0, e = 0;
  tdrl_normal_range(k, s, e);
  const bool real = is_tdrl(k, static_cast<unsigned>(s), static_cast<unsigned>(e));
  e = std::min(e, static_cast<int>(n));
  if (s >= e) return std::make_unique<empty_scenario>();

  // block number of every element; blocks alternate from the back group (block 1 starts
  // the range with a lost first copy); 0 for elements outside the range and for element 0
  std::vector<int>& block = scratch.element_blocks;
  block.assign(static_cast<size_t>(n) + 1, 0);
  int blockidx = 1;
  int prev = keep[s] != 0 ? 1 : 0;
  for (int i = s; i < e; ++i) {
    const int kp = keep[i] != 0 ? 1 : 0;
    blockidx += kp ^ prev;
    prev = kp;
    block[static_cast<size_t>(std::abs(genes[i]))] = blockidx;
  }
  // every gene's block is its element's; the images are disjoint, so each group is read off
  // ascending, without a branch per gene
  // the block numbers go to the TDRL; a TDRL that only exchanges two blocks becomes a
  // transposition and needs none
  std::unique_ptr<tdrl> t;
  if (real) t.reset(new tdrl());
  std::vector<int>& orgord = real ? t->_orgord : scratch.gene_blocks;
  orgord.resize(static_cast<size_t>(mx) + 1);
  std::vector<int>* const groups = scratch.groups;
  groups[0].resize(static_cast<size_t>(mx) + 2);
  groups[1].resize(static_cast<size_t>(mx) + 2);
  int* const fronts = groups[0].data();
  int* const backs = groups[1].data();
  size_t nf = 0, nb = 0;
  const int* blocks = block.data();
  int* ord = orgord.data();
  for (size_t a = 0; a <= mx; ++a) {
    const int b = blocks[element_of[a]];
    ord[a] = b;
    // stored in both groups; only the group of a numbered gene moves on (even blocks are the
    // front group, odd ones the back group)
    const size_t odd = static_cast<size_t>(b & 1);
    const size_t even = static_cast<size_t>(b != 0) & (odd ^ 1);
    fronts[nf] = static_cast<int>(a);
    backs[nb] = static_cast<int>(a);
    nf += even;
    nb += odd;
  }
  gene_set front(fronts, fronts + nf);
  gene_set back(backs, backs + nb);
  if (!real) return std::make_unique<transposition>(std::move(front), std::move(back), nmap);
  t->_t[0] = std::move(front);
  t->_t[1] = std::move(back);
  t->_nmap = nmap;
  t->real_tdrl = true;
  return t;
}

std::string tdrl::type_name(unsigned) const { return "tdrl"; }
