// Tandem duplication random loss: a stretch is duplicated and one copy of each gene lost.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "operations/operation.h"

class tdrl : public operation {
 public:
  // From a keep vector over the positions of g (true: the gene keeps its first copy).
  tdrl(const std::vector<bool>& keep, const gene_order& g);
  // The same from a keep vector of bytes (non-zero: the gene keeps its first copy).
  tdrl(const std::vector<unsigned char>& keep, const gene_order& g);
  void apply(gene_order& g) const override;
  operation_ptr clone() const override;
  void unapply(gene_order& g) const override;
  void basic_operations(operation_set& rset, int mode) const override;
  void basic_operations(operation_list& out, int mode) const override;
  bool operator<(const operation* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  operation_ptr simplify() const override;
  int type() const override { return TDRL; }
  std::string type_name(unsigned d) const override;

  // simplified(tdrl(keep, g)) renamed as rename(mapping, nmap, mx) renames it, for keep and
  // genes of g given as n entries each, built directly on the genes; the images of mapping
  // must be disjoint. The mapping is given inverted: element_of[y] (y = 0..mx) is the element
  // of g whose image holds gene y, 0 for a gene in no image.
  static operation_ptr renamed_simplified(const unsigned char* keep, const int* genes, unsigned n,
                                          const int* element_of, name_table* nmap, unsigned mx);

  // simplify() of an operation the caller gives up: the object itself where simplify() would clone it.
  static operation_ptr simplified(std::unique_ptr<tdrl> t);

  // The genes that keep their first copy ([0]) and those that keep their second ([1]),
  // each ascending.
  const std::array<std::vector<int>, 2>& groups() const { return _t; }

 private:
  tdrl() = default;
  template <class Keep>
  void _init(const Keep& keep, const gene_order& g);

  name_table* _nmap = nullptr;
  // [0] front group, [1] back group; each ascending without repeats, so that it orders and
  // prints like a set of gene numbers
  std::array<std::vector<int>, 2> _t;
  std::vector<int> _orgord;  // block number of every gene of the range, 0 outside
  bool real_tdrl = false;
};
