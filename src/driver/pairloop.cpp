#include "driver/pairloop.h"

// Placeholder until the pair loop is built: a run that read its file writes nothing.
void run_pairs(const std::vector<genom>&, const std::vector<std::string>&, const costfoo*, const pair_settings&) {}
