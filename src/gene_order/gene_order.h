// A gene order: signed gene numbers from 1, a circularity flag and a shared gene name table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A set of genes as an ascending vector without repeats: orders, compares and prints like
// std::set<int>, without a heap node per gene.
using gene_set = std::vector<int>;

// Sorts ascending and drops repeats, which makes a gene_set of any vector of gene numbers.
void sort_unique_genes(std::vector<int>& v);

// Lexicographic order of gene sets (that of std::set<int>); long equal prefixes, as nested
// sets have them, are skipped a block at a time.
bool genes_less(const gene_set& a, const gene_set& b);
// The same order on lists of gene sets.
bool genes_less(const std::vector<gene_set>& a, const std::vector<gene_set>& b);

class gene_order {
 public:
  gene_order() = default;
  // The identity 1..cnt; with `inv` reversed and negated (-cnt .. -1).
  gene_order(int cnt, char c, bool inv);
  // Elements p; normalised to gene |norm_to| when c is non-zero.
  gene_order(const std::vector<int>& p, int c, std::vector<std::string>* nm, int norm_to);

  unsigned size() const { return static_cast<unsigned>(_genes.size()); }
  int& operator[](unsigned i) { return _genes[i]; }
  int operator[](unsigned i) const { return _genes[i]; }

  std::vector<std::string>* gene_names() const { return _names; }
  void set_gene_names(std::vector<std::string>* p) { _names = p; }
  char circular() const { return _circular; }
  void set_circular(char c);
  void set_genes(const std::vector<int>& c) { _genes = c; }
  const std::vector<int>& genes() const { return _genes; }
  std::vector<int>& genes() { return _genes; }
  void push_back(int gene) { _genes.push_back(gene); }
  void clear();

  bool operator==(const gene_order& g) const { return _genes == g._genes; }
  bool operator!=(const gene_order& g) const { return !(*this == g); }
  bool operator<(const gene_order& g) const { return _genes < g._genes; }

  // Rotates (and if needed reverses) a circular order so that +|to| comes first.
  void normalize(int to);

  // q expressed in the coordinates in which this gene order is the identity.
  gene_order relabel(const gene_order& q) const;
  // The same into `out`, whose storage is reused; its names and circular flag are left as they are.
  void relabel_into(const gene_order& q, gene_order& out) const;
  // The same relabelling as a vector of q.size()+1 entries with a leading 0.
  std::vector<int> relabel_vector(const gene_order& q) const;
  // Position of every gene (index = gene number), 2147483647 where absent; negated for
  // inverted genes when `sign` is set.
  std::vector<int> inverse(bool sign) const;
  // First and last position of a gene set that forms one contiguous block; throws
  // no_interval_error otherwise.
  std::pair<int, int> interval(const std::set<int>& elements) const;
  // The same for a gene_set.
  std::pair<int, int> interval_of(const gene_set& elements) const;

  // Maximal increasing runs (decomposition) and maximal runs of consecutive values
  // (decomposition_strict); both append to `deco`.
  void decomposition(std::vector<std::set<int>>& deco) const;
  void decomposition_strict(std::vector<std::set<int>>& deco) const;
  unsigned max_inc_substrings() const;

 private:
  std::vector<std::string>* _names = nullptr;
  std::vector<int> _genes;
  char _circular = 0;
};

// The short name of a gene order: its name up to the first comma.
inline std::string short_name(const std::string& name) { return name.substr(0, name.find(',')); }

// The inverted identity -n .. -1, linear, without name table.
gene_order inverted_identity(int n);

std::ostream& operator<<(std::ostream& os, const gene_order& g);
// Appends the text operator<< writes.
void append_gene_order_text(std::string& text, const gene_order& g);

class no_interval_error : public std::runtime_error {
 public:
  no_interval_error(const gene_order&, const std::set<int>&) : std::runtime_error("NoIntervalException") {}
};

class non_adjacent_blocks_error : public std::runtime_error {
 public:
  non_adjacent_blocks_error(const gene_order&, const std::set<std::set<int>>&)
      : std::runtime_error("NonConsecutiveIntervalsException") {}
};

// Inversion of the positions start..end of `genes` (both included, any order): the stretch's
// order reversed and its signs flipped. Inline, as the inversion searches run it in their
// innermost loops.
inline void invert_positions(std::vector<int>& genes, int start, int end) {
  if (end < start) std::swap(start, end);
  for (; start < end; ++start, --end) {
    const int x = genes[static_cast<std::size_t>(start)];
    genes[static_cast<std::size_t>(start)] = -genes[static_cast<std::size_t>(end)];
    genes[static_cast<std::size_t>(end)] = -x;
  }
  if (start == end) genes[static_cast<std::size_t>(start)] = -genes[static_cast<std::size_t>(start)];
}

inline void invert_positions(std::vector<int>& genes, const std::pair<int, int>& r) {
  invert_positions(genes, r.first, r.second);
}

// The same inversion of the positions of g.
inline void reverse(gene_order& g, int start, int end) { invert_positions(g.genes(), start, end); }
inline void reverse(gene_order& g, const std::pair<int, int>& r) { invert_positions(g.genes(), r); }
void reverse(gene_order& g, const std::set<int>& elements);
void reverse(gene_order& g, const gene_set& elements);

// Exchange of the adjacent blocks i..j-1 and j..k-1 (positions sorted first; `t` is left sorted).
void transpose(gene_order& g, std::vector<unsigned>& t);
void transpose(gene_order& g, unsigned i, unsigned j, unsigned k);
// Exchange of the adjacent blocks holding two gene sets; the set form throws
// non_adjacent_blocks_error for blocks that are not adjacent, the vector form
// reports them and ends the process.
void transpose(gene_order& g, const std::set<std::set<int>>& t);
void transpose(gene_order& g, const std::vector<std::set<int>>& transposition);
// The same two forms for gene_sets: blocks in ascending order as the set form holds them
// (throws), and blocks in any order as the vector form (ends the process).
void transpose_ordered_blocks(gene_order& g, const std::vector<gene_set>& t);
void transpose(gene_order& g, const std::vector<gene_set>& transposition);

// Deletion (del) of id[1], or insertion of id[1] (negated and reversed if inv) between
// the frames id[0] and id[2].
void insertdelete(gene_order& g, const std::vector<std::set<int>>& id, bool del, bool inv);
