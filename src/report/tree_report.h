// The tree report: one self-contained HTML page (data, script and style inside, nothing fetched)
// to explore a phylogeny with its ancestral gene orders and the events on its branches.
#pragma once

#include <string>
#include <vector>

// One event of a branch, as the events table lists it.
struct report_event {
  std::string type;   // "inversion", "transposition", "inverse transposition", "tdrl", "deletion", ...
  std::string genes;  // the genes as listed there, the blocks of an operation separated by ", "
  float weight = 0;
  double support = 1;  // share of the equally light labellings whose scenario holds it
  double trees = -1;   // share of the given trees on which it is found; negative: not known
};

// One step of a branch's scenario: an operation and the gene order it leads to.
struct report_step {
  std::string type;        // as report_event::type
  std::vector<int> genes;  // the genes (numbers) it moves, loses or gains
  std::vector<int> after;  // the signed gene order after it
};

struct report_branch {
  std::vector<report_event> events;
  // the scenario's steps from the parent's gene order to the child's; empty when not known
  std::vector<report_step> steps;
};

// Everything the report shows, as plain data. Nodes are in pre-order from the root (node 0).
struct report_data {
  std::string title;
  std::vector<std::string> facts;       // lines of the summary, such as the method and weights
  std::vector<int> parent;              // -1 for the root
  std::vector<std::string> names;       // every node's name
  std::vector<double> length;           // branch length above the node; NaN when none
  std::vector<std::string> gene_names;  // the name of gene number k at k (0 unused)
  std::vector<std::vector<int>> orders;  // every node's signed gene order
  std::vector<double> support;           // an inner node's support; NaN when none (leaves)
  std::vector<report_branch> branches;   // the branch above every node (none above the root)
  unsigned trees = 1;                    // the number of trees the events were found on
};

// The HTML page. Gene orders are written once each; the page draws only the rows in view, so
// that trees of tens of thousands of leaves open in seconds. With scripts off it shows the
// summary and the table of events.
std::string tree_report_html(const report_data& data);
