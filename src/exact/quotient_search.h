// Weight-minimum sorting of the signed arrangement of a node's children.
//
// The state of a node is the sequence of its children (by position) with one orientation
// bit each. The search starts from the children in source order, all unflipped, and ends
// at the target order of the children (or its reversal) with any orientations; a goal
// state is charged the children's own costs for the orientations they end in.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "costs/operation_weights.h"

namespace exact {

// The largest number of children the best-first search works on.
constexpr int max_children = 9;
// The largest number of children an operation of this file describes (the SAT search's limit).
constexpr int op_max_children = 16;
// Nodes up to this size are answered from a distance table built once per weight set.
constexpr int table_children = 7;
// Nodes of this size are answered from a table of whole multiples of a weight quantum
// (one byte per signed arrangement), when the weights are small multiples of one quantum.
constexpr int unit_table_children = 8;

enum class quotient_op_kind : std::uint8_t { inversion, exchange, inverse_exchange, tdrl };

// One operation on the positions 0..c-1 of a node's children.
struct quotient_op {
  quotient_op_kind kind = quotient_op_kind::inversion;
  // inversion: positions i..j; exchange and inverse exchange: blocks i..j-1 and j..k-1;
  // tdrl: the run i..k-1
  std::uint8_t i = 0, j = 0, k = 0;
  bool left_inverted = false;  // inverse exchange: the left block is the inverted one
  std::uint16_t keep = 0;      // tdrl: bit p-i set when position p keeps its first copy
  // position p of the result holds the element of position src[p], flipped when bit p of
  // `flip` is set
  std::array<std::uint8_t, op_max_children> src{};
  std::uint16_t flip = 0;
};

// An exchange of two adjacent blocks costs the cheaper of a transposition and a two-block TDRL.
inline bool exchange_as_tdrl(const operation_weights& w) { return w.tdrl < w.transposition; }
inline float exchange_weight(const operation_weights& w) { return exchange_as_tdrl(w) ? w.tdrl : w.transposition; }
// The weight of one operation on a node's children.
float op_weight(const operation_weights& w, const quotient_op& op);

// Every operation on c positions that changes the arrangement (c from 1 to max_children).
const std::vector<quotient_op>& quotient_ops(int c);

// Single operations on c positions (c up to op_max_children): the inversion of i..j; the
// exchange of blocks i..j-1 and j..k-1 (`inv` 0: none inverted, 1: the left block, 2: the
// right one); the TDRL of the run i..k-1 keeping the first copy of position p when bit p-i of
// `keep` is set.
quotient_op inversion_op(int c, int i, int j);
quotient_op exchange_op(int c, int i, int j, int k, int inv);
quotient_op tdrl_op(int c, int i, int k, unsigned keep);

// A child's cost of ending in orientation index 0 (as in the target) or 1 (mirrored).
using child_cost = std::array<float, 2>;

struct prime_solution {
  std::array<float, 2> weight{0, 0};
  // per final orientation of the node: indices into quotient_ops(c), in application order
  std::array<std::vector<std::uint16_t>, 2> ops;
  // per final orientation of the node: the orientation index every child (source order) ends in
  std::array<std::vector<std::uint8_t>, 2> orient;
};

// Minimum weight for both final orientations of a node with c = goal.size() children.
// goal[p] is the child (index in source order) at position p of the target; child[k] are
// the children's costs. Returns false when a node with no distance table exhausts its
// search budget (`budget` expanded states); `out` is then unspecified.
bool solve_node(const std::vector<int>& goal, const std::vector<child_cost>& child, const operation_weights& w,
                std::size_t budget, prime_solution& out);

// Default budget of expanded states for nodes above table_children.
constexpr std::size_t default_budget = 1000;

// Least weights from the source arrangement of c children to every signed arrangement,
// for one weight set. An arrangement is the lexicographic rank of its permutation
// (arrangement_rank) and its flip mask (bit p: the child at position p is mirrored).
class arrangement_distances {
 public:
  virtual ~arrangement_distances() = default;
  virtual float at(std::uint32_t rank, unsigned mask) const = 0;
};

// Lexicographic rank of the permutation p[0..c-1] of 0..c-1.
std::uint32_t arrangement_rank(const std::uint8_t* p, int c);

// The distances for c children (1 to unit_table_children), built on first use and shared;
// nullptr when no table can be built for these weights (c = unit_table_children: some weight
// is zero, or the weights are no small multiples of one quantum).
const arrangement_distances* distances_of(int c, const operation_weights& w);

// The weight quantum of the unit table and the operations' weights in quanta; false when
// the weights have none (a weight zero, or above 32 quanta of the least weight / 12).
bool weight_quantum(const operation_weights& w, float& quantum);

// Whole quanta of x, or -1 when x is no (small) whole multiple of the quantum.
long long weight_units(float x, float quantum);

// The arguments of a search of one node, as a key for remembering its outcome: the weights,
// the search's own weights `marks`, the end orientation o, its budget, the end arrangement g
// and the children's costs.
std::vector<std::uint32_t> node_search_key(const operation_weights& w, std::initializer_list<float> marks, int o,
                                           long long budget, const std::vector<int>& g,
                                           const std::vector<child_cost>& child);

}  // namespace exact
