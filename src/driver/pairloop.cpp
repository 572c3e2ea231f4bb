#include "driver/pairloop.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <algorithm>
#include <iterator>

#include "methods/orvane.h"

namespace {

// The part of a name before its first comma.
std::string short_name(const std::string& name) { return name.substr(0, name.find(',')); }

// Sorted absolute gene numbers of every gene order, grouped into classes of equal content.
std::vector<int> gene_content_classes(const std::vector<genom>& genomes, std::vector<std::vector<int>>& contents) {
  std::map<std::vector<int>, int> classes;
  std::vector<int> cls;
  cls.reserve(genomes.size());
  contents.clear();
  contents.reserve(genomes.size());
  for (const genom& g : genomes) {
    std::vector<int> c;
    c.reserve(g.size());
    for (unsigned k = 0; k < g.size(); ++k) c.push_back(std::abs(g[k]));
    std::sort(c.begin(), c.end());
    cls.push_back(classes.emplace(c, static_cast<int>(classes.size())).first->second);
    contents.push_back(std::move(c));
  }
  return cls;
}

std::string gene_name(const genom& g, int gene) {
  const name_table* nm = g.get_nmap();
  if (nm != nullptr && static_cast<size_t>(gene) < nm->size()) return (*nm)[gene];
  return std::to_string(gene);
}

// Names the genes of `from` missing in `other`.
std::string missing_genes(const genom& g, const std::vector<int>& from, const std::vector<int>& other) {
  std::vector<int> diff;
  std::set_difference(from.begin(), from.end(), other.begin(), other.end(), std::back_inserter(diff));
  std::string s;
  for (int x : diff) {
    if (!s.empty()) s += ' ';
    s += gene_name(g, x);
  }
  return s;
}

[[noreturn]] void differing_content(const std::string& a, const std::string& b, const genom& ga,
                                    const std::vector<int>& ca, const std::vector<int>& cb) {
  const std::string a_lacks = missing_genes(ga, cb, ca);
  const std::string b_lacks = missing_genes(ga, ca, cb);
  std::cerr << "error: gene orders " << a << " and " << b << " do not hold the same genes (";
  if (!a_lacks.empty()) std::cerr << a << " lacks " << a_lacks;
  if (!a_lacks.empty() && !b_lacks.empty()) std::cerr << "; ";
  if (!b_lacks.empty()) std::cerr << b << " lacks " << b_lacks;
  std::cerr << "); the weighted method needs equal gene content, --orvane1 handles differing gene content"
            << std::endl;
  std::exit(1);
}

void verify(const rrrmt& scen, const genom& src, const genom& tgt) {
  genom reached = src;
  scen.apply(reached);
  if (reached != tgt) {
    std::cerr << "SCENARIO IS NO SORTING SCENARIO ---> exiting!" << std::endl;
    std::cerr << "source= " << src << std::endl;
    std::cerr << "reached genome= " << reached << std::endl;
    std::cerr << "target= " << tgt << std::endl;
    std::exit(1);
  }
}

}  // namespace

void run_pairs(const std::vector<genom>& genomes, const std::vector<std::string>& names, const costfoo* cst,
               const pair_settings& settings) {
  const size_t n = genomes.size();
  std::vector<std::string> shortnames;
  shortnames.reserve(n);
  for (const auto& name : names) shortnames.push_back(short_name(name));
  std::vector<std::vector<int>> contents;
  const std::vector<int> content_class =
      settings.orvaneone ? std::vector<int>() : gene_content_classes(genomes, contents);

  std::ostream& out = std::cout;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      if (i == j) continue;
      const genom& src = genomes[i];
      const genom& tgt = genomes[j];
      const std::string& a = shortnames[i];
      const std::string& b = shortnames[j];
      // each scenario is released as soon as it is written and verified
      if (settings.orvaneone) {
        const orvane scen(src, tgt, settings.orvanebps, settings.maxszen, settings.mkalt);
        if (settings.dist) {
          out << a << '\t' << b << '\t' << scen.length(1) << std::endl;
        } else {
          out << a << " -> " << b << ":" << std::endl;
          out << "scenario: " << scen << std::endl;
        }
        continue;
      }
      if (content_class[i] != content_class[j]) differing_content(a, b, src, contents[i], contents[j]);
      const orvane2 scen(src, tgt, cst);
      const unsigned d = scen.length(1);
      if (d == 0) {
        if (settings.dist) {
          out << a << '\t' << b << '\t' << "0" << std::endl;
        } else {
          out << a << " == " << b << std::endl;
        }
        continue;
      }
      if (settings.dist) {
        out << a << '\t' << b << '\t' << d << std::endl;
      } else {
        out << a << " --> " << b << ":" << std::endl;
        out << src << std::endl;
        out << "scenario: " << scen;
        out << tgt << std::endl;
      }
      verify(scen, src, tgt);
    }
  }
}
