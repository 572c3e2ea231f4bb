// The basic operations: inversion, transposition, inverse transposition, insertion/deletion.
#pragma once

#include <set>
#include <vector>

#include "operations/operation.h"

// Inversion of a contiguous stretch of genes.
class inversion : public operation {
 public:
  // Inversion of positions i..j (inclusive) of g; invalid positions end the process.
  inversion(int i, int j, const gene_order& g);
  inversion(const std::set<int>& rset, name_table* nm);
  inversion(gene_set genes, name_table* nm);
  void apply(gene_order& g) const override;
  operation_ptr clone() const override;
  void unapply(gene_order& g) const override;
  void basic_operations(operation_set& rset, int mode) const override;
  void basic_operations(operation_list& out, int mode) const override;
  bool operator<(const operation* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  int type() const override { return INVERSION; }
  std::string type_name(unsigned d) const override;

  const gene_set& genes() const { return r; }

 private:
  name_table* _nmap = nullptr;
  gene_set r;
};

// Exchange of two adjacent blocks; the pair of blocks is unordered.
class transposition : public operation {
 public:
  // Blocks i..j-1 and j..k-1 of g; invalid positions end the process.
  transposition(int i, int j, int k, const gene_order& g);
  // From exactly two gene sets.
  transposition(const std::vector<std::set<int>>& tra, name_table* nm);
  transposition(const gene_set& a, const gene_set& b, name_table* nm);
  transposition(gene_set&& a, gene_set&& b, name_table* nm);
  void apply(gene_order& g) const override;
  operation_ptr clone() const override;
  void unapply(gene_order& g) const override;
  void basic_operations(operation_set& rset, int mode) const override;
  void basic_operations(operation_list& out, int mode) const override;
  operation_ptr make_alternatives() override;
  bool operator<(const operation* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  int type() const override { return TRANSPOSITION; }
  std::string type_name(unsigned d) const override;

  // The blocks in ascending order, as a set of gene sets holds them: one block when both are equal.
  const std::vector<gene_set>& blocks() const { return t; }

 private:
  transposition() = default;
  void _set_blocks(gene_set a, gene_set b);
  name_table* _nmap = nullptr;
  std::vector<gene_set> t;
};

// Inversion of block A followed by the exchange of A with the adjacent block B.
class inverse_transposition : public operation {
 public:
  // A = positions i..j, B = the stretch between the segment and position k.
  inverse_transposition(int i, int j, int k, const gene_order& g);
  // A = positions i..j, B = positions k..l.
  inverse_transposition(int i, int j, int k, int l, const gene_order& g);
  inverse_transposition(const std::set<int>& rtra, const std::set<int>& tra, name_table* nm);
  inverse_transposition(gene_set rtra, gene_set tra, name_table* nm);
  void apply(gene_order& g) const override;
  operation_ptr clone() const override;
  void unapply(gene_order& g) const override;
  void basic_operations(operation_set& rset, int mode) const override;
  void basic_operations(operation_list& out, int mode) const override;
  operation_ptr make_alternatives() override;
  bool operator<(const operation* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  int type() const override { return INVERSE_TRANSPOSITION; }
  std::string type_name(unsigned d) const override;

  const std::vector<gene_set>& blocks() const { return rt; }

 private:
  inverse_transposition() = default;
  name_table* _nmap = nullptr;
  std::vector<gene_set> rt;  // [0] inverted block A, [1] other block B
};

// Deletion or insertion of one gene between its left and right frame.
class indel : public operation {
 public:
  // Gene |e| of g (for an insertion: g is the gene order after the insertion).
  indel(int e, bool del, const gene_order& g);
  // A run of genes adjacent in g, one operation however long: `run` holds them signed as they
  // stand in g, from the run's first gene around the circle (a run of a circular order may
  // wrap past its last position to its first). For an insertion g is the order after it.
  indel(const std::vector<int>& run, bool del, const gene_order& g);
  void apply(gene_order& g) const override;
  operation_ptr clone() const override;
  void unapply(gene_order& g) const override;
  void basic_operations(operation_set& rset, int mode) const override;
  void basic_operations(operation_list& out, int mode) const override;
  bool operator<(const operation* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  int type() const override { return INDEL; }
  std::string type_name(unsigned d) const override;

  // True for a deletion, false for an insertion.
  bool is_deletion() const { return _del; }
  // The genes deleted or inserted (absolute gene numbers).
  const std::set<int>& gene() const { return _d[1]; }
  // The genes deleted or inserted, signed, in the order they stand in.
  std::vector<int> run_genes() const;
  name_table* gene_names() const { return _nmap; }

 private:
  // A run: inserts _run into g (the order without it) where it stands in the order after.
  void insert_run(gene_order& g) const;
  name_table* _nmap = nullptr;
  bool _del = false;
  bool _inv = false;
  std::vector<std::set<int>> _d;  // left frame, the gene, right frame
  // A run: its genes signed and in order (empty for a single gene made by the first
  // constructor), and how many of them stand at the end of the order when it wraps.
  std::vector<int> _run;
  std::size_t _wrap = 0;
};
