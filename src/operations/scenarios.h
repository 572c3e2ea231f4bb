// Composite scenarios: unordered sets, sets of alternatives and ordered sequences.
#pragma once

#include <vector>

#include "operations/operation.h"

// Members that all take place; applied in set order.
class unordered : public operation {
 public:
  unordered() = default;
  // Clones of the elements of c (the caller keeps c's elements).
  explicit unordered(const std::vector<const operation*>& c);
  explicit unordered(const operation_list& c);
  // Takes the members of a set that holds no empty operation.
  explicit unordered(operation_set&& members) : _sce(std::move(members)) {}
  unordered(const unordered& o);
  unordered& operator=(const unordered&) = delete;
  ~unordered() override;

  // Takes ownership; false when r was empty or equivalent to a member (r is then destroyed).
  bool insert(operation_ptr r);

  void apply(gene_order& g) const override;
  operation_ptr clone() const override;
  operation_ptr create() const override;
  void unapply(gene_order& g) const override;
  void basic_operations(operation_set& rset, int mode) const override;
  void basic_operations(operation_list& out, int mode) const override;
  void cheapest_basic_operations(operation_list& scen, const operation_weights* weights) const override;
  bool is_complete() const override;
  bool is_empty() const override;
  unsigned length(int mode) const override;
  void counted_operations(std::vector<const operation*>& out) const override;
  operation_ptr make_alternatives() override;
  unsigned alternative_count() const override;
  float min_cost(const operation_weights* weights) const override;
  bool operator<(const operation* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  operation_ptr simplify() const override;
  int type() const override { return UNORDERED; }
  std::string type_name(unsigned d) const override;

  const operation_set& members() const { return _sce; }
  void set_complete(bool c) { _complete = c; }
  void release_members(operation_list& out) override;

 protected:
  // Appends the text form with the given brackets; members get `member_pquot`.
  void append_brackets(std::string& text, unsigned l, unsigned d, const std::string& pquot, const char* open,
                       const char* close, const std::string& member_pquot) const;

  operation_set _sce;
  bool _complete = true;
};

// Alternative scenarios with the same result; one of them is applied.
class alternative : public unordered {
 public:
  alternative() = default;
  alternative(const alternative& o);

  void apply(gene_order& g) const override;
  operation_ptr clone() const override;
  operation_ptr create() const override;
  void unapply(gene_order& g) const override;
  void basic_operations(operation_set& rset, int mode) const override;
  void basic_operations(operation_list& out, int mode) const override;
  void cheapest_basic_operations(operation_list& scen, const operation_weights* weights) const override;
  bool is_complete() const override;
  bool is_empty() const override;
  unsigned length(int mode) const override;
  void counted_operations(std::vector<const operation*>& out) const override;
  unsigned alternative_count() const override;
  float min_cost(const operation_weights* weights) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const override;
  int type() const override { return ALTERNATIVE; }
  std::string type_name(unsigned d) const override;

  // Clones of all members; the caller owns them.
  operation_set get_alternatives() const;
};

// Members that take place one after the other.
class ordered : public operation {
 public:
  ordered() = default;
  // Clones of the elements of c, in order.
  ordered(const std::vector<const operation*>& c, bool comp);
  ordered(const operation_list& c, bool comp);
  ordered(const ordered& o);
  ordered& operator=(const ordered&) = delete;
  ~ordered() override;

  // Appends r and takes ownership; nothing is checked.
  void push_back(operation_ptr r);

  void apply(gene_order& g) const override;
  operation_ptr clone() const override;
  operation_ptr create() const override;
  void unapply(gene_order& g) const override;
  void basic_operations(operation_set& rset, int mode) const override;
  void basic_operations(operation_list& out, int mode) const override;
  void cheapest_basic_operations(operation_list& scen, const operation_weights* weights) const override;
  bool is_complete() const override;
  bool is_empty() const override;
  unsigned length(int mode) const override;
  void counted_operations(std::vector<const operation*>& out) const override;
  operation_ptr make_alternatives() override;
  unsigned alternative_count() const override;
  float min_cost(const operation_weights* weights) const override;
  bool operator<(const operation* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  operation_ptr simplify() const override;
  int type() const override { return ORDERED; }
  std::string type_name(unsigned d) const override;

  const operation_list& members() const { return sce; }
  void release_members(operation_list& out) override;
  // Hands the members over to the caller and leaves the sequence empty.
  operation_list take_members() {
    operation_list out;
    out.swap(sce);
    return out;
  }

 private:
  operation_list sce;
  bool _complete = true;
};
