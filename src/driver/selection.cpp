/*
 * Cuts two parallel vectors, genomes and names, down to the entries a comma-separated list picks.
 * The list is split first, then looked up in an index over names, and both vectors are replaced
 * together after the checks have passed.
 */
#include "driver/selection.h"

#include <set>

#include "driver/name_match.h"
#include "support/failure.h"

void select_gene_orders(const std::string& wanted, std::vector<gene_order>& genomes, std::vector<std::string>& names) {
  std::set<std::string> listed;
  std::vector<std::string> order;  // listed names in the order given, for the message
  size_t start = 0;
  while (start <= wanted.size()) {
    size_t comma = wanted.find(',', start);
    if (comma == std::string::npos) comma = wanted.size();
    const std::string name = wanted.substr(start, comma - start);
    // Empty pieces and repeats are dropped, so "a,,b,a" gives a and b.
    if (!name.empty() && listed.insert(name).second) order.push_back(name);
    start = comma + 1;
  }
  const name_index index(names);
  std::vector<bool> keep(genomes.size(), false);
  std::string unknown;
  for (const std::string& name : order) {
    const std::vector<int>& found = index.find(name);
    // A short name that several gene orders share is no ambiguity: all of them are kept.
    if (found.size() > 1 && !index.is_short_name(name)) {
      std::vector<std::string> which;
      for (int i : found) which.push_back(index.short_name_of(i));
      raise_failure("error: --select: " + name + " could name " + listed_with_and(which) +
                    "; give the name up to its first comma");
    }
    // Marking positions rather than collecting entries keeps file order and stops two forms of one
    // name from duplicating a gene order.
    for (int i : found) keep[static_cast<std::size_t>(i)] = true;
    if (!found.empty()) continue;
    unknown += unknown.empty() ? "" : ", ";
    unknown += name;
  }
  if (order.empty()) raise_failure("error: --select names no gene order");
  if (!unknown.empty()) raise_failure("error: --select names gene orders that are not in the file: " + unknown);
  std::vector<gene_order> kept_genomes;
  std::vector<std::string> kept_names;
  for (size_t i = 0; i < genomes.size(); ++i) {
    if (!keep[i]) continue;
    kept_genomes.push_back(genomes[i]);
    kept_names.push_back(names[i]);
  }
  genomes = std::move(kept_genomes);
  names = std::move(kept_names);
}
