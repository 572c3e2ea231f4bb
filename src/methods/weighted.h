// The weighted method: a scenario of small total weight along the strong interval tree.
#pragma once

#include "costs/costfoo.h"
#include "operations/scenarios.h"

// An alternative that holds exactly one scenario from g1 to g2.
class orvane2 : public alternative {
 public:
  orvane2(const genom& g1, const genom& g2, const costfoo* cst);
};
