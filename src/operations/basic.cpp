/*
 * Implements the basic rearrangement operations on a gene order. An operation keeps the absolute
 * numbers of the genes it affects rather than their positions, so positions given to a constructor
 * are turned into gene sets at once. Applying an inversion, a transposition or an inverse
 * transposition a second time undoes it, while an indel undoes itself by swapping insertion and
 * deletion. Operations are ordered by type first and by their genes second, and add_clone relies
 * on this order to keep a set free of equivalents. Text output goes through append_text and the
 * shared append_basic, so the types differ there only in their name and gene list.
 */
#include "operations/basic.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <iostream>
#include <string>

#include "operations/scenarios.h"
#include "support/failure.h"

namespace {

// Ends the process after a construction failure; `parts` are written in order.
template <typename... Parts>
[[noreturn]] void construction_failure(const Parts&... parts) {
  failure_message m;
  (m.err() << ... << parts) << '\n';
  // The function is declared noreturn, so this call must not come back; the constructors rely on
  // that and go on without a return after a failed check.
  m.raise();
}

// Absolute gene numbers at positions from..to (inclusive) of g.
gene_set abs_genes(const gene_order& g, int from, int to) {
  gene_set s;
  // An empty stretch (to < from) is allowed and gives an empty set. The test keeps a negative
  // length from being cast to a huge size_t.
  if (to >= from) s.reserve(static_cast<size_t>(to - from) + 1);
  for (int p = from; p <= to; ++p) s.push_back(std::abs(g[static_cast<unsigned>(p)]));
  // The result is in numeric order, not in the order of the positions, and signs are gone:
  // positions holding 5 -2 3 give 2 3 5. Comparison and set_union need this form.
  sort_unique_genes(s);
  return s;
}

// A std::set iterates in ascending order without duplicates, so the copy already has the form
// abs_genes reaches by sorting.
gene_set to_genes(const std::set<int>& s) { return gene_set(s.begin(), s.end()); }

// Adds a clone of `op` to `rset` unless an equivalent operation is already there.
void add_clone(const operation& op, operation_set& rset) {
  // one search: the first element not less than op is either equivalent or op's successor
  auto it = rset.lower_bound(&op);
  // The search has ruled out a smaller element, so one comparison the other way settles
  // equivalence. The clone is made only when it will be stored, and the iterator serves as the
  // insertion hint.
  if (it == rset.end() || op < it->get()) rset.emplace_hint(it, op.clone());
}

// The shared text form of the basic operations; `append_genes` appends the gene sets to the text.
template <typename Genes>
void append_basic(std::string& text, unsigned l, unsigned d, const std::string& pquot, const std::string& name,
                  Genes append_genes) {
  // The level d selects the form: 0 gives an indented line with the long name, 1 the short name
  // with the genes, and 2 or more the name alone. pquot goes before both parentheses: an inversion
  // at d = 1 with a backslash as pquot reads I\(...\).
  if (d == 0) text.append(l, '\t');
  text += name;
  if (d <= 1) {
    text += pquot;
    text += '(';
    append_genes(text);
    text += pquot;
    text += ')';
  }
  if (d == 0) text += '\n';
}

// Each set appended gene by gene, followed by a ",".
template <typename Sets>
void append_set_list(std::string& text, const Sets& sets, const name_table* nmap) {
  for (const auto& s : sets) {
    append_gene_text(text, s, nmap);
    // The comma also follows the last set, so two sets A and B read "A,B,".
    text += ',';
  }
}

gene_set set_union(const gene_set& a, const gene_set& b) {
  gene_set u;
  u.reserve(a.size() + b.size());
  // Both inputs must be ascending. Genes in both sets appear once, so the reserved sum is an upper
  // bound.
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(u));
  return u;
}

}  // namespace

// ---------------------------------------------------------------- inversion

inversion::inversion(int i, int j, const gene_order& g) {
  if (i < 0 || j < 0) construction_failure("cannot construct inversion with negative indicees: ", i, ",", j);
  if (j < i) construction_failure("cannot construct inversion with end index ", j, " < start index ", i);
  // Checking j alone is enough, because 0 <= i <= j holds by now. The earlier test for negative
  // values also makes this cast harmless.
  if (static_cast<unsigned>(j) >= g.size()) {
    construction_failure("cannot construct inversion exeeding the genome boundaries (", g.size(), "): ", i, ",", j);
  }
  r = abs_genes(g, i, j);
  _nmap = g.gene_names();
}

inversion::inversion(const std::set<int>& rset, name_table* nm) : _nmap(nm), r(to_genes(rset)) {}

// The genes are kept as passed, without sorting, so the caller supplies them ascending and unique.
inversion::inversion(gene_set genes, name_table* nm) : _nmap(nm), r(std::move(genes)) {}

void inversion::apply(gene_order& g) const { reverse(g, r); }

operation_ptr inversion::clone() const { return std::make_unique<inversion>(*this); }

// Reversing the same genes again restores both their order and their signs, so undoing is the same
// call as applying.
void inversion::unapply(gene_order& g) const { reverse(g, r); }

void inversion::basic_operations(operation_set& rset, int) const { add_clone(*this, rset); }

void inversion::basic_operations(operation_list& out, int) const { out.push_back(clone()); }

bool inversion::operator<(const operation* other) const {
  // Different types are ordered by their type code. Past this line the types are equal, which is
  // what makes the static_cast below valid.
  if (other->type() != INVERSION) return INVERSION < other->type();
  return genes_less(r, static_cast<const inversion*>(other)->r);
}

std::ostream& inversion::output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const {
  return write_appended_text(out, *this, l, d, pquot);
}

void inversion::append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const {
  append_basic(text, l, d, pquot, type_name(d), [&](std::string& t) { append_gene_text(t, r, _nmap); });
}

void inversion::rename(const rename_map& mapping, name_table* nmap, unsigned) {
  r = rename_set(r, mapping);
  _nmap = nmap;
}

std::string inversion::type_name(unsigned d) const { return d == 0 ? "inversion" : "I"; }

// ---------------------------------------------------------------- transposition

transposition::transposition(int i, int j, int k, const gene_order& g) {
  if (i < 0 || j < 0 || k < 0) {
    construction_failure("cannot construct transposition with negative indices: ", i, ",", j, ",", k);
  }
  if (j < i || k < j) construction_failure("cannot construct transposition with unsorted indices: ", i, ",", j, ",", k);
  // k is one past the second block, so k == g.size() is valid and lets that block reach the last
  // position. Equal indices pass as well and give an empty block.
  if (static_cast<unsigned>(k) > g.size()) {
    construction_failure("cannot construct transposition exceeding the genome boundaries: (", g.size(), "): ", i, ",",
                         j, ",", k);
  }
  // With i = 1, j = 3, k = 4 the blocks are positions 1..2 and position 3.
  _set_blocks(abs_genes(g, i, j - 1), abs_genes(g, j, k - 1));
  _nmap = g.gene_names();
}

transposition::transposition(const std::vector<std::set<int>>& tra, name_table* nm) : _nmap(nm) {
  if (tra.size() != 2) construction_failure("internal error: transp::transp() called with ", tra.size(), " sets");
  _set_blocks(to_genes(tra[0]), to_genes(tra[1]));
}

transposition::transposition(const gene_set& a, const gene_set& b, name_table* nm) : _nmap(nm) { _set_blocks(a, b); }

transposition::transposition(gene_set&& a, gene_set&& b, name_table* nm) : _nmap(nm) {
  _set_blocks(std::move(a), std::move(b));
}

void transposition::_set_blocks(gene_set a, gene_set b) {
  // the two blocks as a set holds them: ascending, one of two equal blocks
  t.clear();
  t.reserve(2);
  // The pair is unordered, so a fixed order makes the transpositions (A,B) and (B,A) compare as
  // equal.
  if (b < a) std::swap(a, b);
  // Equality has to be taken before a is moved into t, because a no longer holds its genes
  // afterwards.
  const bool equal = a == b;
  t.push_back(std::move(a));
  if (!equal) t.push_back(std::move(b));
}

void transposition::apply(gene_order& g) const { transpose_ordered_blocks(g, t); }

operation_ptr transposition::clone() const { return std::make_unique<transposition>(*this); }

// Exchanging the same two blocks again puts them back. Since the pair has no direction, nothing
// needs to be swapped first.
void transposition::unapply(gene_order& g) const { transpose_ordered_blocks(g, t); }

void transposition::basic_operations(operation_set& rset, int) const { add_clone(*this, rset); }

void transposition::basic_operations(operation_list& out, int) const { out.push_back(clone()); }

operation_ptr transposition::make_alternatives() {
  // a degenerate transposition (a single, empty block) has no other reading
  if (t.size() < 2) return std::make_unique<empty_scenario>();
  const gene_set& a = t[0];
  const gene_set& b = t[1];

  auto alt = std::make_unique<alternative>();

  // Inverting both blocks and their union exchanges them. With a = {1,2} and b = {3}, 1 2 3
  // becomes -2 -1 3, then -2 -1 -3, then 3 1 2.
  auto three_inversions = std::make_unique<unordered>();
  three_inversions->insert(std::make_unique<inversion>(a, _nmap));
  three_inversions->insert(std::make_unique<inversion>(b, _nmap));
  three_inversions->insert(std::make_unique<inversion>(set_union(a, b), _nmap));
  alt->insert(std::move(three_inversions));

  // The inverse transposition leaves a inverted behind b, and a further inversion of a turns it
  // back: 1 2 3 becomes 3 -2 -1, then 3 1 2.
  auto invert_a = std::make_unique<unordered>();
  invert_a->insert(std::make_unique<inverse_transposition>(a, b, _nmap));
  invert_a->insert(std::make_unique<inversion>(a, _nmap));
  alt->insert(std::move(invert_a));

  // The mirrored reading, with b as the inverted block: 1 2 3 becomes -3 1 2, then 3 1 2.
  auto invert_b = std::make_unique<unordered>();
  invert_b->insert(std::make_unique<inverse_transposition>(b, a, _nmap));
  invert_b->insert(std::make_unique<inversion>(b, _nmap));
  alt->insert(std::move(invert_b));

  alt->insert(clone());
  return alt;
}

bool transposition::operator<(const operation* other) const {
  if (other->type() != TRANSPOSITION) return TRANSPOSITION < other->type();
  return genes_less(t, static_cast<const transposition*>(other)->t);
}

std::ostream& transposition::output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const {
  return write_appended_text(out, *this, l, d, pquot);
}

void transposition::append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const {
  append_basic(text, l, d, pquot, type_name(d), [&](std::string& s) { append_set_list(s, t, _nmap); });
}

void transposition::rename(const rename_map& mapping, name_table* nmap, unsigned) {
  if (t.size() == 2) {
    // New numbers can reverse the order of the blocks: if 1 becomes 9 and 2 becomes 4, {1},{2}
    // must be stored as {4},{9}. Both renamed sets exist before _set_blocks clears t.
    _set_blocks(rename_set(t[0], mapping), rename_set(t[1], mapping));
  } else {
    for (auto& s : t) s = rename_set(s, mapping);
  }
  _nmap = nmap;
}

std::string transposition::type_name(unsigned d) const { return d == 0 ? "transposition" : "T"; }

// ---------------------------------------------------------------- inverse transposition

inverse_transposition::inverse_transposition(int i, int j, int k, const gene_order& g) {
  if (i < 0 || j < 0 || k < 0) {
    construction_failure("cannot construct inverse transposition with negative indices: ", i, ",", j, ",", k);
  }
  // k must lie outside i..j, since it marks the far end of the other block on either side.
  if (j < i || (i <= k && k <= j)) {
    construction_failure("cannot construct inverse transposition with unsorted indices: ", i, ",", j);
  }
  if (static_cast<unsigned>(k) > g.size() || static_cast<unsigned>(j) >= g.size()) {
    construction_failure("cannot construct inverse transposition exeeding the genome boundaries: (", g.size(),
                         "): ", i, ",", j, ",", k);
  }
  rt.reserve(2);
  rt.push_back(abs_genes(g, i, j));
  // To the right k is exclusive, to the left inclusive. For i = 2, j = 3, k = 6 takes positions
  // 4..5 and k = 0 takes 0..1; k = 4 gives an empty block.
  rt.push_back(k > j ? abs_genes(g, j + 1, k - 1) : abs_genes(g, k, i - 1));
  _nmap = g.gene_names();
}

inverse_transposition::inverse_transposition(int i, int j, int k, int l, const gene_order& g) {
  if (i < 0 || j < 0 || k < 0 || l < 0) {
    construction_failure("cannot construct inverse transposition with negative indices: ", i, ",", j, ",", k, ",", l);
  }
  if (i > j || k > l) {
    construction_failure("cannot construct inverse transposition with unsorted indices: ", i, ",", j, ",", k, ",", l);
  }
  if (static_cast<unsigned>(l) >= g.size() || static_cast<unsigned>(j) >= g.size()) {
    construction_failure("cannot construct inverse transposition exeeding the genome boundaries: (", g.size(),
                         "): ", i, ",", j, ",", k, ",", l);
  }
  rt.reserve(2);
  // The inverted block comes first and the blocks are never sorted, unlike those of a
  // transposition, because their index tells their roles apart.
  rt.push_back(abs_genes(g, i, j));
  rt.push_back(abs_genes(g, k, l));
  _nmap = g.gene_names();
}

inverse_transposition::inverse_transposition(const std::set<int>& rtra, const std::set<int>& tra, name_table* nm)
    : _nmap(nm), rt{to_genes(rtra), to_genes(tra)} {}

inverse_transposition::inverse_transposition(gene_set rtra, gene_set tra, name_table* nm) : _nmap(nm) {
  rt.reserve(2);
  rt.push_back(std::move(rtra));
  rt.push_back(std::move(tra));
}

void inverse_transposition::apply(gene_order& g) const {
  reverse(g, rt[0]);
  transpose(g, rt);
}

operation_ptr inverse_transposition::clone() const { return std::make_unique<inverse_transposition>(*this); }

// The operation is its own inverse. With A = {1,2} and B = {3}, 1 2 3 becomes 3 -2 -1; applied
// again, inverting A gives 3 1 2 and the exchange gives 1 2 3.
void inverse_transposition::unapply(gene_order& g) const { apply(g); }

void inverse_transposition::basic_operations(operation_set& rset, int) const { add_clone(*this, rset); }

void inverse_transposition::basic_operations(operation_list& out, int) const { out.push_back(clone()); }

operation_ptr inverse_transposition::make_alternatives() {
  const gene_set& a = rt[0];
  const gene_set& b = rt[1];

  auto alt = std::make_unique<alternative>();

  auto transp_then_invert = std::make_unique<unordered>();
  transp_then_invert->insert(std::make_unique<transposition>(rt[0], rt[1], _nmap));
  transp_then_invert->insert(std::make_unique<inversion>(a, _nmap));
  alt->insert(std::move(transp_then_invert));

  // Inverting the union exchanges the blocks but leaves both inverted, and the second inversion
  // turns B back: 1 2 3 becomes -3 -2 -1, then 3 -2 -1.
  auto two_inversions = std::make_unique<unordered>();
  two_inversions->insert(std::make_unique<inversion>(set_union(a, b), _nmap));
  two_inversions->insert(std::make_unique<inversion>(b, _nmap));
  alt->insert(std::move(two_inversions));

  alt->insert(clone());
  return alt;
}

bool inverse_transposition::operator<(const operation* other) const {
  if (other->type() != INVERSE_TRANSPOSITION) return INVERSE_TRANSPOSITION < other->type();
  return genes_less(rt, static_cast<const inverse_transposition*>(other)->rt);
}

std::ostream& inverse_transposition::output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const {
  return write_appended_text(out, *this, l, d, pquot);
}

void inverse_transposition::append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const {
  append_basic(text, l, d, pquot, type_name(d), [&](std::string& s) { append_set_list(s, rt, _nmap); });
}

void inverse_transposition::rename(const rename_map& mapping, name_table* nmap, unsigned) {
  std::vector<gene_set> nrt;
  nrt.reserve(rt.size());
  for (const auto& s : rt) nrt.push_back(rename_set(s, mapping));
  rt = std::move(nrt);
  _nmap = nmap;
}

std::string inverse_transposition::type_name(unsigned d) const { return d == 0 ? "inverse transposition" : "iT"; }

// ---------------------------------------------------------------- insertion / deletion

indel::indel(int e, bool del, const gene_order& g) : _nmap(g.gene_names()), _del(del), _d(3) {
  const int gene = std::abs(e);
  // part is 0 before the gene, 1 on it and 2 after it, hence the two increments around the
  // insertion. For g = 4 -2 5 and e = 2 the sets become {4}, {2}, {5}, and _inv is true.
  size_t part = 0;
  for (unsigned p = 0; p < g.size(); ++p) {
    const int x = g[p];
    const bool is_gene = std::abs(x) == gene;
    if (is_gene) ++part;
    // a repeated gene (outside the precondition) keeps everything after it in the right frame
    const size_t at = part < 2 ? part : 2;
    _d[at].insert(std::abs(x));
    if (part == 1) _inv = x < 0;
    if (is_gene) ++part;
  }
}

indel::indel(const std::vector<int>& run, bool del, const gene_order& g)
    : _nmap(g.gene_names()), _del(del), _d(3), _run(run) {
  std::set<int> in;
  for (int x : run) in.insert(std::abs(x));
  // where the run starts and whether it wraps: its first gene's position
  const unsigned n = g.size();
  unsigned start = 0;
  while (start < n && std::abs(g[start]) != std::abs(run.front())) ++start;
  // The run must not be empty, as its first gene locates it. With n = 5, a run of 3 starting at
  // position 3 wraps: _wrap = 2 genes stand at the end and one at the front.
  if (start + run.size() > n) _wrap = n - start;
  for (unsigned p = 0; p < n; ++p) {
    const int a = std::abs(g[p]);
    if (in.count(a) != 0) continue;
    // a wrapping run: the genes between its two parts come before it
    _d[_wrap > 0 || p < start ? 0 : 2].insert(a);
  }
  _d[1] = std::move(in);
}

std::vector<int> indel::run_genes() const {
  if (!_run.empty()) return _run;
  std::vector<int> genes(_d[1].begin(), _d[1].end());
  // The set is ascending, so an inverted gene set is read backwards with its signs flipped: {4,5}
  // gives -5 -4.
  if (_inv) {
    std::reverse(genes.begin(), genes.end());
    for (int& x : genes) x = -x;
  }
  return genes;
}

void indel::insert_run(gene_order& g) const {
  auto& c = g.genes();
  if (_wrap > 0) {
    // The first _wrap genes go to the end and the rest to the front. For the run 1 2 3 with _wrap
    // = 2, the order 7 8 becomes 7 8 1 2, then 3 7 8 1 2.
    c.insert(c.end(), _run.begin(), _run.begin() + static_cast<std::ptrdiff_t>(_wrap));
    c.insert(c.begin(), _run.begin() + static_cast<std::ptrdiff_t>(_wrap), _run.end());
    return;
  }
  // Without a wrap, the left frame holds the genes standing before the run, so its size is the
  // insertion position. The minimum keeps that position inside a shorter order.
  const std::size_t at = std::min(_d[0].size(), c.size());
  c.insert(c.begin() + static_cast<std::ptrdiff_t>(at), _run.begin(), _run.end());
}

namespace {

// Removes the genes of `genes` from g wherever they stand.
void erase_genes(gene_order& g, const std::set<int>& genes) {
  auto& c = g.genes();
  c.erase(std::remove_if(c.begin(), c.end(), [&](int x) { return genes.count(std::abs(x)) != 0; }), c.end());
}

}  // namespace

void indel::apply(gene_order& g) const {
  // An empty _run marks a single gene, which is placed by its frames and _inv; a run carries its
  // own order and signs.
  if (_run.empty()) {
    insertdelete(g, _d, _del, _inv);
  } else if (_del) {
    erase_genes(g, _d[1]);
  } else {
    insert_run(g);
  }
}

operation_ptr indel::clone() const { return std::make_unique<indel>(*this); }

void indel::unapply(gene_order& g) const {
  if (_run.empty()) {
    // Undoing a deletion is an insertion and the reverse, so the flag is negated here and the two
    // run branches change places compared with apply.
    insertdelete(g, _d, !_del, _inv);
  } else if (_del) {
    insert_run(g);
  } else {
    erase_genes(g, _d[1]);
  }
}

void indel::basic_operations(operation_set& rset, int) const { add_clone(*this, rset); }

void indel::basic_operations(operation_list& out, int) const { out.push_back(clone()); }

bool indel::operator<(const operation* other) const {
  if (other->type() != INDEL) return INDEL < other->type();
  // Only the affected genes count. Frames, signs and the direction take no part, so two indels on
  // the same genes are equivalent in an operation_set.
  return _d[1] < static_cast<const indel*>(other)->_d[1];
}

std::ostream& indel::output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const {
  return write_appended_text(out, *this, l, d, pquot);
}

void indel::append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const {
  if (_run.empty()) {
    append_basic(text, l, d, pquot, type_name(d), [&](std::string& s) { append_set_list(s, _d, _nmap); });
    return;
  }
  // a run: its genes in their order between the frames
  append_basic(text, l, d, pquot, type_name(d), [&](std::string& s) {
    append_gene_text(s, _d[0], _nmap);
    s += ',';
    append_gene_text(s, _run, _nmap);
    s += ',';
    append_gene_text(s, _d[2], _nmap);
    s += ',';
  });
}

void indel::rename(const rename_map& mapping, name_table* nmap, unsigned) {
  std::vector<std::set<int>> nd;
  nd.reserve(_d.size());
  // The frames are renamed too, because insert_run derives its position from the size of the left
  // one.
  for (const auto& s : _d) nd.push_back(rename_set(s, mapping));
  _d = std::move(nd);
  std::vector<int> run;
  for (int x : _run)
    for (int y : mapping[static_cast<std::size_t>(std::abs(x))]) run.push_back(x < 0 ? -y : y);
  _run = std::move(run);
  _nmap = nmap;
}

std::string indel::type_name(unsigned d) const {
  if (d == 0) return _del ? "inDel" : "Indel";
  return _del ? "iD" : "Id";
}
