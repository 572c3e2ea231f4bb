/*
 * Resolves the leaf names of a tree to the gene orders of the run. The index is built once and
 * holds two maps, one of short names and one of the other written forms, and a lookup tries them
 * in that order. Leaf matching looks up the leaves, gathers the problems of the whole tree and
 * renames leaves only when there are none, so a failed match leaves the labels as they were.
 */
#include "driver/name_match.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include "gene_order/gene_order.h"
#include "phylo/phylo_tree.h"
#include "support/failure.h"
#include "tables/pair_table.h"
#include "tables/phylip.h"

namespace {

constexpr std::size_t quicktree_name_width = 100;

}  // namespace

name_index::name_index(const std::vector<std::string>& names) {
  _short.reserve(names.size());
  for (const std::string& n : names) _short.push_back(short_name(n));
  std::vector<std::string> matrix;
  matrix.reserve(names.size());
  for (const std::string& s : _short) matrix.push_back(matrix_name(s));
  // strict ids exist only for gene orders whose matrix names are distinct (else no matrix is written)
  const std::set<std::string> distinct(matrix.begin(), matrix.end());
  // Without distinct matrix names the ids are empty strings, which the loop below skips.
  const std::vector<std::string> ids = distinct.size() == matrix.size() ? phylip_ids(matrix) : std::vector<std::string>(matrix.size());
  // Several forms of one gene order can coincide. Its number is added in one go, in rising order,
  // so comparing with the last entry is enough to hold it once per list.
  const auto add = [](std::vector<int>& to, int i) {
    if (to.empty() || to.back() != i) to.push_back(i);
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int k = static_cast<int>(i);
    add(_exact[_short[i]], k);
    // quicktree writes the leaves of a tree cut to their first 100 bytes
    const std::string cut =
        matrix[i].size() > quicktree_name_width ? matrix[i].substr(0, quicktree_name_width) : std::string();
    // `cut` is empty unless the matrix name is longer than 100 bytes: one of 120 bytes adds its
    // first 100 as a further form. A form equal to the short name is left out, since the exact map
    // already answers for it.
    for (const std::string* form : std::initializer_list<const std::string*>{&matrix[i], &ids[i], &cut}) {
      if (!form->empty() && *form != _short[i]) add(_other[*form], k);
    }
    const std::string table = pair_table_name(_short[i]);
    if (table != _short[i]) add(_other[table], k);
  }
}

const std::vector<int>& name_index::find(const std::string& name) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<int> none;
  const auto exact = _exact.find(name);
  if (exact != _exact.end()) return exact->second;
  const auto other = _other.find(name);
  if (other != _other.end()) return other->second;
  // a tool that wrote the underscores of a name as blanks (Nexus writers do)
  const std::string plain = matrix_name(name);
  // An unchanged name would only repeat the two lookups that have just failed.
  if (plain == name) return none;
  const auto exact_plain = _exact.find(plain);
  if (exact_plain != _exact.end()) return exact_plain->second;
  const auto other_plain = _other.find(plain);
  return other_plain != _other.end() ? other_plain->second : none;
}

std::string listed_with_and(const std::vector<std::string>& items) {
  std::string s;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) s += k + 1 == items.size() ? " and " : ", ";
    s += items[k];
  }
  return s;
}

std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& x : items) {
    if (!s.empty()) s += ", ";
    s += x;
  }
  return s;
}

namespace {

void add_once(std::vector<std::string>& list, const std::string& x) {
  if (std::find(list.begin(), list.end(), x) == list.end()) list.push_back(x);
}

}  // namespace

std::vector<int> match_leaves(phylo_tree& tree, const name_index& index, const std::string& what) {
  // -1 marks inner nodes and, until the failure below is raised, leaves with a problem too.
  std::vector<int> order_of(tree.size(), -1);
  std::vector<std::string> unknown, ambiguous, repeated, forms;
  std::set<std::string> leaves;
  unsigned unnamed = 0;
  for (std::size_t v = 0; v < tree.size(); ++v) {
    if (!tree.is_leaf(static_cast<int>(v))) continue;
    const std::string& label = tree.label[v];
    if (label.empty()) {
      ++unnamed;
      continue;
    }
    // A repeated label is reported once and not looked up again, so an unknown name on three
    // leaves is listed once as unknown and once as repeated.
    if (!leaves.insert(label).second) {
      add_once(repeated, label);
      continue;
    }
    const std::vector<int>& found = index.find(label);
    if (found.empty()) {
      unknown.push_back(label);
    } else if (found.size() > 1 && index.is_short_name(label)) {
      // The gene orders themselves share this short name, so listing them would only print the
      // same name several times. In the next case the label is another form of different gene
      // orders, and their short names show which ones.
      ambiguous.push_back(label);
    } else if (found.size() > 1) {
      std::vector<std::string> which;
      for (int i : found) which.push_back(index.short_name_of(i));
      forms.push_back(label + " could name " + listed_with_and(which));
    } else {
      order_of[v] = found.front();
    }
  }
  // two leaves of one gene order, written in different forms
  std::map<int, std::size_t> leaf_of;
  // Labels that differ can still resolve to one gene order, which the label set above cannot see.
  // The emplace keeps the first leaf, and a later one reports the shared short name.
  for (std::size_t v = 0; v < tree.size(); ++v) {
    if (order_of[v] < 0) continue;
    const auto [it, fresh] = leaf_of.emplace(order_of[v], v);
    if (!fresh) add_once(repeated, index.short_name_of(order_of[v]));
  }
  // All problems go into one message, so a tree with several bad leaves can be corrected in one
  // go.
  if (!unknown.empty() || !ambiguous.empty() || !forms.empty() || !repeated.empty() || unnamed > 0) {
    std::vector<std::string> parts;
    if (!unknown.empty()) parts.push_back("no gene order is named " + joined(unknown));
    if (!ambiguous.empty()) parts.push_back("several gene orders are named " + joined(ambiguous));
    for (const std::string& f : forms) parts.push_back(f);
    if (!repeated.empty()) parts.push_back("more than one leaf is named " + joined(repeated));
    if (unnamed > 0) parts.push_back(std::to_string(unnamed) + (unnamed == 1 ? " leaf has no name" : " leaves have no name"));
    std::string m = "error: every leaf of " + what + " must name one gene order of the run: ";
    for (std::size_t k = 0; k < parts.size(); ++k) m += (k == 0 ? "" : "; ") + parts[k];
    raise_failure(m);
  }
  // Runs only once every leaf has its gene order; inner nodes keep their labels.
  for (std::size_t v = 0; v < tree.size(); ++v) {
    if (order_of[v] >= 0) tree.label[v] = index.short_name_of(order_of[v]);
  }
  return order_of;
}
