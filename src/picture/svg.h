// Scenario pictures: one standalone SVG document per pair of gene orders.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "costs/operation_weights.h"
#include "gene_order/gene_order.h"
#include "operations/operation.h"

// Colour classes of genes: by name, "rrn…" rRNA, "trn…" tRNA, the protein-coding families
// (atp, cob, cox, cyt, nad, nd1…, orf, mutS, secY) protein-coding, anything else other.
enum class gene_kind { protein, rrna, trna, other };
gene_kind kind_of_gene(std::string_view name);
// The fill colour of a kind of gene, the same in every picture (e.g. "#9ecae1").
const char* gene_kind_fill(gene_kind kind);
// What each colour stands for in a legend ("protein-coding", "rRNA", "tRNA", "other").
const char* gene_kind_label(gene_kind kind);
// The class name of the kind in a picture's markup ("protein", "rrna", "trna", "other").
const char* gene_kind_class(gene_kind kind);

// `s` escaped for XML text and attribute values; invalid UTF-8 and characters XML does not
// allow become U+FFFD.
std::string svg_escaped(std::string_view s);

// A coordinate as the pictures write it: one decimal, without a trailing ".0".
std::string svg_number(double v);

// Appends the start of a picture of width `w` and height `h` (as svg_number writes them): the
// XML declaration, the svg element (declaring the xlink namespace when `xlink`), the title,
// `defs` as given, the white background and the title and subtitle lines (text already
// escaped). The legend and the body follow; the document ends with "</svg>\n".
void append_svg_head(std::string& out, const std::string& w, const std::string& h, const std::string& title,
                     const std::string& subtitle, bool xlink, std::string_view defs);

// The picture of `scen` turning `src` into `tgt`: one row per gene order, from the source
// through the gene order after each basic operation (in the order apply() applies them) to
// the target. Genes are arrow-shaped boxes with their names, pointing right when forward and
// left when inverted, filled by kind; between two rows stand the operation's number, name
// and weight, and the genes it moves are outlined in both rows (deleted and inserted genes
// dashed). Long gene orders wrap onto several lines of at most 40 genes.
// `method` is shown as given (e.g. "weighted method"). With `weights` every rearrangement
// carries its weight and the title shows the four weights and the total weight; without them
// (the first-generation method, which uses no weights) no weight is shown. Deletions and
// insertions never carry a weight.
// Throws std::invalid_argument when the scenario does not turn `src` into `tgt`.
std::string scenario_svg(const gene_order& src, const gene_order& tgt, const operation& scen,
                         const std::string& src_short, const std::string& tgt_short, const std::string& method,
                         const operation_weights* weights);

// The file name of the picture of the pair (src_short, tgt_short): both names with every
// byte outside [A-Za-z0-9._-] written as %XX (upper-case hex), a leading "." or "-" of the
// first name too, joined by "+" (which occurs nowhere else) and followed by ".svg". Distinct
// pairs get distinct names. A name longer than 255 bytes (the file system limit) is cut and
// ends in "~" and a 64-bit hash of the full name instead ("~" occurs nowhere else).
std::string svg_file_name(const std::string& src_short, const std::string& tgt_short);

// Writes `svg` as the picture of the pair into `dir` (created with its parents if missing)
// under svg_file_name(src_short, tgt_short) and returns the file's path. Throws
// std::runtime_error, naming the path, when the directory or the file cannot be written.
std::filesystem::path write_picture_file(const std::filesystem::path& dir, const std::string& src_short,
                                         const std::string& tgt_short, const std::string& svg);

// A run writes at most this many pictures unless the pairs are selected.
inline constexpr std::size_t max_pictures_without_select = 1000;
