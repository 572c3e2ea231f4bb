// The operation family: every rearrangement operation and every scenario built from them.
#pragma once

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "genome/genom.h"

class costfoo;
class rrrmt;

using rrrmt_ptr = std::unique_ptr<rrrmt>;
using name_table = std::vector<std::string>;

// Orders operation pointers by the operations' own order (type code first).
struct HDereferenceLess {
  using is_transparent = void;
  bool operator()(const rrrmt* a, const rrrmt* b) const;
  bool operator()(const rrrmt_ptr& a, const rrrmt_ptr& b) const { return (*this)(a.get(), b.get()); }
  bool operator()(const rrrmt* a, const rrrmt_ptr& b) const { return (*this)(a, b.get()); }
  bool operator()(const rrrmt_ptr& a, const rrrmt* b) const { return (*this)(a.get(), b); }
};

// An owning set of operations without equivalent duplicates.
using rrrmt_set = std::set<rrrmt_ptr, HDereferenceLess>;
// An owning sequence of operations.
using rrrmt_list = std::vector<rrrmt_ptr>;
// Quotient element x stands for the genes mapping[x].
using rename_map = std::vector<std::vector<int>>;

// Type codes; the numbers decide the order of operations in sets.
enum rrrmt_type : int {
  EMPTY = 0,
  INDEL = 1,
  TRANSP = 2,
  TDRL = 3,
  UNORDERED = 4,
  ORDERED = 5,
  ALTERNATIVE = 6,
  REV = 7,
  REVTRANSP = 8,
};

// True for the basic operations (indel, transp, tdrl, rev, revtransp).
inline bool is_basic_type(int t) { return t == INDEL || t == TRANSP || t == TDRL || t == REV || t == REVTRANSP; }

class rrrmt {
 public:
  virtual ~rrrmt() = default;
  virtual void apply(genom& g) const = 0;
  virtual rrrmt_ptr clone() const = 0;
  virtual rrrmt_ptr create() const;
  virtual void deapply(genom& g) const = 0;
  // Adds clones of the basic operations (mode: 1 shortest, 2 longest, 3 all alternatives).
  virtual void getrrrmt(rrrmt_set& rset, int mode) const = 0;
  virtual void getrrrmt(rrrmt_list& out, int mode) const = 0;
  // Appends clones of the basic operations of the cheapest resolution.
  virtual void getminrrrmt(rrrmt_list& scen, const costfoo* cst) const;
  virtual bool iscomplete() const;
  virtual bool isempty() const;
  virtual unsigned length(int mode) const;
  virtual rrrmt_ptr mkealt();
  virtual unsigned nralt() const;
  virtual float getmincost(const costfoo* cst) const;
  // True when this operation orders before `other` (type code first, then the class's order).
  virtual bool operator<(const rrrmt* other) const = 0;
  // Text form: `l` indentation level, `d` detail level (0 full, 1 one line, 2+ names only).
  virtual std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const = 0;
  virtual void rename(const rename_map& mapping, name_table* nmap, unsigned mx) = 0;
  virtual rrrmt_ptr simplify() const;
  virtual int type() const = 0;
  virtual std::string typestrg(unsigned d) const = 0;
  // Moves the members of a composite scenario to `out` and leaves it without members; a
  // basic operation has none. Lets scenarios of any nesting depth be released without recursion.
  virtual void release_members(rrrmt_list&) {}
};

// True for the composite scenarios (unordered, ordered, alternative and their kin).
inline bool is_composite_type(int t) { return t == UNORDERED || t == ORDERED || t == ALTERNATIVE; }

inline bool HDereferenceLess::operator()(const rrrmt* a, const rrrmt* b) const { return *a < b; }

std::ostream& operator<<(std::ostream& os, const rrrmt& r);

// The scenario without any operation.
class emptyscen : public rrrmt {
 public:
  void apply(genom&) const override {}
  rrrmt_ptr clone() const override;
  void deapply(genom&) const override {}
  void getrrrmt(rrrmt_set&, int) const override {}
  void getrrrmt(rrrmt_list&, int) const override {}
  bool isempty() const override { return true; }
  unsigned length(int) const override { return 0; }
  bool operator<(const rrrmt* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void rename(const rename_map&, name_table*, unsigned) override {}
  int type() const override { return EMPTY; }
  std::string typestrg(unsigned d) const override;
};

// Writes the genes of a set as the text forms do: number, or "-" and the name.
void output_gene_set(std::ostream& out, const std::set<int>& s, const name_table* nmap);
void output_gene_set(std::ostream& out, const gene_set& s, const name_table* nmap);
// Every element x of `s` replaced by the absolute values of mapping[x].
std::set<int> rename_set(const std::set<int>& s, const rename_map& mapping);
gene_set rename_set(const gene_set& s, const rename_map& mapping);
