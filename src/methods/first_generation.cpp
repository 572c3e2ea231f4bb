#include "methods/first_generation.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "intervals/strong_intervals.h"
#include "methods/breakpoint_scenario.h"
#include "operations/basic.h"
#include "operations/tdrl.h"
#include "support/failure.h"

namespace {

// Appends the TDRLs of the keep vectors to sc, each built on q and applied to it at once.
void append_tdrls(ordered& sc, const tdrl_scenario& keeps, gene_order& q) {
  for (const keep_vector& keep : keeps) {
    auto t = std::make_unique<tdrl>(keep, q);
    t->apply(q);
    sc.push_back(std::move(t));
  }
}

// Appends the inversions of the position pairs to sc, each built on q and applied to it at once.
void append_revs(ordered& sc, const std::vector<std::pair<int, int>>& revs, gene_order& q) {
  for (const auto& [a, b] : revs) {
    auto r = std::make_unique<inversion>(a, b, q);
    r->apply(q);
    sc.push_back(std::move(r));
  }
}

// Puts the saved entries back into a name table, at the latest when it goes out of scope.
struct name_table_restore {
  name_table* nm;
  const name_table& saved;
  bool done = false;
  void now() {
    if (!done && nm != nullptr) {
      for (size_t k = 0; k < saved.size(); ++k) (*nm)[k] = saved[k];
    }
    done = true;
  }
  ~name_table_restore() { now(); }
};

// Estimated heap bytes of a scenario of quotient operations once its elements are renamed to
// genes: element x stands for genes[x] genes; n is the size of the gene order, s the number
// of genes of the node.
size_t scenario_bytes(const operation& r, const std::vector<size_t>& genes, size_t n, size_t s) {
  constexpr size_t object = 128, set_node = 48;
  auto genes_of = [&](const auto& xs) {
    size_t c = 0;
    for (int x : xs) c += static_cast<size_t>(std::abs(x)) < genes.size() ? genes[static_cast<size_t>(std::abs(x))] : 1;
    return c;
  };
  switch (r.type()) {
    case INVERSION:
      return object + set_node * genes_of(static_cast<const inversion&>(r).genes());
    case TRANSPOSITION: {
      size_t b = object;
      for (const auto& blk : static_cast<const transposition&>(r).blocks()) b += set_node * (genes_of(blk) + 1);
      return b;
    }
    case TDRL:
      return object + heap_bytes(4 * (n + 1)) + 2 * heap_bytes(4 * s);
    case ORDERED: {
      size_t b = object;
      for (const operation_ptr& m : static_cast<const ordered&>(r).members()) b += scenario_bytes(*m, genes, n, s);
      return b;
    }
    case UNORDERED:
    case ALTERNATIVE: {
      size_t b = object;
      for (const operation_ptr& m : static_cast<const unordered&>(r).members())
        b += set_node + scenario_bytes(*m, genes, n, s);
      return b;
    }
    default:
      return object;
  }
}

// fixed output text: the function it names belongs to an earlier version
[[noreturn]] void not_reached() { raise_failure("add_quot_rrrmt(): target quotient permutation not reached"); }

// The TDRL of a keep vector of bytes (of q's length) applied to q: the kept genes move to the
// front, the others follow, each group in its order; `moved` is scratch.
void apply_keep_bytes(gene_order& q, const unsigned char* keep, std::vector<int>& moved) {
  std::vector<int>& c = q.genes();
  moved.clear();
  size_t w = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    if (keep[i] != 0) {
      c[w++] = c[i];
    } else {
      moved.push_back(c[i]);
    }
  }
  std::copy(moved.begin(), moved.end(), c.begin() + static_cast<std::ptrdiff_t>(w));
}

// How the quotient elements of a prime node turn back into genes: element x stands for
// genes[x]; the renamed operations carry names and are sized for gene numbers up to mx.
struct node_genes_map {
  const rename_map& genes;
  const int* element_of;  // genes inverted: element_of[y] is the element holding gene y, 0 if none
  name_table* names;
  unsigned mx;
  std::vector<int>& moved;  // scratch of the TDRLs applied to the quotient
};

// The operations of one quotient scenario (the inversions revs, then the TDRLs keeps, each
// built on q as it changes) in the form that renaming the quotient operations by m and
// simplifying them gives, built directly on the genes; q ends at the order reached. Null
// when an operation does not fit q (the quotient operations then report the fault).
operation_ptr renamed_quotient_scenario(const std::vector<std::pair<int, int>>& revs, const unsigned char* keeps,
                                        size_t tdrls, gene_order& q, const node_genes_map& m) {
  const int n = static_cast<int>(q.size());
  operation_list ops;
  ops.reserve(revs.size() + tdrls);
  for (const auto& [a, b] : revs) {
    if (a < 0 || b < a || b >= n) return nullptr;
    gene_set genes;
    for (int p = a; p <= b; ++p)
      for (int y : m.genes[static_cast<size_t>(std::abs(q[static_cast<unsigned>(p)]))]) genes.push_back(std::abs(y));
    sort_unique_genes(genes);
    ops.push_back(std::make_unique<inversion>(std::move(genes), m.names));
    reverse(q, a, b);
  }
  for (size_t t = 0; t < tdrls; ++t) {
    const unsigned char* keep = keeps + t * q.size();
    ops.push_back(tdrl::renamed_simplified(keep, q.genes().data(), q.size(), m.element_of, m.names, m.mx));
    apply_keep_bytes(q, keep, m.moved);
  }
  if (ops.empty()) return std::make_unique<empty_scenario>();
  if (ops.size() == 1) return std::move(ops.front());
  auto sc = std::make_unique<ordered>();
  for (operation_ptr& o : ops) sc->push_back(std::move(o));
  return sc;
}

// Estimated heap bytes (as scenario_bytes counts them) of the quotient scenario of the
// inversions revs on start followed by ntdrls TDRLs, as a member of a set; q is scratch.
size_t quotient_scenario_bytes(const std::vector<std::pair<int, int>>& revs, size_t ntdrls, const gene_order& start,
                               const std::vector<size_t>& genes, size_t n, size_t s, gene_order& q) {
  q = start;
  constexpr size_t object = 128, set_node = 48;
  size_t b = set_node + object + ntdrls * (object + heap_bytes(4 * (n + 1)) + 2 * heap_bytes(4 * s));
  for (const auto& [x, y] : revs) {
    size_t c = 0;
    for (int p = x; p <= y; ++p) {
      const size_t e = static_cast<size_t>(std::abs(q[static_cast<unsigned>(p)]));
      c += e < genes.size() ? genes[e] : 1;
    }
    b += object + set_node * c;
    reverse(q, x, y);
  }
  return b;
}

}  // namespace

void add_quotient_scenarios(const tdrl_scenario& ts, gene_order q, const gene_order& tgt, alternative& alt) {
  auto sc = std::make_unique<ordered>();
  append_tdrls(*sc, ts, q);
  alt.insert(std::move(sc));
  if (q != tgt) not_reached();
}

void add_quotient_scenarios(const std::vector<tdrl_scenario>& ts,
                            const std::vector<std::vector<std::pair<int, int>>>& rs, const gene_order& q,
                            const gene_order& tgt, bool revfirst, alternative& alt) {
  // fixed output text: the function it names belongs to an earlier version
  if (ts.size() != rs.size()) raise_failure("internal error: add_quot_rrrmt unequal number of reversal tdrl scenarios");
  for (size_t i = 0; i < rs.size(); ++i) {
    auto sc = std::make_unique<ordered>();
    gene_order tmpq = q;
    const tdrl_scenario& keeps = ts[i];
    if (revfirst) {
      append_revs(*sc, rs[i], tmpq);
      append_tdrls(*sc, keeps, tmpq);
    } else {
      append_tdrls(*sc, keeps, tmpq);
      append_revs(*sc, rs[i], tmpq);
    }
    alt.insert(std::move(sc));
    if (tmpq != tgt) {
      failure_message m;
      m.err() << "add_quot_rrrmt(): target quotient permutation not reached" << '\n';  // fixed, as above
      m.err() << q << " -> " << tmpq << " != " << tgt << '\n';
      m.raise();
    }
  }
}

first_generation_scenario::first_generation_scenario(const gene_order& src, const gene_order& tgt, bool bps,
                                                     unsigned max_scenarios, bool expand_alternatives,
                                                     size_t search_bound) {
  first_generation_workspace ws;
  compute(src, tgt, bps, max_scenarios, expand_alternatives, search_bound, ws);
}

first_generation_scenario::first_generation_scenario(const gene_order& src, const gene_order& tgt, bool bps,
                                                     unsigned max_scenarios, bool expand_alternatives,
                                                     size_t search_bound, first_generation_workspace& ws) {
  compute(src, tgt, bps, max_scenarios, expand_alternatives, search_bound, ws);
}

void first_generation_scenario::compute(const gene_order& src, const gene_order& tgt, bool bps, unsigned max_scenarios,
                                        bool expand_alternatives, size_t search_bound, first_generation_workspace& ws) {
  if (src.size() < 2 || tgt.size() < 2) {
    failure_message m;
    m.err() << "internal error: orvane received a genome of size < 2" << '\n';
    m.err() << "  src: " << src << '\n';
    m.err() << "  tgt: " << tgt << '\n';
    m.raise();
  }

  gene_order& srcp = ws.src;
  gene_order& tgtp = ws.tgt;
  indel_lists indels;
  rename_map& rnm = ws.renumbering;
  name_table& orgnmap = ws.saved_names;
  // the renumbering writes into the shared name table; it is put back also when the search
  // stops with an exception
  name_table_restore restore{src.gene_names(), orgnmap};
  equalise_gene_content(src, tgt, indels, ws);
  search_memory mem(search_bound);

  // Without a common gene there is nothing to rearrange: the scenario is the indels alone.
  if (srcp.size() > 0) {
    flat_interval_tree& t = ws.tree;
    flat_tree(srcp, tgtp, t);
    // the numbers from the last to the first: the nodes in post-order, children left to right,
    // so that every node is settled after its children
    for (size_t v = t.size(); v-- > 0;) {
      if (t[v].type != 0) {
        prime_node_alternatives(v, srcp, bps, max_scenarios, mem, ws);
        continue;
      }
      if (!linear_transpositions(t, v, srcp) && !linear_inverse_transpositions(t, v, srcp)) {
        for (unsigned k = 0; k < t[v].kid_count; ++k) linear_inversions(t, t.kid(v, k), srcp);
      }
      if (t[v].parent < 0) linear_inversions(t, v, srcp);
    }
  }

  if (expand_alternatives) {
    operation_ptr e = make_alternatives();
    if (!e->is_empty()) {
      // fixed output text: the function it names belongs to an earlier version
      raise_failure("internal error: orvane:orvane: mkealt() did not return empty");
    }
  }

  // back to the input gene numbers
  int mxel = 0;
  for (unsigned k = 0; k < src.size(); ++k) mxel = std::max(mxel, std::abs(src[k]));
  for (unsigned k = 0; k < tgt.size(); ++k) mxel = std::max(mxel, std::abs(tgt[k]));
  // When the common genes are 1..m and no other gene occurs, the renumbering was the identity
  // and renaming would leave every operation as it is (the operations already carry the name
  // table and TDRLs their block numbers for genes 0..m).
  bool identity = static_cast<size_t>(mxel) + 1 == rnm.size();
  for (size_t k = 1; identity && k < rnm.size(); ++k)
    identity = rnm[k].size() == 1 && rnm[k].front() == static_cast<int>(k);
  if (!identity) rename(rnm, src.gene_names(), static_cast<unsigned>(mxel));

  if (!indels.first.empty() || !indels.second.empty()) {
    auto ord = std::make_unique<ordered>();
    for (operation_ptr& d : indels.second) ord->push_back(std::move(d));
    operation_ptr s = simplify();
    if (!s->is_empty()) ord->push_back(std::move(s));
    for (operation_ptr& i : indels.first) ord->push_back(std::move(i));
    _sce.clear();
    insert(ord->simplify());
  }

  restore.now();

  // self-check: the scenario turns src into tgt and, undone, tgt into src
  gene_order t = src;
  apply(t);
  const char* failure = nullptr;
  if (t != tgt) {
    failure = "orvane: apply failed";
  } else {
    t = tgt;
    unapply(t);
    if (t != src) failure = "orvane: deapply failed";
  }
  if (failure != nullptr) {
    failure_message m;
    m.err() << failure << '\n';
    m.err() << ">tgt" << '\n' << tgt << '\n';
    m.err() << ">src" << '\n' << src << '\n';
    m.err() << ">t" << '\n' << t << '\n';
    m.err() << *this << '\n';
    m.raise();
  }
}

operation_ptr first_generation_scenario::clone() const { return std::make_unique<first_generation_scenario>(*this); }

void first_generation_scenario::equalise_gene_content(const gene_order& src, const gene_order& tgt,
                                                      indel_lists& indels, first_generation_workspace& ws) {
  gene_order& srcp = ws.src;
  gene_order& tgtp = ws.tgt;
  rename_map& rnm = ws.renumbering;
  name_table& orgnmap = ws.saved_names;
  // which of the orders hold every gene number: 1 src, 2 tgt
  int maxgene = 0;
  for (const gene_order* g : {&src, &tgt})
    for (unsigned k = 0; k < g->size(); ++k) maxgene = std::max(maxgene, std::abs((*g)[k]));
  std::vector<unsigned char>& held = ws.held;
  held.assign(static_cast<size_t>(maxgene) + 1, 0);
  for (unsigned k = 0; k < src.size(); ++k) held[static_cast<size_t>(std::abs(src[k]))] |= 1;
  for (unsigned k = 0; k < tgt.size(); ++k) held[static_cast<size_t>(std::abs(tgt[k]))] |= 2;
  auto in = [&](int x, unsigned char which) { return (held[static_cast<size_t>(std::abs(x))] & which) != 0; };

  srcp = src;
  for (unsigned k = 0; k < src.size(); ++k) {
    if (in(src[k], 2)) continue;
    indels.second.push_back(std::make_unique<indel>(src[k], true, srcp));
    indels.second.back()->apply(srcp);
  }
  tgtp = tgt;
  for (unsigned k = 0; k < tgt.size(); ++k) {
    if (in(tgt[k], 1)) continue;
    indels.first.push_back(std::make_unique<indel>(tgt[k], false, tgtp));
    indels.first.back()->unapply(tgtp);
  }
  std::reverse(indels.first.begin(), indels.first.end());

  if (srcp.size() != tgtp.size()) {
    failure_message m;
    m.err() << "internal error: gene content not equalized" << '\n';
    m.err() << "  src: " << src << '\n';
    m.err() << "  tgt: " << tgt << '\n';
    m.err() << "  src': " << srcp << '\n';
    m.err() << "  tgt': " << tgtp << '\n';
    m.raise();
  }

  // Renumber the common genes 1..m in ascending input order. The name table entries 1..m get
  // the names of the genes now carrying these numbers; orgnmap keeps their former contents.
  // Entry nn is written only after every entry below nn, and nn <= o, so entry o still holds
  // the input name of gene o when it is read.
  // When every common gene keeps its number, the table stays as it is and nothing is saved.
  const unsigned m = srcp.size();
  name_table* nm = src.gene_names();
  orgnmap.clear();
  rnm.resize(m + 1);
  for (auto& genes : rnm) genes.clear();
  const size_t N = held.size();
  std::vector<int>& newnum = ws.new_numbers;
  newnum.assign(N, 0);
  int nn = 1;
  bool same_numbers = true;
  for (size_t o = 1; o < N; ++o) {
    if (held[o] != 3) continue;
    rnm[static_cast<size_t>(nn)].push_back(static_cast<int>(o));
    same_numbers = same_numbers && static_cast<size_t>(nn) == o;
    newnum[o] = nn++;
  }
  if (nm != nullptr && !same_numbers) {
    orgnmap.assign(nm->begin(), nm->begin() + std::min<size_t>(nm->size(), m + 1));
    for (size_t k = 1; !orgnmap.empty() && k < rnm.size(); ++k) {
      const auto o = static_cast<size_t>(rnm[k].front());
      if (o < nm->size() && k < nm->size()) (*nm)[k] = (*nm)[o];
    }
  }
  for (gene_order* g : {&srcp, &tgtp}) {
    // (with every number kept the orders hold their common genes already)
    if (!same_numbers)
      for (int& x : g->genes()) x = x < 0 ? -newnum[static_cast<size_t>(-x)] : newnum[static_cast<size_t>(x)];
    g->set_gene_names(nm);
  }
}

bool first_generation_scenario::linear_inversions(const flat_interval_tree& t, size_t v, const gene_order& g1) {
  const flat_interval_node& node = t[v];
  const flat_interval_node* parent = node.parent < 0 ? nullptr : &t[static_cast<size_t>(node.parent)];
  if (node.type == 1 || (parent != nullptr && parent->type == 1)) return false;
  const bool needed = parent == nullptr ? node.sign == 1 : parent->sign != node.sign;
  if (!needed) return false;
  insert(std::make_unique<inversion>(node.i.first, node.i.second, g1));
  return true;
}

bool first_generation_scenario::linear_transpositions(flat_interval_tree& t, size_t v, const gene_order& g1) {
  flat_interval_node& node = t.nodes[v];
  if (node.type != 0 || node.kid_count != 2) return false;
  const flat_interval_node& c0 = t.child(v, 0);
  const flat_interval_node& c1 = t.child(v, 1);
  // both children must stand against the node's orientation
  const int want = node.sign == 1 ? 0 : node.sign == 0 ? 1 : -1;
  if (want < 0 || c0.sign != want || c1.sign != want) return false;
  insert(std::make_unique<transposition>(c0.i.first, c0.i.second + 1, c1.i.second + 1, g1));
  node.sign = node.sign == 0 ? 1 : 0;
  return true;
}

bool first_generation_scenario::linear_inverse_transpositions(flat_interval_tree& t, size_t v, const gene_order& g1) {
  flat_interval_node& node = t.nodes[v];
  if (node.type == 1) return false;
  const flat_interval_node* p = node.parent < 0 ? nullptr : &t[static_cast<size_t>(node.parent)];
  int psign;
  if (p == nullptr || (p->type == 1 && p->sign == -1)) {
    psign = 0;
  } else if (p->type == -1) {
    return false;
  } else {
    psign = p->sign;
  }
  if (node.sign == 0 || node.sign == psign) return false;

  // exactly one child must stand against the node's orientation
  const size_t k = node.kid_count;
  size_t cnt = 0, last = 0;
  for (size_t j = 0; j < k; ++j) {
    const flat_interval_node& c = t.child(v, j);
    if (c.type != 1 && c.sign != node.sign) {
      ++cnt;
      last = j;
    }
  }
  if (cnt != 1) return false;
  const auto ch = [&t, v](size_t j) -> const interval_t& { return t.child(v, j).i; };
  if (last == 0) {
    insert(std::make_unique<inverse_transposition>(ch(1).first, ch(k - 1).second, ch(0).first, ch(0).second, g1));
  } else if (last == k - 1) {
    insert(std::make_unique<inverse_transposition>(ch(0).first, ch(k - 2).second, ch(k - 1).first, ch(k - 1).second,
                                                   g1));
  } else {
    return false;
  }
  node.sign = node.sign == 0 ? 1 : 0;
  return true;
}

bool first_generation_scenario::prime_node_alternatives(size_t v, const gene_order& g1, bool bps,
                                                        unsigned max_scenarios, search_memory& mem,
                                                        first_generation_workspace& ws) {
  flat_interval_tree& t = ws.tree;
  const gene_order& g = t.relabelled;
  if (t[v].type != 1) return false;
  // The alternatives of the node go out of scope last: when the search runs out of memory the
  // rest is released before them.
  auto alts = std::make_unique<alternative>();

  // quotient permutation of the children, signed by their orientation
  const size_t k = t[v].kid_count;
  const auto ch = [&t, v](size_t j) -> const flat_interval_node& { return t.child(v, j); };
  gene_order quot;
  for (size_t j = 0; j < k; ++j) quot.push_back(g[static_cast<unsigned>(ch(j).i.first)]);
  quotient_permutation(quot, g1.size(), t.work);
  for (size_t j = 0; j < k; ++j)
    if (ch(j).sign == 1) quot[static_cast<unsigned>(j)] = -quot[static_cast<unsigned>(j)];

  rename_map& quotgmap = ws.element_genes;
  if (quotgmap.size() < k + 1) quotgmap.resize(k + 1);
  // entries beyond k stay empty: no element maps to them
  for (auto& genes : quotgmap) genes.clear();
  for (size_t j = 0; j < k; ++j) {
    auto& genes = quotgmap[static_cast<size_t>(std::abs(quot[static_cast<unsigned>(j)]))];
    for (int p = ch(j).i.first; p <= ch(j).i.second; ++p) genes.push_back(std::abs(g1[static_cast<unsigned>(p)]));
  }

  // genes per quotient element and of the whole node, for the estimates of the scenarios
  std::vector<size_t> elem_genes(k + 1, 0);
  for (size_t x = 0; x <= k; ++x) elem_genes[x] = quotgmap[x].size();
  const size_t node_genes = static_cast<size_t>(t[v].i.second - t[v].i.first + 1);
  search_memory::scope charges(&mem);

  const bool decreasing = t[v].parent >= 0 && t[static_cast<size_t>(t[v].parent)].sign == 1;
  const gene_order tgt =
      decreasing ? inverted_identity(static_cast<int>(k)) : gene_order(static_cast<int>(k), 0, false);
  const int psign = decreasing ? 1 : 0;

  // the breakpoint scenarios, searched first and kept without their set
  operation_list bp_members;
  if (bps) {
    breakpoint_scenario bp(quot, tgt, max_scenarios, true, &mem);
    if (!bp.is_empty()) {
      // the scenarios of bp and their copies in the alternatives
      charges.charge(2 * scenario_bytes(bp, elem_genes, g1.size(), node_genes));
      bp.release_members(bp_members);
    }
  }

  // the inversion paths of the node, each followed by TDRLs
  std::vector<std::pair<int, int>> blocks;
  get_blocks(quot, tgt, blocks);
  std::vector<std::vector<std::pair<int, int>>> inv_paths;
  if (blocks.empty()) {
    inv_paths.emplace_back();
  } else {
    sign_block_search search(quot, tgt, &mem);
    search.reverse_blocks(blocks, max_scenarios, false);
    inv_paths = std::move(search.inversion_paths);
  }
  // the TDRL scenario of every path (keep vectors of k bytes, one after the other), sorted out
  // from the order the path reaches (the search has applied its inversions, so they fit)
  std::vector<unsigned char>& keeps = ws.keeps;
  std::vector<size_t>& tdrl_counts = ws.tdrl_counts;
  keeps.clear();
  tdrl_counts.clear();
  gene_order& tmpq = ws.order;
  for (const auto& path : inv_paths) {
    tmpq = quot;
    for (const auto& [a, b] : path) reverse(tmpq, a, b);
    tdrl_counts.push_back(tdrl_sort_keeps(tmpq, tgt, keeps));
  }
  if (!blocks.empty()) {
    // the scenarios about to be built, with quotient elements for genes
    size_t qbytes = 0;
    for (size_t r = 0; r < inv_paths.size(); ++r) {
      qbytes += 256 + tdrl_counts[r] * (256 + 12 * (k + 1));
      for (const auto& [a, b] : inv_paths[r]) qbytes += 128 + 48 * static_cast<size_t>(b - a + 1);
    }
    charges.charge(qbytes);
  }

  // The alternatives are built on the genes at once, as renaming and simplifying the quotient
  // scenarios would make them. Where two of them coincide, which of the two remains depends
  // on the order of the quotient scenarios: then the quotient scenarios are built, renamed and
  // simplified as they are.
  std::vector<int>& element_of = ws.element_of;
  element_of.assign(static_cast<size_t>(g1.size()) + 1, 0);
  for (size_t x = 0; x < quotgmap.size(); ++x)
    for (int y : quotgmap[x]) element_of[static_cast<size_t>(std::abs(y))] = static_cast<int>(x);
  const node_genes_map m{quotgmap, element_of.data(), g1.gene_names(), g1.size(), ws.moved};
  size_t alts_bytes = 128;
  bool direct = true;
  if (!bp_members.empty()) {
    for (const operation_ptr& s : bp_members) {
      alts_bytes += 48 + scenario_bytes(*s, elem_genes, g1.size(), node_genes);
      operation_ptr c = s->clone();
      c->rename(m.genes, m.names, m.mx);
      operation_ptr r = c->simplify();
      if (!r->is_empty() && !alts->insert(std::move(r))) {
        direct = false;
        break;
      }
    }
  }
  size_t at = 0;
  for (size_t i = 0; direct && i < inv_paths.size(); ++i) {
    tmpq = quot;
    operation_ptr r = renamed_quotient_scenario(inv_paths[i], keeps.data() + at, tdrl_counts[i], tmpq, m);
    at += tdrl_counts[i] * k;
    if (!r || tmpq != tgt || (!r->is_empty() && !alts->insert(std::move(r)))) {
      direct = false;
      break;
    }
    // a quotient scenario without operations is empty and stays out of the set
    if (!inv_paths[i].empty() || tdrl_counts[i] != 0)
      alts_bytes +=
          quotient_scenario_bytes(inv_paths[i], tdrl_counts[i], quot, elem_genes, g1.size(), node_genes, tmpq);
  }

  if (direct) {
    // the quotient scenarios with their genes, and the copy that simplify() would make of them
    charges.charge(2 * alts_bytes);
    if (alts->members().size() >= 2) {
      insert(std::move(alts));
    } else if (alts->members().size() == 1) {
      operation_list one;
      alts->release_members(one);
      insert(std::move(one.front()));
    }
  } else {
    alts.reset();
    // the TDRL scenarios as the search makes them, from the orders the paths reach
    std::vector<tdrl_scenario> tdrl_scens(inv_paths.size());
    for (size_t r = 0; r < inv_paths.size(); ++r) {
      tmpq = quot;
      for (const auto& inv : inv_paths[r]) reverse(tmpq, inv);
      tdrl_sort(tmpq, tgt, tdrl_scens[r]);
    }
    alternative asce;
    for (operation_ptr& s : bp_members) asce.insert(std::move(s));
    if (blocks.empty()) {
      add_quotient_scenarios(tdrl_scens.front(), quot, tgt, asce);
    } else {
      add_quotient_scenarios(tdrl_scens, inv_paths, quot, tgt, true, asce);
    }
    // asce with its genes, and the copy that simplify() makes of it
    charges.charge(2 * scenario_bytes(asce, elem_genes, g1.size(), node_genes));
    asce.rename(quotgmap, g1.gene_names(), g1.size());
    insert(asce.simplify());
  }
  t.nodes[v].type = 0;
  t.nodes[v].sign = psign;
  return true;
}
