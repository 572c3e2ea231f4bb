/*
 * Turns the per-node records of a tree into two texts: the annotated Newick tree and the table of
 * branch operations. Both index `nodes` by the tree's node number, so there must be a record for
 * every node, with node 0 as the root. A record describes the branch above its node, which is why
 * the root is treated apart in both. Weights are printed by append_exact_weight as in the per-pair
 * table, supports and shares by append_number with fewer digits.
 */
#include "tables/tree_tables.h"

#include <charconv>
#include <cmath>

#include "tables/pair_table.h"

namespace {

// The shortest text that reads back as the same double, at most six significant digits.
void append_number(std::string& out, double x) {
  char num[64];
  // General format with precision 6 drops trailing zeros: 0.5 stays "0.5", while two thirds become
  // "0.666667".
  const auto res = std::to_chars(num, num + sizeof num, x, std::chars_format::general, 6);
  out.append(num, res.ptr);
}

// The genes of the branch's operations of one type, every gene once, separated by '|'.
std::string genes_of(const std::vector<operation_entry>& ops, const char* type) {
  std::string s;
  for (const operation_entry& e : ops) {
    if (e.type != type) continue;
    // Splits the gene list at blanks; the test `j > i` skips the empty pieces that repeated blanks
    // leave. Operations with "a b" and "c" give "a|b|c".
    for (std::size_t i = 0; i < e.genes.size();) {
      std::size_t j = e.genes.find(' ', i);
      if (j == std::string::npos) j = e.genes.size();
      if (j > i) {
        if (!s.empty()) s += '|';
        s.append(e.genes, i, j - i);
      }
      i = j + 1;
    }
  }
  return s;
}

}  // namespace

std::string tree_nhx_text(const phylo_tree& tree, const std::vector<tree_node_record>& nodes, bool content_keys,
                          const plain_name_check& usable) {
  std::vector<double> lengths(tree.size(), 0.0);
  std::vector<std::string> comments(tree.size()), names(tree.size());
  for (std::size_t v = 0; v < tree.size(); ++v) {
    const tree_node_record& r = nodes[v];
    names[v] = r.name;
    lengths[v] = v == 0 ? std::nan("") : static_cast<double>(r.operations);  // none above the root
    std::string& c = comments[v];
    c = "&&NHX:weight=";
    append_exact_weight(c, r.counts.weight);
    c += ":ops=" + std::to_string(r.operations);
    c += ":I=" + std::to_string(r.counts.of[printed_inversion]);
    c += ":T=" + std::to_string(r.counts.of[printed_transposition]);
    c += ":iT=" + std::to_string(r.counts.of[printed_inverse_transposition]);
    c += ":TDRL=" + std::to_string(r.counts.of[printed_tdrl]);
    c += ":support=";
    // Leaves print 0 whatever their record holds, as support is defined for inner nodes only.
    append_number(c, tree.is_leaf(static_cast<int>(v)) ? 0.0 : r.support);
    if (!content_keys) continue;
    c += ":del=" + std::to_string(r.counts.of[printed_deletion]);
    c += ":ins=" + std::to_string(r.counts.of[printed_insertion]);
    const std::string lost = genes_of(r.ops, "deletion"), gained = genes_of(r.ops, "insertion");
    // Unlike `del` and `ins`, which are written even when 0, these keys are left out when they
    // would have no value.
    if (!lost.empty()) c += ":lost=" + lost;
    if (!gained.empty()) c += ":gained=" + gained;
  }
  // Only here are the names made fit for Newick; the events table prints them as the records hold
  // them.
  return newick_text(tree, unquoted_names(names, usable), lengths, comments);
}

std::string events_table_text(const phylo_tree& tree, const std::vector<tree_node_record>& nodes, bool shares) {
  std::string out = shares ? "parent\tchild\tindex\ttype\tgenes\tweight\tsupport\ttrees\n"
                           : "parent\tchild\tindex\ttype\tgenes\tweight\tsupport\n";
  // Starts at 1 because the root has no branch and no parent to name. Rows follow the node
  // numbers, and a branch without operations gets no row.
  for (std::size_t v = 1; v < tree.size(); ++v) {
    const tree_node_record& r = nodes[v];
    for (std::size_t k = 0; k < r.ops.size(); ++k) {
      out += nodes[static_cast<std::size_t>(tree.parent[v])].name;
      out += '\t';
      out += r.name;
      out += '\t';
      // Counts from 1 and starts again with every branch.
      out += std::to_string(k + 1);
      out += '\t';
      out += r.ops[k].type;
      out += '\t';
      out += r.ops[k].genes;
      out += '\t';
      append_exact_weight(out, r.ops[k].weight);
      out += '\t';
      // `op_support` needs an entry for each operation; `op_share` is read only with `shares` and
      // may otherwise stay empty.
      append_number(out, r.op_support[k]);
      if (shares) {
        out += '\t';
        append_number(out, r.op_share[k]);
      }
      out += '\n';
    }
  }
  return out;
}
