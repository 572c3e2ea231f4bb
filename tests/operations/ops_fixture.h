// Shared helpers of the operation tests: gene orders, gene sets and text forms.
#pragma once

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "operations/rearrangements.h"

// Linear gene order without name table, or with `nm`.
inline gene_order G(const std::vector<int>& genes, name_table* nm = nullptr) { return gene_order(genes, 0, nm, 0); }

inline std::set<int> S(std::initializer_list<int> x) { return std::set<int>(x); }

// Text form at detail level d.
inline std::string text(const operation& r, unsigned d = 0, unsigned l = 0, const std::string& pquot = "") {
  std::ostringstream os;
  r.output(os, l, d, pquot);
  return os.str();
}

inline std::string full_text(const operation& r) {
  std::ostringstream os;
  os << r;
  return os.str();
}

inline operation_ptr inv(std::initializer_list<int> genes) { return std::make_unique<inversion>(S(genes), nullptr); }

inline operation_ptr tra(std::initializer_list<int> a, std::initializer_list<int> b) {
  return std::make_unique<transposition>(std::vector<std::set<int>>{S(a), S(b)}, nullptr);
}

inline operation_ptr itra(std::initializer_list<int> a, std::initializer_list<int> b) {
  return std::make_unique<inverse_transposition>(S(a), S(b), nullptr);
}

// A composite filled with the given members, in argument order.
template <typename C, typename... M>
std::unique_ptr<C> make_set(M... members) {
  auto c = std::make_unique<C>();
  (c->insert(std::move(members)), ...);
  return c;
}

// A sequence of the given members with completeness flag `comp`.
template <typename... M>
std::unique_ptr<ordered> make_seq(bool comp, M... members) {
  operation_list l;
  (l.push_back(std::move(members)), ...);
  return std::make_unique<ordered>(l, comp);
}
