// Reading the trees of --tree.
#pragma once

#include <string>
#include <vector>

#include "phylo/phylo_tree.h"

// Every tree of the file at `path` ("-": standard input; gzip-compressed or not), read as
// read_trees reads a text: through a line_source, so memory stays bounded by the trees, never
// the file. A file that cannot be opened or read throws a run_failure, as read_trees does for
// one that holds no tree or a malformed one. With `first_only` only the first tree is kept.
std::vector<phylo_tree> read_tree_file(const std::string& path, bool first_only = false);
