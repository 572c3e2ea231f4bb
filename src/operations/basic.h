// The basic operations: inversion, transposition, inverse transposition, insertion/deletion.
#pragma once

#include <set>
#include <vector>

#include "operations/rrrmt.h"

// Inversion of a contiguous stretch of genes.
class rev : public rrrmt {
 public:
  // Inversion of positions i..j (inclusive) of g; invalid positions end the process.
  rev(int i, int j, const genom& g);
  rev(const std::set<int>& rset, name_table* nm);
  rev(gene_set genes, name_table* nm);
  void apply(genom& g) const override;
  rrrmt_ptr clone() const override;
  void deapply(genom& g) const override;
  void getrrrmt(rrrmt_set& rset, int mode) const override;
  void getrrrmt(rrrmt_list& out, int mode) const override;
  bool operator<(const rrrmt* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  int type() const override { return REV; }
  std::string typestrg(unsigned d) const override;

  const gene_set& genes() const { return r; }

 private:
  name_table* _nmap = nullptr;
  gene_set r;
};

// Exchange of two adjacent blocks; the pair of blocks is unordered.
class transp : public rrrmt {
 public:
  // Blocks i..j-1 and j..k-1 of g; invalid positions end the process.
  transp(int i, int j, int k, const genom& g);
  // From exactly two gene sets.
  transp(const std::vector<std::set<int>>& tra, name_table* nm);
  transp(const gene_set& a, const gene_set& b, name_table* nm);
  void apply(genom& g) const override;
  rrrmt_ptr clone() const override;
  void deapply(genom& g) const override;
  void getrrrmt(rrrmt_set& rset, int mode) const override;
  void getrrrmt(rrrmt_list& out, int mode) const override;
  rrrmt_ptr mkealt() override;
  bool operator<(const rrrmt* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  int type() const override { return TRANSP; }
  std::string typestrg(unsigned d) const override;

  // The blocks in ascending order, as a set of gene sets holds them: one block when both are equal.
  const std::vector<gene_set>& blocks() const { return t; }

 private:
  transp() = default;
  void _set_blocks(gene_set a, gene_set b);
  name_table* _nmap = nullptr;
  std::vector<gene_set> t;
};

// Inversion of block A followed by the exchange of A with the adjacent block B.
class revtransp : public rrrmt {
 public:
  // A = positions i..j, B = the stretch between the segment and position k.
  revtransp(int i, int j, int k, const genom& g);
  // A = positions i..j, B = positions k..l.
  revtransp(int i, int j, int k, int l, const genom& g);
  revtransp(const std::set<int>& rtra, const std::set<int>& tra, name_table* nm);
  revtransp(gene_set rtra, gene_set tra, name_table* nm);
  void apply(genom& g) const override;
  rrrmt_ptr clone() const override;
  void deapply(genom& g) const override;
  void getrrrmt(rrrmt_set& rset, int mode) const override;
  void getrrrmt(rrrmt_list& out, int mode) const override;
  rrrmt_ptr mkealt() override;
  bool operator<(const rrrmt* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  int type() const override { return REVTRANSP; }
  std::string typestrg(unsigned d) const override;

  const std::vector<gene_set>& blocks() const { return rt; }

 private:
  revtransp() = default;
  name_table* _nmap = nullptr;
  std::vector<gene_set> rt;  // [0] inverted block A, [1] other block B
};

// Deletion or insertion of one gene between its left and right frame.
class indel : public rrrmt {
 public:
  // Gene |e| of g (for an insertion: g is the gene order after the insertion).
  indel(int e, bool del, const genom& g);
  void apply(genom& g) const override;
  rrrmt_ptr clone() const override;
  void deapply(genom& g) const override;
  void getrrrmt(rrrmt_set& rset, int mode) const override;
  void getrrrmt(rrrmt_list& out, int mode) const override;
  bool operator<(const rrrmt* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  int type() const override { return INDEL; }
  std::string typestrg(unsigned d) const override;

  // True for a deletion, false for an insertion.
  bool is_deletion() const { return _del; }
  // The gene deleted or inserted (as a set of one absolute gene number).
  const std::set<int>& gene() const { return _d[1]; }

 private:
  name_table* _nmap = nullptr;
  bool _del = false;
  bool _inv = false;
  std::vector<std::set<int>> _d;  // left frame, the gene, right frame
};
