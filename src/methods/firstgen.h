// The first-generation method: local rules at linear nodes, TDRL and breakpoint
// alternatives at prime nodes, insertions and deletions for differing gene content.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "methods/search_memory.h"
#include "operations/scenarios.h"
#include "tdrl/tdl.h"

struct itnode_struct;

class orvane : public unordered {
 public:
  // Scenario from src to tgt; bps: breakpoint alternatives at prime nodes; maxszen: bound on
  // alternatives per prime node (0: none); mkalt: expand transpositions into alternatives;
  // search_bound: bytes the alternative search of the pair may hold. A search that would hold
  // more throws search_memory_exceeded; the shared name table is restored before it leaves.
  orvane(const genom& src, const genom& tgt, bool bps, unsigned maxszen, bool mkalt,
         std::size_t search_bound = default_search_memory);
  orvane(const orvane& o) = default;
  ~orvane() override = default;
  rrrmt_ptr clone() const override;

 private:
  // first: the insertions, second: the deletions
  using indel_lists = std::pair<rrrmt_list, rrrmt_list>;

  // Equalises the gene content: deletes genes missing in tgt, un-inserts genes missing in src,
  // and renumbers the common genes to 1..m (rnm[k]: input number of gene k). The shared name
  // table is written with the renumbered genes' names; orgnmap keeps the overwritten entries.
  static void _orvane_indels(const genom& src, const genom& tgt, genom& srcp, genom& tgtp, indel_lists& indels,
                             rename_map& rnm, name_table& orgnmap);
  // Linear-node rules; each returns true when it added an operation.
  bool _orvane_reversals(itnode_struct* node, const genom& g1);
  bool _orvane_transpositions(itnode_struct* node, const genom& g1);
  bool _orvane_reversetranspositions(itnode_struct* node, const genom& g1);
  // Prime node: alternatives of breakpoint and inversion+TDRL scenarios of its quotient
  // permutation; the node becomes linear afterwards.
  // What the node's search holds is charged to mem.
  bool _orvane_tdls(itnode_struct* node, const genom& g1, const genom& g2, bool bps, unsigned maxszen,
                    search_memory& mem);
};

// One scenario of the TDRLs ts (built on q as it changes) into alt; q must reach tgt.
void add_quot_rrrmt(const tdl_scenario& ts, genom q, const genom& tgt, alternative& alt);
// One scenario per index of rs: the inversions rs[i] and the TDRLs ts[i] (inversions first when
// revfirst), each built on the permutation reached before it; every one must reach tgt.
void add_quot_rrrmt(const std::vector<tdl_scenario>& ts, const std::vector<std::vector<std::pair<int, int>>>& rs,
                    const genom& q, const genom& tgt, bool revfirst, alternative& alt);
