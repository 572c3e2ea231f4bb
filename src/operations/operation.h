// The operation family: every rearrangement operation and every scenario built from them.
#pragma once

#include <charconv>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "gene_order/gene_order.h"
#include "costs/operation_type.h"

struct operation_weights;
class operation;

using operation_ptr = std::unique_ptr<operation>;
using name_table = std::vector<std::string>;

// Orders operation pointers by the operations' own order (type code first).
struct operation_order {
  using is_transparent = void;
  bool operator()(const operation* a, const operation* b) const;
  bool operator()(const operation_ptr& a, const operation_ptr& b) const { return (*this)(a.get(), b.get()); }
  bool operator()(const operation* a, const operation_ptr& b) const { return (*this)(a, b.get()); }
  bool operator()(const operation_ptr& a, const operation* b) const { return (*this)(a.get(), b); }
};

// An owning set of operations without equivalent duplicates.
using operation_set = std::set<operation_ptr, operation_order>;
// An owning sequence of operations.
using operation_list = std::vector<operation_ptr>;
// Quotient element x stands for the genes mapping[x].
using rename_map = std::vector<std::vector<int>>;

class operation {
 public:
  virtual ~operation() = default;
  virtual void apply(gene_order& g) const = 0;
  virtual operation_ptr clone() const = 0;
  // A new, empty object of the same composite kind (the empty scenario for basic operations).
  virtual operation_ptr create() const;
  // Undoes apply(): turns the gene order after the operation back into the one before.
  virtual void unapply(gene_order& g) const = 0;
  // Adds clones of the basic operations (mode: 1 shortest, 2 longest, 3 all alternatives).
  virtual void basic_operations(operation_set& rset, int mode) const = 0;
  virtual void basic_operations(operation_list& out, int mode) const = 0;
  // Appends clones of the basic operations of the cheapest resolution.
  virtual void cheapest_basic_operations(operation_list& scen, const operation_weights* weights) const;
  // False when a scenario was cut short and does not reach its target.
  virtual bool is_complete() const;
  virtual bool is_empty() const;
  // Number of basic operations (mode 1: of the shortest alternatives, 2: of the longest).
  virtual unsigned length(int mode) const;
  // Rewrites a transposition (or a scenario holding some) into the alternatives that reach the
  // same result; returns the replacement, or the empty scenario when nothing changes.
  virtual operation_ptr make_alternatives();
  // Number of distinct scenarios this one stands for (products over members, sums over alternatives).
  virtual unsigned alternative_count() const;
  // Total weight of the cheapest resolution.
  virtual float min_cost(const operation_weights* weights) const;
  // True when this operation orders before `other` (type code first, then the class's order).
  virtual bool operator<(const operation* other) const = 0;
  // Text form: `l` indentation level, `d` detail level (0 full, 1 one line, 2+ names only),
  // `pquot` the quote written around the bracketed part (after the type name, before the close).
  virtual std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const = 0;
  // Appends the text form that output() writes to `text`. The default writes output() to a
  // string stream; a class that writes its text here overrides both (output() then writes
  // this text), and composites append their members' text here.
  virtual void append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const;
  // Replaces quotient elements by the genes they stand for (mapping) and points to the gene name
  // table nmap; mx is the largest gene number.
  virtual void rename(const rename_map& mapping, name_table* nmap, unsigned mx) = 0;
  // An equivalent operation without redundant nesting (a TDRL that only exchanges two blocks
  // becomes a transposition).
  virtual operation_ptr simplify() const;
  virtual int type() const = 0;
  // The type's name as the text form prints it: d 0 the full name ("inversion"), else the short
  // one ("I", "T", "iT", "tdrl", "iD", "Id"; empty for scenarios).
  virtual std::string type_name(unsigned d) const = 0;
  // Appends the basic operations a count of this scenario takes, in the order its text lists
  // them: a basic operation itself; every member of an unordered or ordered scenario; of an
  // alternative its first member of least length(1); nothing for the empty scenario. Their
  // number is length(1).
  virtual void counted_operations(std::vector<const operation*>& out) const;
  // Moves the members of a composite scenario to `out` and leaves it without members; a
  // basic operation has none. Lets scenarios of any nesting depth be released without recursion.
  virtual void release_members(operation_list&) {}
};

inline bool operation_order::operator()(const operation* a, const operation* b) const { return *a < b; }

std::ostream& operator<<(std::ostream& os, const operation& r);
// Writes the text that op.append_text gives to the stream in one piece (the output() of the
// classes that override append_text).
std::ostream& write_appended_text(std::ostream& out, const operation& op, unsigned l, unsigned d,
                                  const std::string& pquot);

// The scenario without any operation.
class empty_scenario : public operation {
 public:
  void apply(gene_order&) const override {}
  operation_ptr clone() const override;
  void unapply(gene_order&) const override {}
  void basic_operations(operation_set&, int) const override {}
  void basic_operations(operation_list&, int) const override {}
  bool is_empty() const override { return true; }
  unsigned length(int) const override { return 0; }
  bool operator<(const operation* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const override;
  void rename(const rename_map&, name_table*, unsigned) override {}
  int type() const override { return EMPTY; }
  std::string type_name(unsigned d) const override;
  void counted_operations(std::vector<const operation*>&) const override {}
};

// Appends the text of the genes of a set, each followed by a space: the number, or "-" for an
// inverted gene and its name.
template <class Genes>
void append_gene_text(std::string& text, const Genes& genes, const name_table* nmap) {
  if (nmap == nullptr) {
    for (int x : genes) {
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, x).ptr;
      text.append(digits, end);
      text += ' ';
    }
    return;
  }
  // room for every name with its sign and space first, then the characters copied in place
  size_t room = 0;
  for (int x : genes) room += (*nmap)[static_cast<size_t>(x < 0 ? -x : x)].size() + 2;
  const size_t start = text.size();
  text.resize(start + room);
  char* out = text.data() + start;
  for (int x : genes) {
    if (x < 0) *out++ = '-';
    const std::string& name = (*nmap)[static_cast<size_t>(x < 0 ? -x : x)];
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    *out++ = ' ';
  }
  text.resize(static_cast<size_t>(out - text.data()));
}
// Writes the genes of a set as the text forms do: number, or "-" and the name.
void output_gene_set(std::ostream& out, const std::set<int>& s, const name_table* nmap);
void output_gene_set(std::ostream& out, const gene_set& s, const name_table* nmap);
// Every element x of `s` replaced by the absolute values of mapping[x].
std::set<int> rename_set(const std::set<int>& s, const rename_map& mapping);
gene_set rename_set(const gene_set& s, const rename_map& mapping);
