#include "driver/tree_mode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <utility>

#include "ancestors/ancestors.h"
#include "ancestors/operation_support.h"
#include "driver/pair_results.h"
#include "driver/pairloop.h"
#include "gene_order/common_genes.h"
#include "picture/tree_svg.h"
#include "reader/gene_order_writer.h"
#include "support/failure.h"
#include "tables/pair_table.h"
#include "tables/table_file.h"
#include "tables/tree_tables.h"

namespace {

// The list joined by ", ".
std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& x : items) {
    if (!s.empty()) s += ", ";
    s += x;
  }
  return s;
}

// The comma-separated names of --root, without empty ones and repeats, in the order given.
std::vector<std::string> listed_names(const std::string& list) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string name = list.substr(start, comma - start);
    if (!name.empty() && seen.insert(name).second) names.push_back(std::move(name));
    start = comma + 1;
  }
  return names;
}

// The tree rooted above the outgroup --root names.
phylo_tree rooted_on_outgroup(const phylo_tree& tree, const std::string& list) {
  const std::vector<std::string> wanted = listed_names(list);
  if (wanted.empty()) raise_failure("error: --root names no leaf of the tree");
  std::map<std::string, int> leaf;
  for (std::size_t v = 0; v < tree.size(); ++v) {
    if (tree.is_leaf(static_cast<int>(v))) leaf.emplace(tree.label[v], static_cast<int>(v));
  }
  std::vector<int> outgroup;
  std::vector<std::string> unknown;
  for (const std::string& name : wanted) {
    const auto it = leaf.find(name);
    if (it == leaf.end()) {
      unknown.push_back(name);
    } else {
      outgroup.push_back(it->second);
    }
  }
  if (!unknown.empty()) raise_failure("error: --root names no leaf of the tree: " + joined(unknown));
  return reroot_above(tree, outgroup);
}

// A label that can name an inner node: see node_names.
bool usable_label(const std::string& s) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
  for (char ch : s) {
    if (ch == ',' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
  }
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end != s.c_str() + s.size();  // a number is a support value
}

// Writes `text` to the file and completes it; false after a failed write (reported).
bool write_file(table_file* file, const std::string& text) {
  return file == nullptr || (file->write(text) && file->commit());
}

}  // namespace

std::vector<std::string> node_names(const phylo_tree& tree) {
  const std::size_t n = tree.size();
  std::vector<std::string> names(n);
  std::set<std::string> taken;
  std::map<std::string, unsigned> inner_uses;
  for (std::size_t v = 0; v < n; ++v) {
    if (tree.is_leaf(static_cast<int>(v))) {
      names[v] = tree.label[v];
      taken.insert(tree.label[v]);
    } else {
      ++inner_uses[tree.label[v]];
    }
  }
  for (std::size_t v = 0; v < n; ++v) {
    const std::string& label = tree.label[v];
    if (!tree.is_leaf(static_cast<int>(v)) && usable_label(label) && inner_uses[label] == 1 && taken.count(label) == 0)
      names[v] = label;
  }
  for (const std::string& name : names) taken.insert(name);
  unsigned next = 1;
  for (std::size_t v = 0; v < n; ++v) {
    if (!names[v].empty() || tree.is_leaf(static_cast<int>(v))) continue;
    std::string name;
    do {
      name.assign(1, 'N');
      name += std::to_string(next++);
    } while (taken.count(name) != 0);
    names[v] = name;
  }
  return names;
}

run_tree prepare_tree(const run_settings& settings, const std::vector<std::string>& names, std::string& notes) {
  const bool taxonomy = settings.tree == "taxonomy";
  const std::string what = taxonomy ? "the tree of the lineages" : "the tree " + settings.tree;
  run_tree rt;
  rt.tree = taxonomy ? taxonomy_tree(names) : read_newick_file(settings.tree);
  if (settings.root_given) {
    rt.tree = rooted_on_outgroup(rt.tree, settings.root);
  } else if (!taxonomy && rt.tree.children[0].size() >= 3) {
    notes += "note: " + what + " is unrooted (" + std::to_string(rt.tree.children[0].size()) +
             " branches at its top) and is taken as rooted there; --root NAMES roots it on an outgroup\n";
  }

  std::map<std::string, std::vector<int>> by_name;
  for (std::size_t i = 0; i < names.size(); ++i) by_name[short_name(names[i])].push_back(static_cast<int>(i));
  const phylo_tree& tree = rt.tree;
  rt.order_of.assign(tree.size(), -1);
  std::vector<std::string> unknown, ambiguous, repeated;
  std::set<std::string> leaves;
  unsigned unnamed = 0;
  for (std::size_t v = 0; v < tree.size(); ++v) {
    if (!tree.is_leaf(static_cast<int>(v))) continue;
    const std::string& label = tree.label[v];
    if (label.empty()) {
      ++unnamed;
      continue;
    }
    if (!leaves.insert(label).second) {
      if (std::find(repeated.begin(), repeated.end(), label) == repeated.end()) repeated.push_back(label);
      continue;
    }
    const auto it = by_name.find(label);
    if (it == by_name.end()) {
      unknown.push_back(label);
    } else if (it->second.size() > 1) {
      ambiguous.push_back(label);
    } else {
      rt.order_of[v] = it->second.front();
    }
  }
  if (!unknown.empty() || !ambiguous.empty() || !repeated.empty() || unnamed > 0) {
    std::vector<std::string> parts;
    if (!unknown.empty()) parts.push_back("no gene order is named " + joined(unknown));
    if (!ambiguous.empty()) parts.push_back("several gene orders are named " + joined(ambiguous));
    if (!repeated.empty()) parts.push_back("more than one leaf is named " + joined(repeated));
    if (unnamed > 0) parts.push_back(std::to_string(unnamed) + (unnamed == 1 ? " leaf has no name" : " leaves have no name"));
    std::string m = "error: every leaf of " + what + " must name one gene order of the run: ";
    for (std::size_t k = 0; k < parts.size(); ++k) m += (k == 0 ? "" : "; ") + parts[k];
    raise_failure(m);
  }
  const std::size_t left_out = names.size() - leaves.size();
  if (left_out > 0) {
    notes += "note: " + std::to_string(left_out) +
             (left_out == 1 ? " gene order is no leaf of the tree and is left out\n"
                            : " gene orders are no leaf of the tree and are left out\n");
  }
  rt.names = node_names(tree);
  return rt;
}

int run_tree_mode(const std::vector<gene_order>& genomes, const std::vector<std::string>& names,
                  const std::vector<std::string>& nmap, const run_settings& settings) {
  std::string notes;
  const run_tree rt = prepare_tree(settings, names, notes);
  std::cerr << notes << std::flush;
  const phylo_tree& tree = rt.tree;
  const std::size_t n = tree.size();

  // the files are made before anything is computed, so that a path that cannot be written
  // ends the run at once
  const auto file = [](const std::string& path, const char* what) {
    return path.empty() ? nullptr : std::make_unique<table_file>(path, what);
  };
  const std::unique_ptr<table_file> ancestors_out = file(settings.ancestors, "ancestral gene orders");
  const std::unique_ptr<table_file> tree_out = file(settings.tree_out, "tree");
  const std::unique_ptr<table_file> events_out = file(settings.events, "events");
  const std::unique_ptr<table_file> svg_out = file(settings.tree_svg, "tree picture");

  std::vector<const gene_order*> leaf_orders(n, nullptr);
  for (std::size_t v = 0; v < n; ++v) {
    if (rt.order_of[v] >= 0) leaf_orders[v] = &genomes[static_cast<std::size_t>(rt.order_of[v])];
  }
  ancestor_settings as;
  as.weights = &settings.weights;
  as.exact = settings.exact;
  as.exact_limit = settings.exact_limit;
  as.exact_seconds = settings.exact_seconds;
  as.threads = settings.threads != 0 ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
  const ancestor_labelling lab = infer_ancestors(tree, leaf_orders, as);

  // every node's gene order, and the branches parent -> child in pre-order of the children
  std::vector<gene_order> node_orders;
  node_orders.reserve(n);
  for (std::size_t v = 0; v < n; ++v) node_orders.push_back(leaf_orders[v] != nullptr ? *leaf_orders[v] : lab.orders[lab.chosen[v]]);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> branches;
  branches.reserve(n);
  for (std::size_t v = 1; v < n; ++v) branches.emplace_back(static_cast<std::uint32_t>(tree.parent[v]), static_cast<std::uint32_t>(v));
  std::vector<pair_result> results;
  const int status = run_pair_list(node_orders, rt.names, nmap, settings, branches, results, &lab.scenario);
  if (status != 0) return status;

  if (ancestors_out != nullptr) {
    std::vector<gene_order> inner;
    std::vector<std::string> inner_names;
    for (std::size_t v = 0; v < n; ++v) {
      if (tree.is_leaf(static_cast<int>(v))) continue;
      inner.push_back(node_orders[v]);
      inner_names.push_back(rt.names[v]);
    }
    const std::string problem = unwritable_gene_order_name(inner, inner_names);
    if (!problem.empty()) raise_failure("error: cannot write the ancestral gene orders to '" + settings.ancestors + "': " + problem);
    if (!write_file(ancestors_out.get(), gene_orders_text(inner, inner_names))) return 1;
  }
  // every node's record for the tree outputs
  std::vector<tree_node_record> records(n);
  bool content_changes = false;
  for (std::size_t v = 0; v < n; ++v) {
    tree_node_record& r = records[v];
    r.name = rt.names[v];
    r.support = v < lab.support.size() ? lab.support[v] : 0.0;
    if (v == 0) continue;
    const pair_result& res = results[v - 1];
    r.operations = res.distance;
    r.counts = res.counts;
    r.ops = res.operations;
    content_changes = content_changes || res.counts.of[printed_deletion] + res.counts.of[printed_insertion] > 0;
  }
  if (events_out != nullptr) {
    std::vector<std::vector<operation_entry>> ops(n);
    for (std::size_t v = 1; v < n; ++v) ops[v] = records[v].ops;
    std::vector<std::vector<double>> support = operation_support(tree, lab, ops, as);
    for (std::size_t v = 1; v < n; ++v) records[v].op_support = std::move(support[v]);
  }
  if (!write_file(tree_out.get(), tree_out != nullptr ? tree_nhx_text(tree, records, content_changes) : std::string()))
    return 1;
  if (!write_file(events_out.get(), events_out != nullptr ? events_table_text(tree, records) : std::string())) return 1;
  if (svg_out != nullptr) {
    std::vector<const gene_order*> orders;
    for (const gene_order& g : node_orders) orders.push_back(&g);
    std::vector<std::vector<std::string>> labels(n);
    for (std::size_t v = 1; v < n; ++v) {
      for (const operation_entry& e : results[v - 1].operations) labels[v].push_back(e.short_type + ' ' + e.genes);
    }
    if (!write_file(svg_out.get(), tree_svg(tree, rt.names, orders, labels))) return 1;
  }
  return 0;
}
