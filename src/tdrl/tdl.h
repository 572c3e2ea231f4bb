// Keep vectors, TDRL distances and shortest TDRL scenarios; the sign-block inversion search.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "genome/genom.h"

using keep_vector = std::vector<bool>;
using tdl_scenario = std::vector<keep_vector>;

// Distance value of two gene orders that no TDRL scenario connects.
constexpr unsigned TDRL_UNREACHABLE = 0xFFFFFFFFu;

void tdl(genom& g, const keep_vector& keep);
void tdl_normalform(const keep_vector& keep, int& s, int& e);
bool is_tdl(const keep_vector& keep, unsigned s, unsigned e);
unsigned tdrl_chaincnt(const genom& g, const genom& h);
unsigned tdrl_distance(const genom& g, const genom& h);
// Shortest keep-vector scenario from the identity to the (unsigned) permutation g.
void tdl_sort(const genom& g, tdl_scenario& tdls);
void tdl_sort(const genom& origin, const genom& goal, tdl_scenario& tdls);

// Sign-block search: maximal runs of positions whose sign differs from the target.
void get_blocks(const genom& quot, const genom& tgt, std::vector<std::pair<int, int>>& blocks);
void reverse_blocks(genom g, const genom& tgt, std::vector<std::pair<int, int>> blocks,
                    std::vector<tdl_scenario>& tdlsce, std::vector<std::vector<std::pair<int, int>>>& revszen,
                    std::map<genom, bool>& used, unsigned maxszen, std::vector<std::pair<int, int>>& currz,
                    int& bestd);
