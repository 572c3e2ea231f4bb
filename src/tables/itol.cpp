/*
 * Builds two tab-separated iTOL datasets as text: gene orders drawn as rows of arrows, and event
 * labels on branches. Node names are written unchanged as the line's first field, so they must
 * hold no tab or line break.
 */
#include "tables/itol.h"

#include <cstdlib>

namespace {

constexpr unsigned gene_width = 10;  // every gene is drawn this wide, in the dataset's units

std::string cleaned(const std::string& s, const char* bad, char instead) {
  std::string out = s;
  for (char& c : out) {
    for (const char* b = bad; *b != '\0'; ++b)
      if (c == *b) c = instead;
  }
  return out;
}

}  // namespace

// Orders run parallel to names, and none may be null. A gene's number without its sign indexes
// kind_of and gene_names, and its kind indexes kinds, so these must cover every gene used.
std::string itol_domains(const std::vector<std::string>& names, const std::vector<const gene_order*>& orders,
                         const std::vector<std::string>& gene_names, const std::vector<unsigned>& kind_of,
                         const std::vector<itol_gene_kind>& kinds) {
  std::string out =
      "DATASET_DOMAINS\n"
      "SEPARATOR TAB\n"
      "DATASET_LABEL\tgene orders\n"
      "COLOR\t#555555\n"
      "BACKBONE_COLOR\t#aaaaaa\n"
      "BACKBONE_HEIGHT\t2\n"
      "SHOW_DOMAIN_LABELS\t1\n"
      "LEGEND_TITLE\tgenes\n";
  std::string shapes = "LEGEND_SHAPES", colours = "LEGEND_COLORS", labels = "LEGEND_LABELS";
  for (const itol_gene_kind& k : kinds) {
    shapes += "\tRE";
    colours += '\t' + k.colour;
    labels += '\t' + k.label;
  }
  out += shapes + '\n' + colours + '\n' + labels + '\n';
  out += "DATA\n";
  for (std::size_t v = 0; v < names.size(); ++v) {
    const gene_order& g = *orders[v];
    out += names[v];
    out += '\t';
    out += std::to_string(g.size() * gene_width);
    for (unsigned k = 0; k < g.size(); ++k) {
      const int gene = g[k];
      const auto number = static_cast<std::size_t>(std::abs(gene));
      out += gene > 0 ? "\tPR|" : "\tPL|";
      // Positions start at 1 and include both ends: k = 0 gives 1 to 10, k = 1 gives 11 to 20.
      out += std::to_string(k * gene_width + 1) + '|' + std::to_string((k + 1) * gene_width) + '|';
      out += kinds[kind_of[number]].colour + '|';
      // The bar separates a domain's fields, so it is replaced too.
      out += cleaned(gene_names[number], "\t|\n\r", '_');
    }
    out += '\n';
  }
  return out;
}

std::string itol_branch_texts(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& labels) {
  std::string out =
      "DATASET_TEXT\n"
      "SEPARATOR TAB\n"
      "DATASET_LABEL\tevents\n"
      "COLOR\t#d62728\n"
      "DATA\n";
  for (std::size_t v = 0; v < names.size(); ++v) {
    // Labels may be shorter than names; a node past its end or without events gets no line.
    if (v >= labels.size() || labels[v].empty()) continue;
    std::string text;
    // Two labels "a" and "b" become "a; b".
    for (const std::string& l : labels[v]) text += (text.empty() ? "" : "; ") + l;
    // ID, label, position (0.5: the middle of the branch), colour, style, size factor, rotation
    out += names[v] + '\t' + cleaned(text, "\t\n\r", ' ') + "\t0.5\t#d62728\tnormal\t1\t0\n";
  }
  return out;
}
