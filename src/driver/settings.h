// The settings of one run, filled from the command line, and the usage text.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "costs/operation_weights.h"
#include "exact/exact.h"
#include "reader/input_format.h"

struct run_settings {
  std::vector<std::string> inputs;  // the input files in the order given ("-": standard input)
  int circular = 1;        // 0: gene orders are linear
  bool expand_alternatives = false;  // first generation: expand transpositions into alternatives
  bool bps = false;        // only checked against --orvane1
  bool first_generation = false;        // first-generation method instead of the weighted one
  bool breakpoint_alternatives = true;  // first generation: breakpoint scenarios at prime nodes
  unsigned maxalt = 2;     // first generation: alternatives kept per prime node
  operation_weights weights;  // weighted method: the weights of the four rearrangement types
  bool distance = false;   // one line with the number of operations per pair

  unsigned threads = 1;     // worker threads; 0: one per core
  std::uint64_t part = 1;   // compute the part-th of `parts` contiguous slices of the pairs
  std::uint64_t parts = 1;
  std::string select;       // comma-separated short names; empty: every gene order
  bool select_given = false;
  input_format input = input_format::detect;  // --input-format; detect: from the file's content
  bool exact = false;          // weighted method: weight-minimum scenarios where the tree allows
  unsigned exact_limit = exact_default_limit;     // exact mode: most children of a node that is searched
  double exact_seconds = exact_default_seconds;  // exact mode: search budget per node, in nominal seconds
  std::uint64_t search_memory_mib = 4096;  // first generation: bound of one pair's search
  std::string svg_dir;      // write a picture of every pair that needs operations here
  bool svg_given = false;

  std::string matrix;          // --matrix FILE: PHYLIP distance matrix ("-": standard output)
  std::string table;           // --table FILE: operations by type per pair ("-": standard output)
  bool phylip_strict = false;  // matrix names in PHYLIP's 10-character field
  bool show_records = false;   // the readers' report lists every record, however many

  std::string gene_orders;     // --gene-orders FILE: the gene orders as the run uses them ("-": only that)
  bool common_genes = false;   // keep only the genes that every gene order has

  // Tree mode: the branches of a phylogeny instead of all pairs.
  std::string tree;            // --tree FILE: Newick tree, or "taxonomy" for the names' lineages
  std::string root;            // --root NAMES: comma-separated leaves of the outgroup
  bool root_given = false;
  std::string ancestors;       // --ancestors FILE: the inner nodes' gene orders
  std::string tree_out;        // --tree-out FILE: the tree in Newick with the branches' counts
  std::string events;          // --events FILE: one line per operation of every branch
  std::string tree_svg;        // --tree-svg FILE: the picture of the tree
  std::string report;          // --report FILE: the tree report to explore in a browser
  std::string tree_itol;       // --tree-itol FILE: every node's gene order as an iTOL domains dataset
  std::string tree_itol_events;  // --tree-itol-events FILE: the branches' operations as an iTOL text dataset
  bool tree_mode() const { return !tree.empty(); }
  double core_genes = 0;       // --core-genes SHARE, in (0, 1]: keep the genes of that share of the gene orders; 0: not given
};

// Upper bounds of --threads and --search-memory.
constexpr unsigned max_threads = 1024;
constexpr std::uint64_t max_search_memory_mib = std::uint64_t{1} << 30;

// Parses argv from the start into `s` (settings not named keep their values). Every `-f` and
// every argument that is no option (also those after `--`) is an input file, in the order given. Returns true when
// the run goes on, false when it is done (--version, written on `out`). A bad option or value is
// thrown as a run_failure (getopt_long writes its own diagnostics to standard error first).
bool parse_settings(int argc, char* argv[], run_settings& s, std::ostream& out);

// Writes the usage text to `out`.
void write_usage(std::ostream& out);

// Throws the usage text, on standard output, as a run_failure of status 1.
[[noreturn]] void usage();
