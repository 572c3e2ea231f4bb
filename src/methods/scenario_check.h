// The failure of a scenario that, applied to its source, does not reach its target: an
// internal error of a method, never output as a result.
#pragma once

#include "gene_order/gene_order.h"
#include "support/failure.h"

// The run_failure naming the source, the gene order reached and the target.
run_failure scenario_not_reaching(const gene_order& src, const gene_order& reached, const gene_order& tgt);
