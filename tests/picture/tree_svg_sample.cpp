// Writes the tree picture of a gene-order file, for the browser test and for looking at it:
//   tree_svg_sample FILE OUT.svg [COPIES]
// The tree is the lineage tree of the names; with COPIES every gene order stands for a clade
// of that many leaves of the same order (a large tree whose clades the picture collapses).
// Each ancestor takes, among its leaves' orders, the one of the least total weight to its
// leaves (a stand-in for the inference, so that the picture shows real scenarios); every
// branch is labelled with the operations of the weighted method's scenario.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "costs/operation_type.h"
#include "support/failure.h"
#include "costs/operation_weights.h"
#include "methods/scenario_methods.h"
#include "phylo/phylo_tree.h"
#include "operations/steps.h"
#include "picture/tree_svg.h"
#include "reader/gene_order_reader.h"

namespace {

std::string short_type(int type) {
  switch (type) {
    case INVERSION: return "I";
    case TRANSPOSITION: return "T";
    case INVERSE_TRANSPOSITION: return "iT";
    case TDRL: return "TDRL";
    default: return "?";
  }
}

}  // namespace

int run(int argc, char* argv[]) {
  if (argc < 3) {
    std::cerr << "usage: tree_svg_sample FILE OUT.svg [COPIES]" << std::endl;
    return 1;
  }
  std::vector<gene_order> genomes;
  std::vector<std::string> names, nmap;
  read_gene_orders(argv[1], genomes, names, 1, nmap, true, false, 1);
  const int copies = argc > 3 ? std::atoi(argv[3]) : 0;

  // the leaves: gene order `of_leaf[i]` for name i
  std::vector<std::string> leaf_names;
  std::vector<std::size_t> of_leaf;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string s = short_name(names[i]);
    for (int k = 0; k < std::max(1, copies); ++k) {
      leaf_names.push_back(copies > 0 ? s + "_" + std::to_string(k + 1) + names[i].substr(s.size()) + ", " + s : names[i]);
      of_leaf.push_back(i);
    }
  }
  std::vector<int> leaf_node;
  const phylo_tree tree = taxonomy_tree(leaf_names, &leaf_node);
  const std::size_t n = tree.size();

  const operation_weights weights;
  std::map<std::pair<std::size_t, std::size_t>, float> dist;
  auto distance = [&](std::size_t a, std::size_t b) {
    auto [it, added] = dist.try_emplace({a, b}, 0.f);
    if (added && genomes[a] != genomes[b]) {
      const weighted_scenario scen(genomes[a], genomes[b], &weights);
      for (const scenario_step& s : flatten_scenario(scen, genomes[a])) it->second += weights.price(*s.op);
    }
    return it->second;
  };
  std::vector<std::vector<std::size_t>> below(n);  // gene orders of the leaves below each node
  for (std::size_t i = 0; i < leaf_node.size(); ++i) below[static_cast<std::size_t>(leaf_node[i])].push_back(of_leaf[i]);
  for (std::size_t v = n; v-- > 1;) {
    auto& up = below[static_cast<std::size_t>(tree.parent[v])];
    up.insert(up.end(), below[v].begin(), below[v].end());
  }
  std::vector<std::size_t> order_of(n);
  for (std::size_t v = 0; v < n; ++v) {
    float best = -1;
    for (const std::size_t c : below[v]) {
      float sum = 0;
      for (const std::size_t l : below[v]) sum += distance(c, l);
      if (best < 0 || sum < best) best = sum, order_of[v] = c;
    }
  }

  std::vector<std::string> node_names(n);
  std::vector<const gene_order*> orders(n);
  std::vector<std::vector<std::string>> ops(n);
  int unnamed = 0;
  for (std::size_t v = 0; v < n; ++v) {
    node_names[v] = tree.label[v].empty() ? "N" + std::to_string(++unnamed) : tree.label[v];
    orders[v] = &genomes[order_of[v]];
    if (v == 0) continue;
    const gene_order& from = genomes[order_of[static_cast<std::size_t>(tree.parent[v])]];
    const weighted_scenario scen(from, genomes[order_of[v]], &weights);
    for (const scenario_step& s : flatten_scenario(scen, from)) {
      const std::set<int> moved = moved_genes(*s.op);
      std::string text = short_type(s.op->type());
      for (unsigned k = 0; k < from.size(); ++k)
        if (moved.count(std::abs(from[k])) > 0) text += " " + nmap[static_cast<std::size_t>(std::abs(from[k]))];
      ops[v].push_back(text);
    }
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << tree_svg(tree, node_names, orders, ops);
  return out ? 0 : 1;
}

int main(int argc, char* argv[]) {
  try {
    return run(argc, argv);
  } catch (const run_failure& f) {
    f.write();
    return f.status();
  }
}
