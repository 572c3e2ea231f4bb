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
#include "driver/name_match.h"
#include "driver/output_files.h"
#include "driver/pair_results.h"
#include "driver/pairloop.h"
#include "driver/tree_report_input.h"
#include "driver/tree_file.h"
#include "driver/tree_set.h"
#include "driver/tree_progress.h"
#include "gene_order/canonical_genes.h"
#include "gene_order/common_genes.h"
#include "picture/svg.h"
#include "picture/tree_svg.h"
#include "reader/gene_order_writer.h"
#include "support/failure.h"
#include "support/memory_reserve.h"
#include "tables/itol.h"
#include "tables/pair_table.h"
#include "tables/table_file.h"
#include "tables/tree_tables.h"

namespace {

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

// The tree rooted above the outgroup --root names (by any name of their gene orders).
phylo_tree rooted_on_outgroup(const phylo_tree& tree, const std::string& list, const name_index& index) {
  const std::vector<std::string> wanted = listed_names(list);
  if (wanted.empty()) raise_failure("error: --root names no leaf of the tree");
  std::map<std::string, int> leaf;
  for (std::size_t v = 0; v < tree.size(); ++v) {
    if (tree.is_leaf(static_cast<int>(v))) leaf.emplace(tree.label[v], static_cast<int>(v));
  }
  std::vector<int> outgroup;
  std::vector<std::string> unknown;
  for (const std::string& name : wanted) {
    auto it = leaf.find(name);
    if (it == leaf.end() && index.find(name).size() == 1) it = leaf.find(index.short_name_of(index.find(name).front()));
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
  // a number is a support value, and so are numbers joined by '/' (IQ-TREE's SH-aLRT/UFBoot)
  for (std::size_t from = 0;;) {
    const std::size_t to = std::min(s.find('/', from), s.size());
    const std::string part = s.substr(from, to - from);
    char* end = nullptr;
    std::strtod(part.c_str(), &end);
    if (part.empty() || part.front() == ' ' || end != part.c_str() + part.size()) return true;
    if (to == s.size()) return false;
    from = to + 1;
  }
}

// Writes `text` to the file and completes it; false after a failed write (reported).
bool write_file(table_file* file, const std::string& text) {
  return file == nullptr || (file->write(text) && file->commit());
}

// The plain form of a node's name serves in the tree files only where --tree takes it back as
// the node: a leaf's names its own gene order alone, an inner node's no gene order (a plain form
// that is another gene order's name, or the matrix name of several, stays quoted).
plain_name_check reads_back(const run_tree& rt, const name_index& index) {
  return [&rt, &index](std::size_t v, const std::string& plain) {
    const std::vector<int>& found = index.find(plain);
    const int order = rt.order_of[v];
    return order < 0 ? found.empty() : found.size() == 1 && found.front() == order;
  };
}

// The iTOL datasets of the tree, its nodes named as --tree-out names them; false after a failed write.
bool write_itol_files(table_file* orders_out, table_file* events_out, const run_tree& rt,
                      const std::vector<gene_order>& node_orders, const std::vector<std::string>& nmap,
                      const std::vector<pair_result>& results, const plain_name_check& usable) {
  const std::vector<std::string> names = unquoted_names(rt.names, usable);
  if (orders_out != nullptr) {
    std::vector<const gene_order*> orders;
    for (const gene_order& g : node_orders) orders.push_back(&g);
    const gene_kind all[] = {gene_kind::protein, gene_kind::rrna, gene_kind::trna, gene_kind::other};
    std::vector<itol_gene_kind> kinds;
    for (gene_kind k : all) kinds.push_back({gene_kind_fill(k), gene_kind_label(k)});
    std::vector<unsigned> kind_of;
    for (const std::string& gene : nmap) kind_of.push_back(static_cast<unsigned>(kind_of_gene(gene)));
    if (!write_file(orders_out, itol_domains(names, orders, nmap, kind_of, kinds))) return false;
  }
  std::vector<std::vector<std::string>> labels(rt.tree.size());
  for (std::size_t v = 1; v < rt.tree.size(); ++v) {
    for (const operation_entry& e : results[v - 1].operations) labels[v].push_back(e.short_type + ' ' + e.genes);
  }
  return write_file(events_out, itol_branch_texts(names, labels));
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

run_tree prepare_tree(const run_settings& settings, const std::vector<std::string>& names, std::string& notes,
                      std::vector<run_tree>* more_trees) {
  const bool taxonomy = settings.tree == "taxonomy";
  const std::string what = taxonomy ? "the tree of the lineages" : "the tree " + settings.tree;
  std::vector<phylo_tree> trees;
  if (taxonomy) {
    std::vector<int> unplaced;
    trees.push_back(taxonomy_tree(names, nullptr, &unplaced));
    if (!unplaced.empty()) {
      std::string which;
      for (const int i : unplaced) which += (which.empty() ? "" : ", ") + short_name(names[static_cast<std::size_t>(i)]);
      const bool one = unplaced.size() == 1;
      notes += "warning: " + std::to_string(unplaced.size()) +
               (one ? " gene order shares no taxon of its lineage with the others and hangs"
                    : " gene orders share no taxon of their lineages with the others and hang") +
               " at the root of the tree of the lineages: " + which + "\n";
    }
  } else {
    trees = read_tree_file(settings.tree, more_trees == nullptr);
  }
  const name_index index(names);
  std::vector<run_tree> prepared(more_trees != nullptr ? trees.size() : 1);
  for (std::size_t k = 0; k < prepared.size(); ++k) {
    run_tree& rt = prepared[k];
    rt.tree = std::move(trees[k]);
    // leaves are matched, and renamed to their gene order's short name, before the rooting
    const std::string which = k == 0 ? what : "tree " + std::to_string(k + 1) + " of " + settings.tree;
    match_leaves(rt.tree, index, which);
    if (settings.root_given) {
      rt.tree = rooted_on_outgroup(rt.tree, settings.root, index);
    } else if (k == 0 && !taxonomy && rt.tree.children[0].size() >= 3) {
      notes += "note: " + what + " is unrooted (" + std::to_string(rt.tree.children[0].size()) +
               " branches at its top) and is taken as rooted there; --root NAMES roots it on an outgroup\n";
    }
    const phylo_tree& tree = rt.tree;
    rt.order_of.assign(tree.size(), -1);
    std::size_t leaves = 0;
    for (std::size_t v = 0; v < tree.size(); ++v) {
      if (!tree.is_leaf(static_cast<int>(v))) continue;
      rt.order_of[v] = index.find(tree.label[v]).front();
      ++leaves;
    }
    const std::size_t left_out = names.size() - leaves;
    if (k == 0 && left_out > 0) {
      notes += "note: " + std::to_string(left_out) +
               (left_out == 1 ? " gene order is no leaf of the tree and is left out\n"
                              : " gene orders are no leaf of the tree and are left out\n");
    }
    rt.names = node_names(tree);
  }
  if (more_trees != nullptr) more_trees->assign(std::make_move_iterator(prepared.begin() + 1), std::make_move_iterator(prepared.end()));
  return std::move(prepared.front());
}

namespace {

// Per branch (entry v - 1 for the branch above node v) the scenario the run printed, when the
// pair loop took the inference's (the weighted method): the report's steps.
std::vector<const read_scenario*> final_scenarios(const ancestor_labelling& lab, const run_settings& settings) {
  std::vector<const read_scenario*> out;
  if (settings.exact) return out;
  for (std::size_t v = 1; v < lab.scenario.size(); ++v) out.push_back(lab.scenario[v].get());
  return out;
}

// The inference's scenario in the numbering `back` leads to (`to`, the same as a rename map),
// with the name table `names`.
std::shared_ptr<const read_scenario> renumbered_scenario(const read_scenario& r, const canonical_numbering& back,
                                                         const rename_map& to, std::vector<std::string>* names) {
  auto out = std::make_shared<read_scenario>();
  out->scenario = r.scenario->clone();
  if (!out->scenario->is_empty()) out->scenario->rename(to, names, static_cast<unsigned>(to.size() - 1));
  for (auto [from, into] : {std::pair{&r.source, &out->source}, std::pair{&r.target, &out->target}}) {
    std::vector<int> genes(from->genes());
    for (int& x : genes) x = x < 0 ? -back.number_of[static_cast<std::size_t>(-x)] : back.number_of[static_cast<std::size_t>(x)];
    *into = *from;
    into->genes() = std::move(genes);
    into->set_gene_names(names);
  }
  return out;
}

}  // namespace

inferred_tree infer_tree(const run_tree& rt, const std::vector<gene_order>& genomes, const std::vector<std::string>& nmap,
                         const run_settings& settings, unsigned threads,
                         const std::function<void(ancestor_stage, unsigned)>& progress) {
  const phylo_tree& tree = rt.tree;
  const std::size_t n = tree.size();
  inferred_tree out;
  // the leaves with genes numbered by name, circular ones read from gene 1: nothing below
  // depends on the gene the file starts with
  const canonical_numbering canonical = number_by_name(nmap);
  out.inferred_names = std::make_unique<std::vector<std::string>>(canonical.names);
  std::vector<gene_order> leaves(n);
  std::vector<const gene_order*> leaf_orders(n, nullptr);
  for (std::size_t v = 0; v < n; ++v) {
    if (rt.order_of[v] < 0) continue;
    leaves[v] = renumbered(genomes[static_cast<std::size_t>(rt.order_of[v])], canonical, out.inferred_names.get());
    leaf_orders[v] = &leaves[v];
  }
  ancestor_settings as;
  as.weights = &settings.weights;
  // --exact: the search weighs its candidates with the weighted method, whose scenarios cost a
  // small share of exact mode's; the chosen tree's branches get exact mode's scenarios in the
  // pair loop
  as.exact = false;
  as.exact_limit = settings.exact_limit;
  as.exact_seconds = settings.exact_seconds;
  as.threads = threads;
  as.progress = progress;
  out.lab = infer_ancestors(tree, leaf_orders, as);
  // back in the file's numbering, read from its first gene, for the branches and the outputs
  // (a branch's reading depends on the circular orders and the genes' names alone)
  if (!genomes.empty()) {
    std::vector<std::string>* names = genomes.front().gene_names();
    const canonical_numbering back = inverse_numbering(canonical, nmap);
    out.to_file.assign(back.number_of.size(), {});
    for (std::size_t g = 1; g < back.number_of.size(); ++g) out.to_file[g] = {back.number_of[g]};
    out.inferred_orders = out.lab.orders;
    for (gene_order& g : out.lab.orders) g = renumbered(g, back, names);
    std::map<const read_scenario*, std::shared_ptr<const read_scenario>> done;
    for (std::shared_ptr<const read_scenario>& scen : out.lab.scenario) {
      if (scen == nullptr) continue;
      auto it = done.find(scen.get());
      if (it == done.end()) it = done.emplace(scen.get(), renumbered_scenario(*scen, back, out.to_file, names)).first;
      scen = it->second;
    }
  }

  // every node's gene order, and the branches parent -> child in pre-order of the children
  out.node_orders.reserve(n);
  for (std::size_t v = 0; v < n; ++v)
    out.node_orders.push_back(rt.order_of[v] >= 0 ? genomes[static_cast<std::size_t>(rt.order_of[v])]
                                                  : out.lab.orders[out.lab.chosen[v]]);
  out.branches.reserve(n);
  for (std::size_t v = 1; v < n; ++v)
    out.branches.emplace_back(static_cast<std::uint32_t>(tree.parent[v]), static_cast<std::uint32_t>(v));
  return out;
}

int run_tree_mode(const std::vector<gene_order>& genomes, const std::vector<std::string>& names,
                  const std::vector<std::string>& nmap, const run_settings& settings) {
  // room for the threads still busy, and for the message, when memory runs out
  const memory_reserve reserve;
  std::string notes;
  std::vector<run_tree> more_trees;  // the further trees of the file, for the events' `trees`
  const run_tree rt = prepare_tree(settings, names, notes, settings.events.empty() && settings.report.empty() ? nullptr : &more_trees);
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
  const std::unique_ptr<table_file> report_out = file(settings.report, "tree report");
  const std::unique_ptr<table_file> itol_out = file(settings.tree_itol, "iTOL gene orders");
  const std::unique_ptr<table_file> itol_events_out = file(settings.tree_itol_events, "iTOL events");

  tree_progress progress;
  const unsigned threads = settings.threads != 0 ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
  const inferred_tree inferred =
      infer_tree(rt, genomes, nmap, settings, threads,
                 [&progress](ancestor_stage stage, unsigned round) { progress.update(stage, round); });
  progress.clear();
  const ancestor_labelling& lab = inferred.lab;
  const std::vector<gene_order>& node_orders = inferred.node_orders;
  std::vector<pair_result> results;
  const int status = run_pair_list(node_orders, rt.names, nmap, settings, inferred.branches, results, &lab.scenario);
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
  // the operations' support and, with several trees, their shares, for the events and the report
  const bool per_event = events_out != nullptr || report_out != nullptr;
  std::vector<std::vector<double>> support(n);
  if (per_event) {
    ancestor_settings as;
    as.weights = &settings.weights;
    as.exact = settings.exact;  // the other labellings' branches as the final ones are computed
    as.exact_limit = settings.exact_limit;
    as.exact_seconds = settings.exact_seconds;
    as.narrow_readings = lab.narrow_readings;  // as the inference read its branches
    // the other labellings' scenarios in the inference's numbering, where no tie-break depends
    // on the input's, their operations named in the file's as the printed ones are
    std::vector<std::vector<operation_entry>> ops(n);
    for (std::size_t v = 1; v < n; ++v) ops[v] = results[v - 1].operations;
    const bool inferred_numbering = !inferred.inferred_orders.empty();
    support = operation_support(tree, lab, inferred_numbering ? inferred.inferred_orders : lab.orders, ops, as,
                                inferred_numbering ? &inferred.to_file : nullptr, node_orders.front().gene_names());
  }
  const std::vector<std::vector<double>> shares = per_event && !more_trees.empty()
                                                      ? tree_shares(rt, results, more_trees, genomes, nmap, settings,
                                                                    [&](std::size_t done) {
                                                                      progress.trees(done, more_trees.size());
                                                                    })
                                                      : std::vector<std::vector<double>>();
  progress.clear();
  const std::vector<std::vector<double>>* shares_given = more_trees.empty() ? nullptr : &shares;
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
    if (per_event) r.op_support = support[v];
    if (shares_given != nullptr) r.op_share = shares[v];
    content_changes = content_changes || res.counts.of[printed_deletion] + res.counts.of[printed_insertion] > 0;
  }
  const name_index index(names);
  const plain_name_check usable = reads_back(rt, index);
  if (!write_file(tree_out.get(),
                  tree_out != nullptr ? readable_newick(tree_nhx_text(tree, records, content_changes, usable))
                                      : std::string()))
    return 1;
  if (!write_file(events_out.get(),
                  events_out != nullptr ? events_table_text(tree, records, shares_given != nullptr) : std::string()))
    return 1;
  if (svg_out != nullptr) {
    std::vector<const gene_order*> orders;
    for (const gene_order& g : node_orders) orders.push_back(&g);
    std::vector<std::vector<std::string>> labels(n);
    for (std::size_t v = 1; v < n; ++v) {
      for (const operation_entry& e : results[v - 1].operations) labels[v].push_back(e.short_type + ' ' + e.genes);
    }
    if (!write_file(svg_out.get(), tree_svg(tree, rt.names, orders, labels))) return 1;
  }
  if (report_out != nullptr &&
      !write_file(report_out.get(),
                  tree_report_html(tree_report_input(tree, rt.names, node_orders, results, support, lab.support, settings,
                                                     shares_given, static_cast<unsigned>(1 + more_trees.size()),
                                                     final_scenarios(lab, settings)))))
    return 1;
  if (itol_out != nullptr || itol_events_out != nullptr) {
    if (!write_itol_files(itol_out.get(), itol_events_out.get(), rt, node_orders, nmap, results, usable)) return 1;
  }
  return 0;
}
