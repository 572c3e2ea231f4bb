// The first-generation method: local rules at linear nodes, TDRL and breakpoint
// alternatives at prime nodes, insertions and deletions for differing gene content.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "operations/scenarios.h"
#include "support/search_memory.h"
#include "tdrl_sort/tdrl_sort.h"

struct interval_node;

class first_generation_scenario : public unordered {
 public:
  // Scenario from src to tgt; bps: breakpoint alternatives at prime nodes; max_scenarios: bound on
  // alternatives per prime node (0: none); expand_alternatives: expand transpositions into alternatives;
  // search_bound: bytes the alternative search of the pair may hold. A search that would hold
  // more throws search_memory_exceeded; the shared name table is restored before it leaves.
  first_generation_scenario(const gene_order& src, const gene_order& tgt, bool bps, unsigned max_scenarios,
                            bool expand_alternatives, std::size_t search_bound = default_search_memory);
  first_generation_scenario(const first_generation_scenario& o) = default;
  ~first_generation_scenario() override = default;
  operation_ptr clone() const override;

 private:
  // first: the insertions, second: the deletions
  using indel_lists = std::pair<operation_list, operation_list>;

  // Equalises the gene content: deletes genes missing in tgt, un-inserts genes missing in src,
  // and renumbers the common genes to 1..m (rnm[k]: input number of gene k). The shared name
  // table is written with the renumbered genes' names; orgnmap keeps the overwritten entries.
  static void equalise_gene_content(const gene_order& src, const gene_order& tgt, gene_order& srcp, gene_order& tgtp,
                                    indel_lists& indels, rename_map& rnm, name_table& orgnmap);
  // Linear-node rules; each returns true when it added an operation.
  bool linear_inversions(interval_node* node, const gene_order& g1);
  bool linear_transpositions(interval_node* node, const gene_order& g1);
  bool linear_inverse_transpositions(interval_node* node, const gene_order& g1);
  // Prime node: alternatives of breakpoint and inversion+TDRL scenarios of its quotient
  // permutation; the node becomes linear afterwards. g is the target relabelled so that g1 is
  // the identity. What the node's search holds is charged to mem.
  bool prime_node_alternatives(interval_node* node, const gene_order& g1, const gene_order& g, bool bps,
                               unsigned max_scenarios, search_memory& mem);
};

// One scenario of the TDRLs ts (built on q as it changes) into alt; q must reach tgt.
void add_quotient_scenarios(const tdrl_scenario& ts, gene_order q, const gene_order& tgt, alternative& alt);
// One scenario per index of rs: the inversions rs[i] and the TDRLs ts[i] (inversions first when
// revfirst), each built on the permutation reached before it; ts and rs are of equal length and
// every one must reach tgt.
void add_quotient_scenarios(const std::vector<tdrl_scenario>& ts,
                            const std::vector<std::vector<std::pair<int, int>>>& rs, const gene_order& q,
                            const gene_order& tgt, bool revfirst, alternative& alt);
