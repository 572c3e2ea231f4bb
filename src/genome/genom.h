// A gene order: signed gene numbers from 1, a circularity flag and a shared gene name table.
#pragma once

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

class genom {
 public:
  genom() = default;
  // The identity 1..cnt; with `inv` reversed and negated (-cnt .. -1).
  genom(int cnt, char c, bool inv);
  // Elements p; normalised to gene |norm_to| when c is non-zero.
  genom(const std::vector<int>& p, int c, std::vector<std::string>* nm, int norm_to);

  unsigned size() const { return static_cast<unsigned>(chromosom.size()); }
  int& operator[](unsigned i) { return chromosom[i]; }
  int operator[](unsigned i) const { return chromosom[i]; }

  std::vector<std::string>* get_nmap() const { return nmap; }
  void set_nmap(std::vector<std::string>* p) { nmap = p; }
  char getCircular() const { return circular; }
  void setCircular(char c);
  void setChromosom(const std::vector<int>& c) { chromosom = c; }
  const std::vector<int>& getChromosom() const { return chromosom; }
  std::vector<int>& getChromosom() { return chromosom; }
  void push_back(int gene) { chromosom.push_back(gene); }
  void clear();

  bool operator==(const genom& g) const { return chromosom == g.chromosom; }
  bool operator!=(const genom& g) const { return !(*this == g); }
  bool operator<(const genom& g) const { return chromosom < g.chromosom; }

  // Rotates (and if needed reverses) a circular order so that +|to| comes first.
  void normalize(int to);

  // q expressed in the coordinates in which this gene order is the identity.
  genom identify_g(const genom& q) const;
  // The same relabelling as a vector of q.size()+1 entries with a leading 0.
  std::vector<int> identify(const genom& q) const;
  // Position of every gene (index = gene number), 2147483647 where absent; negated for
  // inverted genes when `sign` is set.
  std::vector<int> inverse(bool sign) const;
  // First and last position of a gene set that forms one contiguous block; throws
  // NoIntervalException otherwise.
  std::pair<int, int> interval(const std::set<int>& elements) const;
  // The same for a gene_set.
  std::pair<int, int> interval_of(const gene_set& elements) const;

  // Maximal increasing runs (decomposition) and maximal runs of consecutive values
  // (decomposition_strict); both append to `deco`.
  void decomposition(std::vector<std::set<int>>& deco) const;
  void decomposition_strict(std::vector<std::set<int>>& deco) const;
  unsigned max_inc_substrings() const;

 private:
  std::vector<std::string>* nmap = nullptr;
  std::vector<int> chromosom;
  char circular = 0;
};

// The inverted identity -n .. -1, linear, without name table.
genom genom_nid(int n);

std::ostream& operator<<(std::ostream& os, const genom& g);

class NoIntervalException : public std::runtime_error {
 public:
  NoIntervalException(const genom&, const std::set<int>&) : std::runtime_error("NoIntervalException") {}
};

class NonConsecutiveIntervalsException : public std::runtime_error {
 public:
  NonConsecutiveIntervalsException(const genom&, const std::set<std::set<int>>&)
      : std::runtime_error("NonConsecutiveIntervalsException") {}
};

// Inversion of the positions start..end (both included, any order).
void reverse(genom& g, int start, int end);
void reverse(genom& g, const std::pair<int, int>& r);
void reverse(genom& g, const std::set<int>& elements);
void reverse(genom& g, const gene_set& elements);

// Exchange of the adjacent blocks i..j-1 and j..k-1 (positions sorted first; `t` is left sorted).
void transpose(genom& g, std::vector<unsigned>& t);
void transpose(genom& g, unsigned i, unsigned j, unsigned k);
// Exchange of the adjacent blocks holding two gene sets; the set form throws
// NonConsecutiveIntervalsException for blocks that are not adjacent, the vector form
// reports them and ends the process.
void transpose(genom& g, const std::set<std::set<int>>& t);
void transpose(genom& g, const std::vector<std::set<int>>& transp);
// The same two forms for gene_sets: blocks in ascending order as the set form holds them
// (throws), and blocks in any order as the vector form (ends the process).
void transpose_ordered_blocks(genom& g, const std::vector<gene_set>& t);
void transpose(genom& g, const std::vector<gene_set>& transp);

// Deletion (del) of id[1], or insertion of id[1] (negated and reversed if inv) between
// the frames id[0] and id[2].
void insertdelete(genom& g, const std::vector<std::set<int>>& id, bool del, bool inv);
