// Cost functions: the weight of a single operation.
#pragma once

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
  void set(const std::string& tpe, float c) { _cost[tpe] = c; }
  // The weight stored under `tpe`; a missing key ends the process.
  float get(const std::string& tpe) const;
  float operator[](const rrrmt* r) const override;
  std::ostream& output(std::ostream& out) const override;

 private:
  std::map<std::string, float, std::less<>> _cost;
};

// Every operation costs 1.
class costfoo_equi : public costfoo {
 public:
  float operator[](const rrrmt*) const override { return 1.0f; }
  std::ostream& output(std::ostream& out) const override;
};
