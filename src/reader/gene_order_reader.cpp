#include "reader/gene_order_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>
#include <unordered_map>

#include "reader/annotation.h"
#include "reader/line_source.h"
#include "support/failure.h"

namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// `s` without leading and trailing white space (isspace), as strip does.
std::string_view stripped(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Gene numbering by first occurrence: name -> number, and number -> name.
class gene_table {
 public:
  // Slot 0 is taken by a placeholder, so the first new name makes the table two long and gets 2 -
  // 1 = 1. No gene may be number 0, since the sign of the number carries its direction.
  int number(std::string_view name) {
    auto it = _index.find(name);
    if (it != _index.end()) return it->second;
    _names.emplace_back(name);
    const int k = static_cast<int>(_names.size()) - 1;
    _index.emplace(_names.back(), k);
    return k;
  }
  std::vector<std::string>& names() { return _names; }

 private:
  // Together with std::equal_to<>, the transparent hash lets find take a string_view without
  // building a std::string for each token.
  struct hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::string> _names{"INVALID_GENE_0"};
  std::unordered_map<std::string, int, hash, std::equal_to<>> _index;
};

// Appends the signed gene numbers of one gene line; tokens are separated by runs of blanks.
void read_gene_line(std::string_view line, gene_table& table, std::vector<int>& genes) {
  size_t pos = 0;
  while (pos < line.size()) {
    if (line[pos] == ' ') {
      ++pos;
      continue;
    }
    size_t end = line.find(' ', pos);
    if (end == std::string_view::npos) end = line.size();
    std::string_view tok = line.substr(pos, end - pos);
    int sign = 1;
    // One sign at most is taken off: `--a` is the gene `-a` inverted, and `+-a` is the same gene
    // forward. With an empty table, `a -b a` gives 1, -2, 1.
    if (tok[0] == '-') {
      sign = -1;
      tok.remove_prefix(1);
    } else if (tok[0] == '+') {
      tok.remove_prefix(1);
    }
    genes.push_back(sign * table.number(tok));
    pos = end;
  }
}

// Reports the repeated genes (allowdup false) or the missing genes (allowdel false) of
// gene order `idx`, genes in ascending byte order of their names; returns whether any was
// reported. `count` is all zero on entry and on return.
bool check_content(size_t idx, const std::string& name, const std::vector<int>& genes,
                   const std::vector<std::string>& nmap, bool allowdel, bool allowdup, std::vector<unsigned>& count,
                   std::ostream& err) {
  for (int x : genes) ++count[static_cast<size_t>(std::abs(x))];
  std::vector<int> bad;
  if (!allowdel) {
    for (size_t k = 1; k < count.size(); ++k)
      if (count[k] == 0) bad.push_back(static_cast<int>(k));
  }
  if (!allowdup) {
    for (int x : genes)
      if (count[std::abs(x)] > 1) bad.push_back(std::abs(x));
  }
  // A gene present three times was pushed three times; sorting by name puts equal numbers side by
  // side, which std::unique needs to leave one message per gene.
  std::sort(bad.begin(), bad.end(), [&nmap](int a, int b) { return nmap[a] < nmap[b]; });
  bad.erase(std::unique(bad.begin(), bad.end()), bad.end());
  for (int k : bad) {
    if (count[k] == 0)
      err << idx << name << ": missing gene " << nmap[k] << std::endl;
    else
      err << idx << name << ": " << count[k] << " gene " << nmap[k] << std::endl;
  }
  // Clears just the entries this gene order touched, so the counter is ready for the next one
  // without a pass over the whole table.
  for (int x : genes) count[static_cast<size_t>(std::abs(x))] = 0;
  return !bad.empty();
}

}  // namespace

void strip(std::string& s) {
  size_t b = 0;
  while (b < s.size() && is_space(s[b])) ++b;
  size_t e = s.size();
  while (e > b && is_space(s[e - 1])) --e;
  s.erase(e);
  s.erase(0, b);
}

void read_gene_orders(const std::string& fname, std::vector<gene_order>& genomes, std::vector<std::string>& names,
                      int circular, std::vector<std::string>& nmap, bool allowdel, bool allowdup, int normto) {
  std::error_code ec;
  std::ifstream in;
  if (!std::filesystem::is_directory(fname, ec)) in.open(fname);
  // fixed output text: the function it names belongs to an earlier version
  if (!in.is_open()) raise_failure("read_genomes: could not read: " + fname);
  read_gene_orders(in, fname, genomes, names, circular, nmap, allowdel, allowdup, normto, std::cerr);
}

void read_gene_orders(std::istream& in, const std::string& source, std::vector<gene_order>& genomes,
                      std::vector<std::string>& names, int circular, std::vector<std::string>& nmap, bool allowdel,
                      bool allowdup, int normto, std::ostream& err) {
  line_source lines(in, source);
  read_gene_orders(lines, genomes, names, circular, nmap, allowdel, allowdup, normto, err);
}

void read_gene_orders(line_source& lines, std::vector<gene_order>& genomes, std::vector<std::string>& names,
                      int circular, std::vector<std::string>& nmap, bool allowdel, bool allowdup, int normto,
                      std::ostream& err) {
  const std::string& source = lines.name();
  gene_table table;
  std::vector<std::vector<int>> orders;
  const size_t first = names.size();
  std::string_view line;
  try {
    // the line source drops a UTF-8 byte-order mark at the start
    while (lines.next(line)) {
      line = stripped(line);
      // a line too long to hold is read only when it is ignored whole
      if (lines.cut() && (line.empty() || (line[0] != '#' && line[0] != '(' && line[0] != ']'))) lines.fail_too_long();
      // no text holds a NUL: refused wherever it is, as in the first bytes of a file
      if (line.find('\0') != std::string_view::npos) lines.fail("a NUL byte: this is a binary file, not text");
      if (line.empty()) continue;
      switch (line[0]) {
        case '#':
        case '(':
        case ']':
          break;
        case '>':
          // the outputs separate their fields by tabs: a name must not hold one
          if (stripped(line.substr(1)).find('\t') != std::string_view::npos)
            lines.fail("a tab in the name of a gene order, where the outputs separate fields by tabs; write a blank "
                       "instead");
          names.emplace_back(line.substr(1));
          orders.emplace_back();
          break;
        default:
          if (orders.empty()) raise_failure("error: missing header");
          read_gene_line(line, table, orders.back());
      }
    }
  } catch (const annotation_error& e) {
    raise_failure(std::string("error: ") + e.what());
  }

  nmap = std::move(table.names());
  genomes.reserve(genomes.size() + orders.size());
  std::vector<unsigned> count(nmap.size(), 0);
  bool error = false;
  for (size_t i = 0; i < orders.size(); ++i) {
    genomes.emplace_back(orders[i], circular, &nmap, normto);
    if (!allowdup || !allowdel)
      error |= check_content(i, names[first + i], orders[i], nmap, allowdel, allowdup, count, err);
  }
  if (error) {
    failure_message m;
    m.out() << "errors occured while reading " << source << " -> exiting\n";
    m.raise();
  }
  for (size_t i = first; i < names.size(); ++i) strip(names[i]);
}
