// The distance matrix in PHYLIP format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Width of the name field of the classic (strict) PHYLIP format.
constexpr std::size_t phylip_name_width = 10;

// The matrix name of a gene order, from its short name (up to the first comma): plain_name's
// '_' for every blank, control character and UTF-8 white space, since PHYLIP readers split on
// white space, and for every character that breaks a leaf name of a Newick tree (( ) [ ] : ; ,
// and quotes).
std::string matrix_name(const std::string& short_name);

// Names of at most 10 bytes, distinct where `names` (distinct) are: each cut to 10 (never inside
// a UTF-8 character, so the cut name stays text); the
// gene orders that share a cut name get, in file order, the first name not yet taken of that
// name cut shorter with 1, 2, ... appended (Drosophil1, Drosophil2).
std::vector<std::string> phylip_ids(const std::vector<std::string>& names);

// The matrix names of gene orders (matrix_name of each short name); `strict` makes them
// phylip_ids padded to the 10-character field. Throws a run_failure naming the gene orders when
// a name is empty or two names coincide.
std::vector<std::string> matrix_names(const std::vector<std::string>& short_names, bool strict);

// Throws the run_failure of matrix_names naming every group of gene orders whose `names` coincide.
void duplicate_matrix_names(const std::vector<std::string>& short_names, const std::vector<std::string>& names);

// Appends half of `sum` exactly: an integer, or an integer and ".5".
void append_half(std::string& out, std::uint64_t sum);

// The distances of ordered pairs of identical-order classes, row-major, k x k.
struct class_distances {
  std::size_t classes = 0;
  std::vector<std::uint32_t> of;
  std::uint32_t at(std::uint32_t ci, std::uint32_t cj) const { return of[std::size_t{ci} * classes + cj]; }
};

// Writes the matrix: the number of gene orders, then per gene order its name and, for every
// gene order in file order, the mean of the distances of both directions (0 on the diagonal
// and between identical gene orders). `emit` takes the text in large pieces and returns false
// after a failed write, which ends the writing with false.
template <typename Emit>
bool write_phylip_matrix(const std::vector<std::string>& names, const std::vector<std::uint32_t>& class_of,
                         const class_distances& d, Emit&& emit);

// ---------------------------------------------------------------- implementation

namespace phylip_detail {
void append_count(std::string& out, std::uint64_t v);
}

template <typename Emit>
bool write_phylip_matrix(const std::vector<std::string>& names, const std::vector<std::uint32_t>& class_of,
                         const class_distances& d, Emit&& emit) {
  constexpr std::size_t piece = std::size_t{1} << 20;
  const std::size_t n = names.size();
  std::string text;
  text.reserve(piece + 64 + 12 * n);
  phylip_detail::append_count(text, n);
  text += '\n';
  for (std::size_t i = 0; i < n; ++i) {
    text += names[i];
    const std::uint32_t ci = class_of[i];
    for (std::size_t j = 0; j < n; ++j) {
      const std::uint32_t cj = class_of[j];
      text += ' ';
      if (ci == cj) {
        text += '0';
      } else {
        append_half(text, std::uint64_t{d.at(ci, cj)} + d.at(cj, ci));
      }
    }
    text += '\n';
    if (text.size() >= piece) {
      if (!emit(text)) return false;
      text.clear();
    }
  }
  return emit(text);
}
