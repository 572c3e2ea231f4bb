/*
 * Builds gene-order text in which numbering the genes by first occurrence reproduces the numbers
 * they already have. Gene orders are written in sequence against a shared record of the genes
 * already out; a circular one may be turned or reversed when its stored form would bring in new
 * genes out of order. Whether the names fit the format is a separate check that the text builder
 * does not make, so it belongs before the call.
 */
#include "reader/gene_order_writer.h"

#include <cctype>
#include <cstdlib>

namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Gives an empty name when there is no table or the number lies past its end; the static string
// makes a reference possible in that case too.
const std::string& gene_name(const gene_order& g, int gene) {
  static const std::string unnamed;
  const std::vector<std::string>* table = g.gene_names();
  const size_t k = static_cast<size_t>(std::abs(gene));
  return table != nullptr && k < table->size() ? (*table)[k] : unnamed;
}

// Whether the genes met for the first time (`seen` false) come in ascending order in the
// sequence of g that starts at `start` and runs forward (step 1) or backward (step -1).
bool numbers_new_genes_in_order(const gene_order& g, size_t start, int step, const std::vector<char>& seen) {
  const size_t n = g.size();
  int last = 0;
  for (size_t i = 0; i < n; ++i) {
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: n = 5, start
    // = 1, step -1 visits 1, 0, 4, 3, 2.
    const size_t pos = step > 0 ? (start + i) % n : (start + n - i) % n;
    const int a = std::abs(g[static_cast<unsigned>(pos)]);
    if (static_cast<size_t>(a) < seen.size() && seen[static_cast<size_t>(a)] != 0) continue;
    if (a < last) return false;
    last = a;
  }
  return true;
}

void append_gene(std::string& text, const gene_order& g, int gene) {
  const std::string& name = gene_name(g, gene);
  // An inverted gene has its `-` in front, and the reader takes off just one sign, so its name
  // needs no further protection. A forward gene named `-x` is written `+-x` for the same reason.
  if (gene < 0) {
    text += '-';
  } else if (name.empty() || name[0] == '-' || name[0] == '+' || name[0] == '#' || name[0] == '>' || name[0] == '(' ||
             name[0] == ']' || is_space(name[0])) {
    text += '+';
  }
  text += name;
}

}  // namespace

// `names` needs an entry for each gene order, since the message about a gene name uses names[i].
std::string unwritable_gene_order_name(const std::vector<gene_order>& genomes, const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.find('\n') != std::string::npos || (!name.empty() && (is_space(name.front()) || is_space(name.back())))) {
      return "the gene order name '" + name + "' cannot be written in the gene-order format";
    }
  }
  for (size_t i = 0; i < genomes.size(); ++i) {
    const gene_order& g = genomes[i];
    for (unsigned k = 0; k < g.size(); ++k) {
      const std::string& name = gene_name(g, g[k]);
      const bool last = k + 1 == g.size();
      if (name.find_first_of(" \n") != std::string::npos || (last && !name.empty() && is_space(name.back()))) {
        return "the gene name '" + name + "' of " + names[i] + " cannot be written in the gene-order format";
      }
    }
  }
  return {};
}

std::string gene_orders_text(const std::vector<gene_order>& genomes, const std::vector<std::string>& names) {
  std::string text;
  std::vector<char> seen;  // genes written so far, by number
  for (size_t i = 0; i < genomes.size(); ++i) {
    const gene_order& g = genomes[i];
    text += '>';
    text += i < names.size() ? names[i] : std::string();
    text += '\n';
    const size_t n = g.size();
    size_t start = 0, smallest_new = n;
    int step = 1;
    // Finds the position of the smallest gene not yet written; n means there is none. It also
    // grows `seen` to cover every gene here, which the marking at the end of the loop relies on.
    for (size_t k = 0; k < n; ++k) {
      const size_t a = static_cast<size_t>(std::abs(g[static_cast<unsigned>(k)]));
      if (a >= seen.size()) seen.resize(a + 1, 0);
      if (seen[a] == 0 &&
          (smallest_new == n || a < static_cast<size_t>(std::abs(g[static_cast<unsigned>(smallest_new)]))))
        smallest_new = k;
    }
    bool holds_gene_1 = false;
    for (size_t k = 0; k < n && !holds_gene_1; ++k) holds_gene_1 = std::abs(g[static_cast<unsigned>(k)]) == 1;
    // the reader renormalises a circular gene order that holds gene 1, so it may start anywhere
    if (g.circular() != 0 && holds_gene_1 && smallest_new < n && !numbers_new_genes_in_order(g, 0, 1, seen)) {
      // In ascending order the smallest new gene comes first, so both directions are tried from
      // there; if neither fits, the stored form is kept. The circle 1 3 2 with nothing seen fails
      // forward, but backward it runs 1, 2, 3 and is written as the inverted genes 1, 2 and 3.
      if (numbers_new_genes_in_order(g, smallest_new, 1, seen)) {
        start = smallest_new;
      } else if (numbers_new_genes_in_order(g, smallest_new, -1, seen)) {
        start = smallest_new;
        step = -1;
      }
    }
    for (size_t k = 0; k < n; ++k) {
      const size_t pos = step > 0 ? (start + k) % n : (start + n - k) % n;
      const int gene = g[static_cast<unsigned>(pos)];
      if (k > 0) text += ' ';
      // Walking a circle backward meets each gene from its other side, so the sign has to flip for
      // the text to mean the same gene order.
      append_gene(text, g, step > 0 ? gene : -gene);
    }
    if (n > 0) text += '\n';
    // Marked only after writing, because the choice of start and direction must see the genes of
    // earlier gene orders alone.
    for (size_t k = 0; k < n; ++k) seen[static_cast<size_t>(std::abs(g[static_cast<unsigned>(k)]))] = 1;
  }
  return text;
}
