/*
 * Turns a missing weight into a failure that names the operation type.
 */
#include "costs/operation_weights.h"

#include "support/failure.h"

void no_weight_defined(const std::string& short_name) { raise_failure("error: no cost defined for " + short_name); }
