#include "driver/selection.h"

#include <set>

#include "support/failure.h"

void select_gene_orders(const std::string& wanted, std::vector<gene_order>& genomes, std::vector<std::string>& names) {
  std::set<std::string> listed;
  std::vector<std::string> order;  // listed names in the order given, for the message
  size_t start = 0;
  while (start <= wanted.size()) {
    size_t comma = wanted.find(',', start);
    if (comma == std::string::npos) comma = wanted.size();
    const std::string name = wanted.substr(start, comma - start);
    if (!name.empty() && listed.insert(name).second) order.push_back(name);
    start = comma + 1;
  }
  std::set<std::string> found;
  std::vector<gene_order> kept_genomes;
  std::vector<std::string> kept_names;
  for (size_t i = 0; i < genomes.size(); ++i) {
    const std::string listed_as = short_name(names[i]);
    if (listed.count(listed_as) == 0) continue;
    found.insert(listed_as);
    kept_genomes.push_back(genomes[i]);
    kept_names.push_back(names[i]);
  }
  std::string unknown;
  for (const std::string& name : order) {
    if (found.count(name) != 0) continue;
    unknown += unknown.empty() ? "" : ", ";
    unknown += name;
  }
  if (order.empty()) raise_failure("error: --select names no gene order");
  if (!unknown.empty()) raise_failure("error: --select names gene orders that are not in the file: " + unknown);
  genomes = std::move(kept_genomes);
  names = std::move(kept_names);
}
