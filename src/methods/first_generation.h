// The first-generation method: local rules at linear nodes, TDRL and breakpoint
// alternatives at prime nodes, insertions and deletions for differing gene content.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "intervals/strong_intervals.h"
#include "operations/scenarios.h"
#include "support/search_memory.h"
#include "tdrl_sort/tdrl_sort.h"

// Storage of one pair's computation, kept by its owner between the pairs it computes so that
// the arrays are reused.
struct first_generation_workspace {
  // the pair with equal gene content, renumbered
  gene_order src, tgt;
  std::vector<unsigned char> held;  // which input orders hold every gene number
  std::vector<int> new_numbers;     // number of every common gene after the renumbering
  rename_map renumbering;           // input number of every renumbered gene
  name_table saved_names;           // name table entries the renumbering overwrote
  // the tree of the renumbered pair, its types and signs changed as the walk settles nodes;
  // its relabelled order is the target with the source as identity
  flat_interval_tree tree;
  // of a prime node: genes of the quotient elements, a quotient order as scenarios change it,
  // the genes that keep their second copy in a TDRL, and the keep vectors and TDRL counts of
  // its scenarios
  rename_map element_genes;
  std::vector<int> element_of;  // element_genes inverted: gene -> quotient element (0: none)
  gene_order order;
  std::vector<int> moved;
  std::vector<unsigned char> keeps;
  std::vector<std::size_t> tdrl_counts;
};

class first_generation_scenario : public unordered {
 public:
  // Scenario from src to tgt; bps: breakpoint alternatives at prime nodes; max_scenarios: bound on
  // alternatives per prime node (0: none); expand_alternatives: expand transpositions into alternatives;
  // search_bound: bytes the alternative search of the pair may hold. A search that would hold
  // more throws search_memory_exceeded; the shared name table is restored before it leaves.
  first_generation_scenario(const gene_order& src, const gene_order& tgt, bool bps, unsigned max_scenarios,
                            bool expand_alternatives, std::size_t search_bound = default_search_memory);
  // The same, with the storage of the computation in ws.
  first_generation_scenario(const gene_order& src, const gene_order& tgt, bool bps, unsigned max_scenarios,
                            bool expand_alternatives, std::size_t search_bound, first_generation_workspace& ws);
  first_generation_scenario(const first_generation_scenario& o) = default;
  ~first_generation_scenario() override = default;
  operation_ptr clone() const override;

 private:
  // first: the insertions, second: the deletions
  using indel_lists = std::pair<operation_list, operation_list>;

  void compute(const gene_order& src, const gene_order& tgt, bool bps, unsigned max_scenarios,
               bool expand_alternatives, std::size_t search_bound, first_generation_workspace& ws);
  // Equalises the gene content: deletes genes missing in tgt, un-inserts genes missing in src,
  // and renumbers the common genes to 1..m (ws.renumbering[k]: input number of gene k) into
  // ws.src and ws.tgt. The shared name table is written with the renumbered genes' names;
  // ws.saved_names keeps the overwritten entries.
  static void equalise_gene_content(const gene_order& src, const gene_order& tgt, indel_lists& indels,
                                    first_generation_workspace& ws);
  // Linear-node rules at node v of t; each returns true when it added an operation.
  bool linear_inversions(const flat_interval_tree& t, std::size_t v, const gene_order& g1);
  bool linear_transpositions(flat_interval_tree& t, std::size_t v, const gene_order& g1);
  bool linear_inverse_transpositions(flat_interval_tree& t, std::size_t v, const gene_order& g1);
  // Prime node v of ws.tree: alternatives of breakpoint and inversion+TDRL scenarios of its
  // quotient permutation; the node becomes linear afterwards. What the node's search holds
  // is charged to mem.
  bool prime_node_alternatives(std::size_t v, const gene_order& g1, bool bps, unsigned max_scenarios,
                               search_memory& mem, first_generation_workspace& ws);
};

// One scenario of the TDRLs ts (built on q as it changes) into alt; q must reach tgt.
void add_quotient_scenarios(const tdrl_scenario& ts, gene_order q, const gene_order& tgt, alternative& alt);
// One scenario per index of rs: the inversions rs[i] and the TDRLs ts[i] (inversions first when
// revfirst), each built on the permutation reached before it; ts and rs are of equal length and
// every one must reach tgt.
void add_quotient_scenarios(const std::vector<tdrl_scenario>& ts,
                            const std::vector<std::vector<std::pair<int, int>>>& rs, const gene_order& q,
                            const gene_order& tgt, bool revfirst, alternative& alt);
