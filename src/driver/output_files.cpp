/*
 * Finds clashes among the files of a run before they are read or written. Files are identified by
 * device and inode rather than by path, so two spellings of one file are recognised. Outputs are
 * compared with the inputs and with each other, while inputs are checked separately for a pipe
 * named twice. A small helper for Newick text stands apart from these checks.
 */
#include "driver/output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "support/failure.h"

file_identity identity_of(const std::string& path) {
  file_identity id;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    // Something other than a regular file, such as /dev/null, returns before `clashes` or any
    // identity is set.
    if (!S_ISREG(st.st_mode)) return id;
    id.clashes = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    return id;
  }
  // not there yet: its directory and its name
  const std::size_t slash = path.find_last_of('/');
  // "out.tsv" gives ".", "/out.tsv" gives "/" and "a/b/out.tsv" gives "a/b".
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  id.clashes = true;
  id.name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The directory's identity with the bare name lets "x.tsv" and "./x.tsv" match before either
  // exists.
  if (stat(dir.c_str(), &st) == 0) {
    id.dev = st.st_dev;
    id.ino = st.st_ino;
  } else {
    id.name = path;  // no directory either: the path as written
  }
  return id;
}

std::vector<output_file> run_output_files(const run_settings& s) {
  std::vector<output_file> out;
  if (!s.table.empty() && s.table != "-") out.push_back({"--table", s.table});
  if (!s.matrix.empty() && s.matrix != "-") out.push_back({"--matrix", s.matrix});
  // For "-" the gene orders go to standard output, so there is no path to compare.
  if (!s.gene_orders.empty() && s.gene_orders != "-") out.push_back({"--gene-orders", s.gene_orders});
  if (!s.ancestors.empty()) out.push_back({"--ancestors", s.ancestors});
  if (!s.tree_out.empty()) out.push_back({"--tree-out", s.tree_out});
  if (!s.events.empty()) out.push_back({"--events", s.events});
  if (!s.tree_svg.empty()) out.push_back({"--tree-svg", s.tree_svg});
  if (!s.report.empty()) out.push_back({"--report", s.report});
  if (!s.tree_itol.empty()) out.push_back({"--tree-itol", s.tree_itol});
  if (!s.tree_itol_events.empty()) out.push_back({"--tree-itol-events", s.tree_itol_events});
  return out;
}

void check_output_files(const std::vector<output_file>& outputs, const std::vector<std::string>& inputs) {
  std::vector<file_identity> input_ids, output_ids;
  for (const std::string& in : inputs) input_ids.push_back(identity_of(in));
  for (const output_file& o : outputs) {
    const file_identity id = identity_of(o.path);
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      if (id == input_ids[k])
        raise_failure("error: " + o.option + " '" + o.path + "' is the input file '" + inputs[k] +
                      "'; writing it would destroy the input");
    }
    // `output_ids` holds the earlier outputs in the order of `outputs`, so k indexes both. Adding
    // the current one after the loop keeps it from matching itself.
    for (std::size_t k = 0; k < output_ids.size(); ++k) {
      if (id == output_ids[k])
        raise_failure("error: " + outputs[k].option + " '" + outputs[k].path + "' and " + o.option + " '" + o.path +
                      "' are the same file; each output needs its own");
    }
    output_ids.push_back(id);
  }
}

void check_input_files(const std::vector<std::string>& inputs) {
  struct once_read {
    std::string name;
    dev_t dev;
    ino_t ino;
  };
  std::vector<once_read> seen;
  for (const std::string& in : inputs) {
    struct stat st;
    // "-" is examined through its open descriptor, so a pipe on standard input is also recognised
    // under a path. An input that cannot be examined is passed over here.
    if ((in == "-" ? fstat(STDIN_FILENO, &st) : stat(in.c_str(), &st)) != 0) continue;
    // Other kinds of input, regular files among them, may be named twice.
    if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) continue;
    for (const once_read& o : seen) {
      if (o.dev == st.st_dev && o.ino == st.st_ino)
        raise_failure("error: the inputs '" + o.name + "' and '" + in + "' are one pipe, which can be read only once");
    }
    seen.push_back({in, st.st_dev, st.st_ino});
  }
}

// Wraps a tree that does not start with a parenthesis: "A:1;" becomes "(A:1);". Empty text and
// text without a semicolon come back unchanged.
std::string readable_newick(std::string text) {
  if (text.empty() || text.front() == '(') return text;
  const std::size_t end = text.rfind(';');
  if (end == std::string::npos) return text;
  // The closing parenthesis goes in first, as inserting at the front would shift `end`.
  text.insert(end, 1, ')');
  text.insert(0, 1, '(');
  return text;
}
