// Cost functions: the weight of a single operation. A cost model knows operations only by
// their type code and short type name, so it sits below the operation classes it prices.
#pragma once

#include <array>
#include <map>
#include <ostream>
#include <string>

#include "operations/operation_type.h"

class cost_model {
 public:
  virtual ~cost_model() = default;
  virtual std::ostream& output(std::ostream& out) const = 0;
  // The weight shared by every operation of type `type`; false when it depends on the
  // operation's short type name.
  virtual bool weight_of_type(int type, float& w) const = 0;
  // The weight of an operation by its short type name ("I", "T", "iT", "tdrl", "iD", "Id").
  virtual float weight_of_name(const std::string& short_name) const = 0;

  // The weight of operation r (any class with type() and type_name(1)).
  template <class Operation>
  float operator[](const Operation* r) const {
    float w = 0;
    if (weight_of_type(r->type(), w)) return w;
    return weight_of_name(r->type_name(1));
  }
};

// Weights keyed by the operations' short type names ("I", "T", "iT", "tdrl").
class type_weights : public cost_model {
 public:
  type_weights() = default;
  void set(const std::string& tpe, float c);
  // The weight stored under `tpe`; a missing key ends the process.
  float get(const std::string& tpe) const;
  bool weight_of_type(int type, float& w) const override;
  float weight_of_name(const std::string& short_name) const override { return get(short_name); }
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
class unit_costs : public cost_model {
 public:
  bool weight_of_type(int, float& w) const override {
    w = 1.0f;
    return true;
  }
  float weight_of_name(const std::string&) const override { return 1.0f; }
  std::ostream& output(std::ostream& out) const override;
};
