// The operations of a scenario counted by the type their text prints.
#pragma once

#include <array>
#include <string>
#include <vector>

struct operation_weights;
class operation;

// Printed types in the column order of the per-pair table.
enum printed_type : int {
  printed_inversion = 0,
  printed_transposition,
  printed_inverse_transposition,
  printed_tdrl,
  printed_deletion,
  printed_insertion,
  printed_types
};

struct operation_counts {
  std::array<unsigned, printed_types> of{};  // operations per printed type
  float weight = 0.0f;                       // their weights, summed in the order they are listed

  unsigned total() const {
    unsigned n = 0;
    for (unsigned c : of) n += c;
    return n;
  }
};

// Counts the operations of the resolution whose size `scen.length(1)` is: every member of
// unordered and ordered scenarios, and of an alternative its first member of least length(1).
// The counts therefore add up to length(1). With weights the weights of the counted operations
// are summed as well (insertions and deletions carry none).
operation_counts count_operations(const operation& scen, const operation_weights* weights);

// One basic operation of a scenario as its text form names it.
struct operation_entry {
  std::string type;   // the text form's type name: "inversion", "transposition", "inverse transposition", "tdrl"
  std::string short_type;  // its short name: "I", "T", "iT", "tdrl"
  std::string genes;  // its genes as the text form lists them; the blocks of an operation separated by ", "
  float weight = 0;   // its weight (0 without weights)
};

// Appends the operations count_operations counts, in the order the scenario's text lists them.
void list_operations(const operation& scen, const operation_weights* weights, std::vector<operation_entry>& out);
