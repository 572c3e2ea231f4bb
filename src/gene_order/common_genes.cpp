#include "gene_order/common_genes.h"

#include <cstdlib>

namespace {

// Lists of at most this many gene orders are written as names, longer ones as a number.
constexpr std::size_t most_names_listed = 3;

}  // namespace

common_genes_report keep_common_genes(std::vector<gene_order>& genomes, std::vector<std::string>& nmap) {
  common_genes_report report;
  std::vector<std::size_t> count(nmap.size(), 0);  // gene orders holding each gene
  for (const gene_order& g : genomes) {
    for (int x : g.genes()) {
      const std::size_t a = static_cast<std::size_t>(std::abs(x));
      if (a >= count.size()) count.resize(a + 1, 0);
      ++count[a];
    }
  }
  // new number of every kept gene, 0 for the others
  std::vector<int> renumber(count.size(), 0);
  std::vector<std::string> kept_names{nmap.empty() ? std::string("INVALID_GENE_0") : nmap[0]};
  std::vector<std::size_t> dropped;  // numbers of the dropped genes
  for (std::size_t a = 1; a < count.size(); ++a) {
    if (count[a] == 0) continue;
    ++report.genes;
    const std::string name = a < nmap.size() ? nmap[a] : std::string();
    if (count[a] == genomes.size()) {
      renumber[a] = static_cast<int>(kept_names.size());
      kept_names.push_back(name);
      report.kept.push_back(name);
    } else {
      dropped.push_back(a);
      report.dropped.push_back(name);
    }
  }
  report.missing_in.resize(dropped.size());
  std::vector<std::size_t> holder(count.size(), 0);  // 1 + the last gene order seen holding each gene
  for (std::size_t i = 0; i < genomes.size(); ++i) {
    for (int x : genomes[i].genes()) holder[static_cast<std::size_t>(std::abs(x))] = i + 1;
    for (std::size_t d = 0; d < dropped.size(); ++d)
      if (holder[dropped[d]] != i + 1) report.missing_in[d].push_back(i);
  }
  if (report.kept.size() < min_common_genes) return report;

  nmap = std::move(kept_names);
  for (gene_order& g : genomes) {
    std::vector<int> genes;
    genes.reserve(report.kept.size());
    for (int x : g.genes()) {
      const int k = renumber[static_cast<std::size_t>(std::abs(x))];
      if (k != 0) genes.push_back(x < 0 ? -k : k);
    }
    g = gene_order(genes, g.circular(), &nmap, 1);
  }
  return report;
}

std::string describe_common_genes(const common_genes_report& report, const std::vector<std::string>& names) {
  if (report.kept.size() < min_common_genes) {
    if (report.kept.empty()) return "error: --common-genes: the gene orders have no gene in common";
    return "error: --common-genes: the gene orders have only 1 gene in common (" + report.kept[0] + "), at least " +
           std::to_string(min_common_genes) + " are needed";
  }
  std::string line =
      "common genes: " + std::to_string(report.kept.size()) + " of " + std::to_string(report.genes) + " kept; ";
  if (report.dropped.empty()) return line + "none dropped";
  line += "dropped: ";
  for (std::size_t d = 0; d < report.dropped.size(); ++d) {
    if (d > 0) line += ", ";
    line += report.dropped[d] + " (missing in ";
    const std::vector<std::size_t>& missing = report.missing_in[d];
    if (missing.size() <= most_names_listed) {
      for (std::size_t k = 0; k < missing.size(); ++k) line += (k > 0 ? ", " : "") + short_name(names[missing[k]]);
    } else {
      line += std::to_string(missing.size()) + " gene orders";
    }
    line += ")";
  }
  return line;
}
