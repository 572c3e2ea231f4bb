// Outputs that would destroy an input or each other: every file a run writes, by the option
// that names it, is checked against the input files and against the other outputs before
// anything is written.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "driver/settings.h"

// What makes two paths the same file: a regular file by its device and inode (links and other
// spellings of the path meet there), a file that does not exist yet by the device and inode of
// its directory and its name. Other files (devices, pipes) are shared by design and never clash.
struct file_identity {
  bool clashes = false;  // false: a file that never clashes
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;  // the name in the directory (dev, ino), for a file that does not exist yet
  bool operator==(const file_identity& o) const {
    return clashes && o.clashes && dev == o.dev && ino == o.ino && name == o.name;
  }
};
file_identity identity_of(const std::string& path);

// A file a run writes: the option that names it, and its path ("-", standard output, is none).
struct output_file {
  std::string option;
  std::string path;
};

// The files a run writes from its settings (the pictures apart, named after their pairs).
std::vector<output_file> run_output_files(const run_settings& s);

// Throws a run_failure when an output is one of the inputs, or two outputs are the same file.
void check_output_files(const std::vector<output_file>& outputs, const std::vector<std::string>& inputs);

// Throws a run_failure when two inputs are one pipe, FIFO or socket (standard input, "-",
// included): what the first reading takes, the second never sees.
void check_input_files(const std::vector<std::string>& inputs);

// The Newick text of a tree as the tree readers take it back: a tree of one node, which is
// written as a bare leaf (`A[&&NHX:...];`), is put inside parentheses (`(A[&&NHX:...]);`).
std::string readable_newick(std::string text);
