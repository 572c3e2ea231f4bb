/*
 * Cuts a batch of gene orders down to shared genes and words the outcome for the user. Both
 * filters start from per-gene counts. The strict one keeps genes found in every order and rebuilds
 * the name table; the share-based one first removes the orders lacking a core gene, then hands the
 * rest to the strict one. Reports are filled even when the batch is left as it was, and the
 * describing functions tell success from refusal by the report alone.
 */
#include "gene_order/common_genes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <sstream>

namespace {

// Lists of at most this many gene orders are written as names, longer ones as a number.
constexpr std::size_t most_names_listed = 3;

// Zero takes the plural too, as in "0 genes"; the word must form its plural with a plain s.
std::string plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

// Occurrences are counted, so a count equals the number of gene orders holding the gene only while
// no order repeats a gene.
std::vector<std::size_t> gene_counts(const std::vector<gene_order>& genomes, std::size_t names) {
  std::vector<std::size_t> count(names, 0);
  for (const gene_order& g : genomes) {
    for (int x : g.genes()) {
      const std::size_t a = static_cast<std::size_t>(std::abs(x));
      // A gene number beyond the name table extends the result, so callers loop to count.size()
      // and check the table's size before reading a name.
      if (a >= count.size()) count.resize(a + 1, 0);
      ++count[a];
    }
  }
  return count;
}

std::string few_genes_warning(const std::vector<std::size_t>& count, std::size_t orders, std::size_t kept,
                              const std::string& option) {
  std::vector<std::size_t> held;  // gene orders holding each gene, most first
  for (std::size_t a = 1; a < count.size(); ++a)
    if (count[a] > 0) held.push_back(count[a]);
  // Keeping exactly half is enough to stay silent: 5 of 10 gives no warning, 4 of 10 does. An
  // empty batch leaves here too, before the division by orders and the read of held[half - 1].
  if (orders == 0 || 2 * kept >= held.size()) return {};
  std::sort(held.begin(), held.end(), std::greater<>());
  // Rounded up, so 5 genes give 3, and the third most held gene sets the share. Rounding that
  // share down never shuts the gene out: held by 2 of 3 orders it gives 0.66, and 0.66 of 3 still
  // rounds up to 2 orders.
  const std::size_t half = (held.size() + 1) / 2;
  // the share, rounded down to hundredths, that makes the `half` most held genes core genes
  const std::size_t hundredths =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(100.0 * static_cast<double>(held[half - 1]) /
                                                                   static_cast<double>(orders) + 1e-9)));
  std::ostringstream share;
  // The extra zero pads one-digit hundredths: 5 becomes 0.05, not 0.5.
  share << hundredths / 100 << '.' << (hundredths % 100 < 10 ? "0" : "") << hundredths % 100;
  std::string text = share.str();
  while (text.back() == '0') text.pop_back();
  // Stripping zeros stops at the point at the latest, so 0.50 ends as 0.5 while 1.00 ends as "1."
  // and loses the point here.
  if (text.back() == '.') text.pop_back();
  return "warning: " + option + " kept only " + std::to_string(kept) + " of the " + std::to_string(held.size()) +
         " genes of the batch; --core-genes " + text + " keeps at least " + std::to_string(half) +
         " (the genes of at least that share of the gene orders, leaving out the gene orders that lack one)";
}

common_genes_report keep_common_genes(std::vector<gene_order>& genomes, std::vector<std::string>& nmap) {
  common_genes_report report;
  const std::vector<std::size_t> count = gene_counts(genomes, nmap.size());  // gene orders holding each gene
  // new number of every kept gene, 0 for the others
  std::vector<int> renumber(count.size(), 0);
  // Slot 0 is filled first so that kept_names.size() is the next free gene number, starting at 1.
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
  // Stamping with i + 1 spares clearing the table between gene orders: an older stamp, or the
  // initial 0, means the current order lacks the gene.
  std::vector<std::size_t> holder(count.size(), 0);  // 1 + the last gene order seen holding each gene
  for (std::size_t i = 0; i < genomes.size(); ++i) {
    for (int x : genomes[i].genes()) holder[static_cast<std::size_t>(std::abs(x))] = i + 1;
    for (std::size_t d = 0; d < dropped.size(); ++d)
      if (holder[dropped[d]] != i + 1) report.missing_in[d].push_back(i);
  }
  // This return must come before nmap and the gene orders are touched; the report is already
  // complete, and its short kept list is the sign of refusal.
  if (report.kept.size() < min_common_genes) return report;

  // The table is replaced inside the caller's vector, whose address the gene orders store below,
  // so that vector must outlive them. From here until the loop ends, old gene numbers no longer
  // match the names.
  nmap = std::move(kept_names);
  for (gene_order& g : genomes) {
    std::vector<int> genes;
    genes.reserve(report.kept.size());
    for (int x : g.genes()) {
      const int k = renumber[static_cast<std::size_t>(std::abs(x))];
      if (k != 0) genes.push_back(x < 0 ? -k : k);
    }
    // Gene 1 is a kept gene and so present in every order, which gives circular orders a common
    // starting point; linear orders are not rotated.
    g = gene_order(genes, g.circular(), &nmap, 1);
  }
  return report;
}

// The indices in missing_in refer to the gene orders as they stood in the filtering call, so names
// must be parallel to that batch.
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
    // Three missing orders are still listed by name; a fourth turns the list into "4 gene orders".
    if (missing.size() <= most_names_listed) {
      for (std::size_t k = 0; k < missing.size(); ++k) line += (k > 0 ? ", " : "") + short_name(names[missing[k]]);
    } else {
      line += std::to_string(missing.size()) + " gene orders";
    }
    line += ")";
  }
  return line;
}

core_genes_report keep_core_genes(std::vector<gene_order>& genomes, std::vector<std::string>& names,
                                  std::vector<std::string>& nmap, double share) {
  core_genes_report report;
  report.orders = genomes.size();
  // the fewest gene orders a core gene is in; the margin keeps 0.95 of 20 at 19
  const double least = std::ceil(share * static_cast<double>(genomes.size()) - 1e-9);
  // However small the share, a core gene must occur in at least one gene order.
  report.needed = least < 1 ? 1 : static_cast<std::size_t>(least);
  const std::vector<std::size_t> count = gene_counts(genomes, nmap.size());
  std::vector<std::size_t> core;  // numbers of the core genes
  for (std::size_t a = 1; a < count.size(); ++a) {
    if (count[a] == 0) continue;
    ++report.genes;
    if (count[a] >= report.needed) {
      core.push_back(a);
      report.core.push_back(a < nmap.size() ? nmap[a] : std::string());
    }
  }
  // Leaves applied false with left_out empty; describe_core_genes recognises this case by the size
  // of core.
  if (core.size() < min_common_genes) return report;

  std::vector<std::size_t> holder(count.size(), 0);  // 1 + the last gene order seen holding each gene
  std::vector<bool> keep(genomes.size(), true);
  std::vector<std::vector<std::string>> lacking;
  for (std::size_t i = 0; i < genomes.size(); ++i) {
    for (int x : genomes[i].genes()) holder[static_cast<std::size_t>(std::abs(x))] = i + 1;
    std::vector<std::string> lacks;
    for (std::size_t k = 0; k < core.size(); ++k)
      if (holder[core[k]] != i + 1) lacks.push_back(report.core[k]);
    // Only an order with every core gene stays; one missing gene is enough to be left out, and all
    // its missing genes are recorded.
    if (lacks.empty()) continue;
    keep[i] = false;
    report.left_out.push_back(short_name(names[i]));
    lacking.push_back(std::move(lacks));
  }
  report.lacking = std::move(lacking);
  // Nothing has been moved yet, so when no order would remain the caller's batch is still whole.
  // The report keeps the names and missing genes found so far.
  if (report.left_out.size() == genomes.size()) return report;

  std::size_t kept = 0;
  for (std::size_t i = 0; i < genomes.size(); ++i) {
    if (!keep[i]) continue;
    // Survivors slide forward in their original order, names in step with gene orders. The test
    // avoids moving an element onto itself while nothing has been left out yet.
    if (kept != i) {
      genomes[kept] = std::move(genomes[i]);
      names[kept] = std::move(names[i]);
    }
    ++kept;
  }
  genomes.erase(genomes.begin() + static_cast<std::ptrdiff_t>(kept), genomes.end());
  names.resize(kept);
  // This has to run after the removal: now each core gene is in every remaining order, so, with no
  // gene repeated within an order, all of them pass the strict test. The indices in report.common
  // refer to the shortened batch.
  report.common = keep_common_genes(genomes, nmap);
  report.applied = true;
  return report;
}

// The refusals are tested from the narrowest: no core gene, then a single one, whose name is read
// from core[0], then enough core genes but no order holding them all.
std::string describe_core_genes(const core_genes_report& report, const std::vector<std::string>& names) {
  const std::string among =
      " in at least " + std::to_string(report.needed) + " of the " + plural(report.orders, "gene order");
  if (report.core.empty()) return "error: --core-genes: no gene is" + among;
  if (report.core.size() < min_common_genes)
    return "error: --core-genes: only 1 gene (" + report.core[0] + ") is" + among + ", at least " +
           std::to_string(min_common_genes) + " are needed";
  if (!report.applied)
    return "error: --core-genes: every gene order lacks one of the " + std::to_string(report.core.size()) +
           " genes" + among + "; a larger share keeps fewer genes";
  std::string text = "core genes: " + std::to_string(report.core.size()) + " of " + plural(report.genes, "gene") +
                     (report.core.size() == 1 ? " is" : " are") + among + "; ";
  if (report.left_out.empty())
    text += "none left out";
  else
    text += plural(report.left_out.size(), "gene order") + " lacking one of them left out";
  for (std::size_t k = 0; k < report.left_out.size(); ++k) {
    text += "\ncore genes: left out " + report.left_out[k] + " (lacks ";
    for (std::size_t g = 0; g < report.lacking[k].size(); ++g) text += (g > 0 ? ", " : "") + report.lacking[k][g];
    text += ")";
  }
  // Here names must be the list already shortened by keep_core_genes, since the common part
  // indexes the remaining orders.
  return text + "\n" + describe_common_genes(report.common, names);
}

// Gene numbers are compared directly and all names come from the table of ga, so both orders must
// share one numbering. The failure is returned, not thrown, which leaves raising it to the caller.
run_failure unequal_gene_content(const std::string& a, const gene_order& ga, const std::string& b,
                                 const gene_order& gb) {
  auto content = [](const gene_order& g) {
    std::vector<int> genes;
    // Signs are dropped because orientation is not part of the content; the sorting that follows
    // is what set_difference requires.
    for (int x : g.genes()) genes.push_back(std::abs(x));
    std::sort(genes.begin(), genes.end());
    return genes;
  };
  // the genes of `from` missing in `other`, by name
  auto missing = [&ga](const std::vector<int>& from, const std::vector<int>& other) {
    std::vector<int> diff;
    // Repeats count: a gene held twice in from and once in other is listed once.
    std::set_difference(from.begin(), from.end(), other.begin(), other.end(), std::back_inserter(diff));
    const std::vector<std::string>* nm = ga.gene_names();
    std::string s;
    for (int x : diff) {
      if (!s.empty()) s += ' ';
      s += nm != nullptr && static_cast<std::size_t>(x) < nm->size() ? (*nm)[x] : std::to_string(x);
    }
    return s;
  };
  const std::vector<int> ca = content(ga), cb = content(gb);
  // The arguments are crossed, as a gene a lacks is one found only in b: with a holding 1 2 3 and
  // b holding 1 3 4, a lacks 4 and b lacks 2.
  const std::string a_lacks = missing(cb, ca);
  const std::string b_lacks = missing(ca, cb);
  std::ostringstream m;
  m << "error: gene orders " << a << " and " << b << " do not hold the same genes (";
  if (!a_lacks.empty()) m << a << " lacks " << a_lacks;
  if (!a_lacks.empty() && !b_lacks.empty()) m << "; ";
  if (!b_lacks.empty()) m << b << " lacks " << b_lacks;
  m << "); the weighted method needs equal gene content: --common-genes or --core-genes SHARE restricts the "
       "gene orders to the genes they share, --orvane1 handles differing gene content\n";
  return run_failure(failure_text{{{false, m.str()}}});
}
