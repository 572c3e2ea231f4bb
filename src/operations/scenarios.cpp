/*
 * Implements the three composite scenarios: a set whose members all take place, a set of which one
 * member takes place, and a sequence carried out step by step. The alternative builds on the
 * unordered scenario, sharing its member set, release, renaming and simplification, and replaces
 * sums and products over members by a choice of one. Queries recurse through the members down to
 * basic operations, with templates doing the walk that sets and sequences have in common. The
 * scenarios own their members and clone what they are given or asked to collect. Set members are
 * kept sorted by operation order, so code that changes a member's sort key must take it out and
 * insert it again.
 */
#include "operations/scenarios.h"

#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include "costs/operation_weights.h"
#include "support/failure.h"

namespace {

// Being [[noreturn]], it lets alternative::length() end without a return value after its two valid
// modes.
[[noreturn]] void invalid_mode(int mode, const char* where) {
  raise_failure("invalid mode " + std::to_string(mode) + " given to alternative::" + where + "()");
}

// Appends the indentation (at full detail), the pieces, and at full detail the line's end.
void append_pieces(std::string& text, unsigned l, unsigned d, std::initializer_list<std::string_view> pieces) {
  // Only full detail spans several lines. At any other detail level neither tabs nor line ends are
  // added, so nested scenarios stay on one line.
  if (d == 0) text.append(l, '\t');
  for (std::string_view p : pieces) text += p;
  if (d == 0) text += '\n';
}

// The closing remark of a composite at full detail.
std::string_view complete_text(unsigned d, bool complete) {
  if (d != 0) return {};
  return complete ? " complete=1" : " complete=0";
}

// A basic member goes into `scen` as a clone; a composite member resolves itself.
void collect_min(const operation& m, operation_list& scen, const operation_weights* weights) {
  // The default cheapest_basic_operations() of an operation appends nothing, so a basic member
  // that was not cloned here could vanish from the result.
  if (is_basic_type(m.type())) {
    scen.push_back(m.clone());
  } else {
    m.cheapest_basic_operations(scen, weights);
  }
}

// Members of a set or a sequence that all take place: shared counts and collections.
template <typename Members>
bool all_complete(bool flag, const Members& members) {
  // The scenario's own flag can veto completeness whatever the members say. With no members the
  // flag alone decides.
  if (!flag) return false;
  for (const auto& m : members) {
    if (!m->is_complete()) return false;
  }
  return true;
}

// In mode 1 a nested alternative contributes its shortest member, in mode 2 its longest. An
// alternative among the members fails on any other mode.
template <typename Members>
unsigned sum_length(const Members& members, int mode) {
  unsigned len = 0;
  for (const auto& m : members) len += m->length(mode);
  return len;
}

// Choices in different members are independent, so they multiply: members with 2 and 3
// alternatives give 2 * 3 = 6. Without members the result is 1, and a member that counts 0 makes
// the whole product 0.
template <typename Members>
unsigned product_of_alternative_counts(const Members& members) {
  unsigned n = 1;
  for (const auto& m : members) n *= m->alternative_count();
  return n;
}

template <typename Members>
float sum_cost(const Members& members, const operation_weights* weights) {
  float c = 0.0f;
  for (const auto& m : members) c += m->min_cost(weights);
  return c;
}

// `out` may be a set or a list. A set merges equivalent operations coming from different members,
// while a list keeps every one in member order.
template <typename Members, typename Out>
void collect_each(const Members& members, Out& out, int mode) {
  for (const auto& m : members) m->basic_operations(out, mode);
}

template <typename Members>
void collect_min_each(const Members& members, operation_list& scen, const operation_weights* weights) {
  for (const auto& m : members) collect_min(*m, scen, weights);
}

// insert() for a member already held in a node taken out of a set: the node is reused.
bool insert_node(operation_set& set, operation_set::node_type nh) {
  // The same rule as unordered::insert(): empty members are not kept. A node refused as empty or
  // as an equivalent duplicate is destroyed together with its operation.
  if (nh.value()->is_empty()) return false;
  return set.insert(std::move(nh)).inserted;
}

// Releases the composite members of a scenario, and theirs, one level at a time: each is
// emptied before it is destroyed, so that no destructor recurses into nested scenarios.
// A member may be null: a sequence whose only member was handed on by simplify().
template <typename Members>
void release_nested(Members& members, operation_list& (*take)(Members&, operation_list&)) {
  // Looks for a composite first, so that a scenario holding only basic operations is destroyed
  // without allocating the flattening list.
  bool nested = false;
  for (const auto& m : members) {
    if (m && is_composite_type(m->type())) {
      nested = true;
      break;
    }
  }
  if (!nested) return;
  // The flattening list needs memory, and a destructor must not throw: when it cannot grow
  // (a pair that ran out of memory is being unwound), what is left is destroyed recursively.
  try {
    // Each popped scenario hands its members to `pending` and is then destroyed with nothing left
    // inside. For a scenario A holding B holding C, A releases B, B releases C, and the
    // destructors run one after another instead of inside each other.
    operation_list pending;
    take(members, pending);
    while (!pending.empty()) {
      operation_ptr r = std::move(pending.back());
      pending.pop_back();
      if (r) r->release_members(pending);
    }
  } catch (const std::bad_alloc&) {
  }
}

// Elements of a std::set are const, so a pointer can only be moved out by extracting its node
// first.
operation_list& take_set(operation_set& members, operation_list& out) {
  while (!members.empty()) out.push_back(std::move(members.extract(members.begin()).value()));
  return out;
}

operation_list& take_list(operation_list& members, operation_list& out) {
  // Moving leaves null pointers behind; the clear() that follows removes them, so the sequence
  // ends up without members.
  for (auto& m : members) out.push_back(std::move(m));
  members.clear();
  return out;
}

// Moves every operation of `from` into `to`; ones equivalent to an element of `to` are destroyed.
void move_all(operation_set& from, operation_set& to) {
  while (!from.empty()) to.insert(from.extract(from.begin()));
}

}  // namespace

// ---------------------------------------------------------------- unordered

unordered::unordered(const std::vector<const operation*>& c) {
  // insert() drops empty and equivalent operations, so the scenario may end up with fewer members
  // than `c` has entries.
  for (const operation* r : c) insert(r->clone());
}

unordered::unordered(const operation_list& c) {
  for (const auto& r : c) insert(r->clone());
}

unordered::unordered(const unordered& o) : operation(), _complete(o._complete) {
  // The clones arrive in ascending order: the end is tried first, which saves the search
  // from the root; an out-of-order or equivalent clone is still handled as by insert().
  for (const auto& m : o._sce) {
    operation_ptr c = m->clone();
    if (!c->is_empty()) _sce.insert(_sce.end(), std::move(c));
  }
}

unordered::~unordered() { release_nested(_sce, take_set); }

void unordered::release_members(operation_list& out) { take_set(_sce, out); }

bool unordered::insert(operation_ptr r) {
  // Returns false both for an empty scenario and for an operation equivalent to a member; in
  // either case `r` is destroyed here.
  if (r->is_empty()) return false;
  // on failure r keeps the object and destroys it when it goes out of scope
  return _sce.insert(std::move(r)).second;
}

void unordered::apply(gene_order& g) const {
  for (const auto& m : _sce) m->apply(g);
}

operation_ptr unordered::clone() const { return std::make_unique<unordered>(*this); }

operation_ptr unordered::create() const { return std::make_unique<unordered>(); }

// Runs in the same ascending order as apply(), not in reverse as a sequence does. This relies on
// members whose effects do not depend on their order.
void unordered::unapply(gene_order& g) const {
  for (const auto& m : _sce) {
    if (m->is_complete()) m->unapply(g);
  }
}

void unordered::basic_operations(operation_set& rset, int mode) const { collect_each(_sce, rset, mode); }

void unordered::basic_operations(operation_list& out, int mode) const { collect_each(_sce, out, mode); }

void unordered::cheapest_basic_operations(operation_list& scen, const operation_weights* weights) const {
  collect_min_each(_sce, scen, weights);
}

bool unordered::is_complete() const { return all_complete(_complete, _sce); }

bool unordered::is_empty() const { return _sce.empty(); }

unsigned unordered::length(int mode) const { return sum_length(_sce, mode); }

operation_ptr unordered::make_alternatives() {
  // A composite member rewrites itself and keeps the place it had in the set; replaced
  // members leave the set and their replacements are inserted after the pass.
  operation_list replacements;
  for (auto it = _sce.begin(); it != _sce.end();) {
    if ((*it)->is_complete()) {
      // An empty result means that the member had nothing to change or has rewritten itself in
      // place. A non-empty one replaces the member, and holding it back until the loop ends keeps
      // this pass from visiting it again.
      operation_ptr a = (*it)->make_alternatives();
      if (!a->is_empty()) {
        replacements.push_back(std::move(a));
        it = _sce.erase(it);
        continue;
      }
    }
    ++it;
  }
  for (auto& a : replacements) insert(std::move(a));
  return std::make_unique<empty_scenario>();
}

unsigned unordered::alternative_count() const { return product_of_alternative_counts(_sce); }

float unordered::min_cost(const operation_weights* weights) const { return sum_cost(_sce, weights); }

bool unordered::operator<(const operation* other) const {
  // Past this test both operations have the same type code, which the cast below depends on.
  if (type() != other->type()) return type() < other->type();
  const operation_set& os = static_cast<const unordered*>(other)->_sce;
  auto a = _sce.begin();
  auto b = os.begin();
  // Compares member by member, and the first difference decides. If one set is a prefix of the
  // other, the shorter comes first: {a} orders before {a, b}. The completeness flag is not
  // compared, so two scenarios that differ only in it count as equivalent in an operation_set.
  for (; a != _sce.end() && b != os.end(); ++a, ++b) {
    if (**a < b->get()) return true;
    if (**b < a->get()) return false;
  }
  return _sce.size() < os.size();
}

void unordered::append_brackets(std::string& text, unsigned l, unsigned d, const std::string& pquot,
                                const char* open, const char* close, const std::string& member_pquot) const {
  // type_name() returns a temporary string. It lives until the end of this statement, so the view
  // of it in the list stays valid during the call.
  append_pieces(text, l, d, {type_name(d), pquot, open});
  for (const auto& m : _sce) {
    m->append_text(text, l + 1, d, member_pquot);
    text += ',';
  }
  append_pieces(text, l, d, {pquot, close, complete_text(d, _complete)});
}

std::ostream& unordered::output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const {
  return write_appended_text(out, *this, l, d, pquot);
}

void unordered::append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const {
  append_brackets(text, l, d, pquot, "{", "}", pquot);
}

void unordered::rename(const rename_map& mapping, name_table* nmap, unsigned mx) {
  // Renaming changes the genes that members may be sorted by, so they leave the set before they
  // change; editing them in place could break its order. Members that become equivalent through
  // the mapping merge when they are inserted again, so the set can shrink.
  std::vector<operation_set::node_type> members;
  members.reserve(_sce.size());
  while (!_sce.empty()) members.push_back(_sce.extract(_sce.begin()));
  for (auto& m : members) {
    m.value()->rename(mapping, nmap, mx);
    insert_node(_sce, std::move(m));
  }
}

operation_ptr unordered::simplify() const {
  // create() is virtual, so an alternative that uses this method collects into an alternative and
  // keeps its kind.
  operation_ptr res = create();
  auto* ures = static_cast<unordered*>(res.get());
  for (const auto& m : _sce) {
    operation_ptr s = m->simplify();
    // The type codes are compared as well because an alternative is also an unordered: the cast
    // alone would spill its choices into a scenario where all members take place. With equal types
    // nesting is redundant, so {{a, b}, c} becomes {a, b, c}.
    unordered* us = s->type() == res->type() ? dynamic_cast<unordered*>(s.get()) : nullptr;
    if (us != nullptr) {
      while (!us->_sce.empty()) insert_node(ures->_sce, us->_sce.extract(us->_sce.begin()));
    } else {
      ures->insert(std::move(s));
    }
  }
  if (ures->_sce.empty()) return std::make_unique<empty_scenario>();
  // A scenario of one member is replaced by that member, so {{a}} ends as plain a.
  if (ures->_sce.size() == 1) return std::move(ures->_sce.extract(ures->_sce.begin()).value());
  return res;
}

std::string unordered::type_name(unsigned d) const { return d == 0 ? "unordered" : ""; }

// ---------------------------------------------------------------- alternative

alternative::alternative(const alternative& o) : unordered(o) {}

namespace {

[[noreturn]] void zero_size_alternative() { raise_failure("error: apply called for zero size alternative"); }

}  // namespace

void alternative::apply(gene_order& g) const {
  // Without members length(1) would return its start value and the loop would find nothing, so
  // this case is reported as a failure instead.
  if (_sce.empty()) zero_size_alternative();
  const unsigned shortest = length(1);
  for (const auto& m : _sce) {
    // Ties go to the first member in set order: with lengths 3, 2, 2 the second member is applied.
    if (m->length(1) == shortest) {
      m->apply(g);
      return;
    }
  }
}

operation_ptr alternative::clone() const { return std::make_unique<alternative>(*this); }

operation_ptr alternative::create() const { return std::make_unique<alternative>(); }

void alternative::unapply(gene_order& g) const {
  if (_sce.empty()) zero_size_alternative();
  const unsigned shortest = length(1);
  for (const auto& m : _sce) {
    if (m->is_complete() && m->length(1) == shortest) {
      m->unapply(g);
      return;
    }
  }
}

namespace {

// The operations of the shortest (mode 1), longest (mode 2) or every (mode 3) member.
void collect_alternative(const operation_set& members, operation_set& tmp, int mode) {
  // `tmp` is cleared whenever a better member turns up, so it must be the caller's private set and
  // not one that already holds results. With lengths 3, 2, 2 the first member's operations are
  // collected, dropped for the second's, and the third is ignored because the comparison is
  // strict.
  if (mode == 1) {
    int bound = 2147483647;
    for (const auto& m : members) {
      const int len = static_cast<int>(m->length(1));
      if (len < bound) {
        bound = len;
        tmp.clear();
        m->basic_operations(tmp, 1);
      }
    }
  } else if (mode == 2) {
    // Starting below zero lets even a member of length 0 be chosen.
    int bound = -1;
    for (const auto& m : members) {
      const int len = static_cast<int>(m->length(2));
      if (len > bound) {
        bound = len;
        tmp.clear();
        m->basic_operations(tmp, 2);
      }
    }
  } else {
    for (const auto& m : members) m->basic_operations(tmp, 3);
  }
}

}  // namespace

void alternative::basic_operations(operation_set& rset, int mode) const {
  if (mode < 1 || mode > 3) invalid_mode(mode, "getrrrmt");
  operation_set tmp;
  collect_alternative(_sce, tmp, mode);
  move_all(tmp, rset);
}

void alternative::basic_operations(operation_list& out, int mode) const {
  if (mode < 1 || mode > 3) invalid_mode(mode, "getrrrmt");
  if (mode == 3) {
    for (const auto& m : _sce) m->basic_operations(out, 3);
    return;
  }
  // Modes 1 and 2 pass through a set, so their operations arrive in operation order with
  // equivalent ones merged, whereas mode 3 above appends directly and keeps repeats.
  operation_set tmp;
  collect_alternative(_sce, tmp, mode);
  while (!tmp.empty()) out.push_back(std::move(tmp.extract(tmp.begin()).value()));
}

void alternative::cheapest_basic_operations(operation_list& scen, const operation_weights* weights) const {
  const operation* best = nullptr;
  // The same start value and strict comparison as in min_cost(), so the member resolved here is
  // the one whose cost is reported there. The first of equally cheap members wins.
  float c = 999999.9f;
  for (const auto& m : _sce) {
    const float mc = m->min_cost(weights);
    if (mc < c) {
      c = mc;
      best = m.get();
    }
  }
  // no member cheaper than the start value: nothing is chosen
  if (best != nullptr) collect_min(*best, scen, weights);
}

// One complete member is enough, since only one is carried out. Without members the answer is
// false, unlike for the other two scenarios, where the flag alone then decides.
bool alternative::is_complete() const {
  if (!_complete) return false;
  for (const auto& m : _sce) {
    if (m->is_complete()) return true;
  }
  return false;
}

bool alternative::is_empty() const {
  for (const auto& m : _sce) {
    if (!m->is_empty()) return false;
  }
  return true;
}

unsigned alternative::length(int mode) const {
  if (mode == 1) {
    // An alternative without members keeps this start value as its mode 1 length, while mode 2
    // gives 0.
    unsigned len = 4294967295u;
    for (const auto& m : _sce) {
      const unsigned ml = m->length(1);
      if (ml < len) len = ml;
    }
    return len;
  }
  if (mode == 2) {
    unsigned len = 0;
    for (const auto& m : _sce) {
      const unsigned ml = m->length(2);
      if (ml > len) len = ml;
    }
    return len;
  }
  invalid_mode(mode, "length");
}

// Choosing a member excludes the others, so counts add up: members counting 1 and 6 give 7.
// Without members the result is 0.
unsigned alternative::alternative_count() const {
  unsigned n = 0;
  for (const auto& m : _sce) n += m->alternative_count();
  return n;
}

float alternative::min_cost(const operation_weights* weights) const {
  float c = 999999.9f;
  for (const auto& m : _sce) {
    const float mc = m->min_cost(weights);
    if (mc < c) c = mc;
  }
  return c;
}

std::ostream& alternative::output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const {
  return write_appended_text(out, *this, l, d, pquot);
}

void alternative::append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const {
  // Members get an empty quote, so the quote appears around this scenario's own brackets only.
  append_brackets(text, l, d, pquot, "(", ")", std::string());
}

std::string alternative::type_name(unsigned d) const { return d == 0 ? "alternative" : ""; }

// The caller receives clones and may change or destroy them without touching this scenario.
operation_set alternative::get_alternatives() const {
  operation_set res;
  for (const auto& m : _sce) res.insert(m->clone());
  return res;
}

// ---------------------------------------------------------------- ordered

ordered::ordered(const std::vector<const operation*>& c, bool comp) : _complete(comp) {
  sce.reserve(c.size());
  for (const operation* r : c) sce.push_back(r->clone());
}

ordered::ordered(const operation_list& c, bool comp) : _complete(comp) {
  sce.reserve(c.size());
  for (const auto& r : c) sce.push_back(r->clone());
}

ordered::ordered(const ordered& o) : operation(), _complete(o._complete) {
  sce.reserve(o.sce.size());
  for (const auto& m : o.sce) sce.push_back(m->clone());
}

ordered::~ordered() { release_nested(sce, take_list); }

void ordered::release_members(operation_list& out) { take_list(sce, out); }

// Nothing is filtered here, in contrast to unordered::insert(): each entry is a step of its own,
// and the same operation may occur twice.
void ordered::push_back(operation_ptr r) { sce.push_back(std::move(r)); }

void ordered::apply(gene_order& g) const {
  for (const auto& m : sce) m->apply(g);
}

operation_ptr ordered::clone() const { return std::make_unique<ordered>(*this); }

operation_ptr ordered::create() const { return std::make_unique<ordered>(); }

void ordered::unapply(gene_order& g) const {
  // Later steps acted on the result of earlier ones, so they are undone last to first: a then b is
  // reversed by undoing b, then a. Incomplete members are skipped.
  for (auto it = sce.rbegin(); it != sce.rend(); ++it) {
    if ((*it)->is_complete()) (*it)->unapply(g);
  }
}

void ordered::basic_operations(operation_set& rset, int mode) const { collect_each(sce, rset, mode); }

void ordered::basic_operations(operation_list& out, int mode) const { collect_each(sce, out, mode); }

void ordered::cheapest_basic_operations(operation_list& scen, const operation_weights* weights) const {
  collect_min_each(sce, scen, weights);
}

bool ordered::is_complete() const { return all_complete(_complete, sce); }

bool ordered::is_empty() const { return sce.empty(); }

unsigned ordered::length(int mode) const { return sum_length(sce, mode); }

operation_ptr ordered::make_alternatives() {
  for (auto& m : sce) {
    if (!m->is_complete()) continue;
    operation_ptr a = m->make_alternatives();
    // A replacement can take the member's slot at once, because a sequence is not sorted by
    // content and its order of steps must stay.
    if (!a->is_empty()) m = std::move(a);
  }
  return std::make_unique<empty_scenario>();
}

unsigned ordered::alternative_count() const { return product_of_alternative_counts(sce); }

float ordered::min_cost(const operation_weights* weights) const { return sum_cost(sce, weights); }

bool ordered::operator<(const operation* other) const {
  if (type() != other->type()) return type() < other->type();
  const operation_list& os = static_cast<const ordered*>(other)->sce;
  // The same lexicographic rule as for the unordered scenario, but over steps in sequence order,
  // so [a, b] and [b, a] are different scenarios.
  const size_t n = std::min(sce.size(), os.size());
  for (size_t i = 0; i < n; ++i) {
    if (*sce[i] < os[i].get()) return true;
    if (*os[i] < sce[i].get()) return false;
  }
  return sce.size() < os.size();
}

std::ostream& ordered::output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const {
  return write_appended_text(out, *this, l, d, pquot);
}

void ordered::append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const {
  append_pieces(text, l, d, {type_name(d), pquot, "["});
  for (size_t i = 0; i < sce.size(); ++i) {
    // Commas separate the members here, while the set scenarios write one after every member:
    // [a,b] against {a,b,}.
    if (i > 0) text += ',';
    sce[i]->append_text(text, l + 1, d, pquot);
  }
  append_pieces(text, l, d, {pquot, "]", complete_text(d, _complete)});
}

void ordered::rename(const rename_map& mapping, name_table* nmap, unsigned mx) {
  // Position, not content, orders the members, so they can be renamed in place.
  for (auto& m : sce) m->rename(mapping, nmap, mx);
}

operation_ptr ordered::simplify() const {
  operation_ptr res = create();
  auto* ores = static_cast<ordered*>(res.get());
  for (const auto& m : sce) {
    operation_ptr s = m->simplify();
    ordered* os = s->type() == res->type() ? dynamic_cast<ordered*>(s.get()) : nullptr;
    if (os != nullptr) {
      // The steps of a nested sequence are spliced in at its position, which keeps the overall
      // order: [[a, b], c] becomes [a, b, c].
      for (auto& x : os->sce) ores->sce.push_back(std::move(x));
    } else {
      ores->sce.push_back(std::move(s));
    }
  }
  if (ores->sce.empty()) return std::make_unique<empty_scenario>();
  // Moves the only step out and leaves a null pointer in `res`, which is destroyed on return; this
  // is the null that release_nested() tests for.
  if (ores->sce.size() == 1) return std::move(ores->sce.front());
  return res;
}

std::string ordered::type_name(unsigned d) const { return d == 0 ? "ordered" : ""; }

// The collected pointers refer to operations still owned by this scenario, so they are valid only
// while it lives unchanged.
void unordered::counted_operations(std::vector<const operation*>& out) const {
  for (const auto& m : members()) m->counted_operations(out);
}

void alternative::counted_operations(std::vector<const operation*>& out) const {
  // the member length(1) and basic_operations(., 1) choose: the first shortest one
  const operation* chosen = nullptr;
  unsigned shortest = 4294967295u;
  for (const auto& m : members()) {
    const unsigned len = m->length(1);
    // The strict comparison keeps the first of equally short members, matching apply(). Without
    // members nothing is chosen and nothing is appended.
    if (len < shortest) {
      shortest = len;
      chosen = m.get();
    }
  }
  if (chosen != nullptr) chosen->counted_operations(out);
}

void ordered::counted_operations(std::vector<const operation*>& out) const {
  for (const auto& m : members()) m->counted_operations(out);
}
