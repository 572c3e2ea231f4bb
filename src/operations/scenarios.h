// Composite scenarios: unordered sets, sets of alternatives and ordered sequences.
#pragma once

#include <vector>

#include "operations/rrrmt.h"

// Members that all take place; applied in set order.
class unordered : public rrrmt {
 public:
  unordered() = default;
  // Clones of the elements of c (the caller keeps c's elements).
  explicit unordered(const std::vector<const rrrmt*>& c);
  explicit unordered(const rrrmt_list& c);
  // Takes the members of a set that holds no empty operation.
  explicit unordered(rrrmt_set&& members) : _sce(std::move(members)) {}
  unordered(const unordered& o);
  unordered& operator=(const unordered&) = delete;
  ~unordered() override;

  // Takes ownership; false when r was empty or equivalent to a member (r is then destroyed).
  bool insert(rrrmt_ptr r);

  void apply(genom& g) const override;
  rrrmt_ptr clone() const override;
  rrrmt_ptr create() const override;
  void deapply(genom& g) const override;
  void getrrrmt(rrrmt_set& rset, int mode) const override;
  void getrrrmt(rrrmt_list& out, int mode) const override;
  void getminrrrmt(rrrmt_list& scen, const costfoo* cst) const override;
  bool iscomplete() const override;
  bool isempty() const override;
  unsigned length(int mode) const override;
  rrrmt_ptr mkealt() override;
  unsigned nralt() const override;
  float getmincost(const costfoo* cst) const override;
  bool operator<(const rrrmt* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  rrrmt_ptr simplify() const override;
  int type() const override { return UNORDERED; }
  std::string typestrg(unsigned d) const override;

  const rrrmt_set& members() const { return _sce; }
  void set_complete(bool c) { _complete = c; }
  void release_members(rrrmt_list& out) override;

 protected:
  // Text form with the given brackets; members get `member_pquot`.
  std::ostream& output_brackets(std::ostream& out, unsigned l, unsigned d, const std::string& pquot,
                                const char* open, const char* close, const std::string& member_pquot) const;

  rrrmt_set _sce;
  bool _complete = true;
};

// Alternative scenarios with the same result; one of them is applied.
class alternative : public unordered {
 public:
  alternative() = default;
  alternative(const alternative& o);

  void apply(genom& g) const override;
  rrrmt_ptr clone() const override;
  rrrmt_ptr create() const override;
  void deapply(genom& g) const override;
  void getrrrmt(rrrmt_set& rset, int mode) const override;
  void getrrrmt(rrrmt_list& out, int mode) const override;
  void getminrrrmt(rrrmt_list& scen, const costfoo* cst) const override;
  bool iscomplete() const override;
  bool isempty() const override;
  unsigned length(int mode) const override;
  unsigned nralt() const override;
  float getmincost(const costfoo* cst) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  int type() const override { return ALTERNATIVE; }
  std::string typestrg(unsigned d) const override;

  // Clones of all members; the caller owns them.
  rrrmt_set get_alternatives() const;
};

// Members that take place one after the other.
class ordered : public rrrmt {
 public:
  ordered() = default;
  // Clones of the elements of c, in order.
  ordered(const std::vector<const rrrmt*>& c, bool comp);
  ordered(const rrrmt_list& c, bool comp);
  ordered(const ordered& o);
  ordered& operator=(const ordered&) = delete;
  ~ordered() override;

  // Appends r and takes ownership; nothing is checked.
  void push_back(rrrmt_ptr r);

  void apply(genom& g) const override;
  rrrmt_ptr clone() const override;
  rrrmt_ptr create() const override;
  void deapply(genom& g) const override;
  void getrrrmt(rrrmt_set& rset, int mode) const override;
  void getrrrmt(rrrmt_list& out, int mode) const override;
  void getminrrrmt(rrrmt_list& scen, const costfoo* cst) const override;
  bool iscomplete() const override;
  bool isempty() const override;
  unsigned length(int mode) const override;
  rrrmt_ptr mkealt() override;
  unsigned nralt() const override;
  float getmincost(const costfoo* cst) const override;
  bool operator<(const rrrmt* other) const override;
  std::ostream& output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const override;
  void rename(const rename_map& mapping, name_table* nmap, unsigned mx) override;
  rrrmt_ptr simplify() const override;
  int type() const override { return ORDERED; }
  std::string typestrg(unsigned d) const override;

  const rrrmt_list& members() const { return sce; }
  void release_members(rrrmt_list& out) override;
  // Hands the members over to the caller and leaves the sequence empty.
  rrrmt_list take_members() {
    rrrmt_list out;
    out.swap(sce);
    return out;
  }

 private:
  rrrmt_list sce;
  bool _complete = true;
};
