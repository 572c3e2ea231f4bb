// Cost functions: the weight of a single operation.
#pragma once

#include <array>
#include <map>
#include <ostream>
#include <string>

class rrrmt;

class costfoo {
 public:
  virtual ~costfoo() = default;
  virtual std::ostream& output(std::ostream& out) const = 0;
  virtual float operator[](const rrrmt* r) const = 0;
};

// Weights keyed by the operations' short type names ("I", "T", "iT", "tdrl").
class costfoo_by_type : public costfoo {
 public:
  costfoo_by_type() = default;
  void set(const std::string& tpe, float c);
  // The weight stored under `tpe`; a missing key ends the process.
  float get(const std::string& tpe) const;
  float operator[](const rrrmt* r) const override;
  std::ostream& output(std::ostream& out) const override;

 private:
  std::map<std::string, float, std::less<>> _cost;
  // Weights of the operation types whose short name does not depend on the object (by type
  // code), so that pricing them needs no name lookup; the flags say which are set.
  static constexpr int kTypes = 9;
  std::array<float, kTypes> _by_code{};
  std::array<bool, kTypes> _has_code{};
};

// Every operation costs 1.
class costfoo_equi : public costfoo {
 public:
  float operator[](const rrrmt*) const override { return 1.0f; }
  std::ostream& output(std::ostream& out) const override;
};
