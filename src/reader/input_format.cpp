#include "reader/input_format.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "reader/annotation.h"
#include "reader/annotation_genes.h"
#include "reader/embl_reader.h"
#include "reader/feature_table_reader.h"
#include "reader/gene_order_reader.h"
#include "reader/genbank_reader.h"
#include "reader/gff_reader.h"
#include "support/failure.h"

namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The columns of a tab-separated line.
std::vector<std::string_view> columns(std::string_view line) {
  std::vector<std::string_view> cols;
  size_t pos = 0;
  while (true) {
    const size_t tab = line.find('\t', pos);
    cols.push_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
    if (tab == std::string_view::npos) return cols;
    pos = tab + 1;
  }
}

// Gene numbering by first occurrence over all records.
class gene_numbers {
 public:
  int of(const std::string& name) {
    auto it = _index.find(name);
    if (it != _index.end()) return it->second;
    _names.push_back(name);
    const int k = static_cast<int>(_names.size()) - 1;
    _index.emplace(name, k);
    return k;
  }
  std::vector<std::string>& names() { return _names; }

 private:
  std::vector<std::string> _names{"INVALID_GENE_0"};
  std::unordered_map<std::string, int> _index;
};

// A feature table's location line: `start<TAB>stop<TAB>key`, positions of digits after a
// partial mark, or its `[offset=N]` line.
bool is_feature_location(std::string_view line) {
  if (line.starts_with("[offset=")) return true;
  const std::vector<std::string_view> cols = columns(line);
  auto position = [](std::string_view s) {
    if (!s.empty() && (s[0] == '<' || s[0] == '>')) s.remove_prefix(1);
    if (!s.empty() && s.back() == '^') s.remove_suffix(1);
    return all_digits(s);
  };
  return cols.size() >= 3 && position(cols[0]) && position(cols[1]) && !cols[2].empty();
}

}  // namespace

input_format input_format_of(std::string_view word, bool& ok) {
  ok = true;
  if (word == "orders") return input_format::orders;
  if (word == "genbank") return input_format::genbank;
  if (word == "gff") return input_format::gff;
  if (word == "bed") return input_format::bed;
  if (word == "embl") return input_format::embl;
  if (word == "tbl") return input_format::tbl;
  ok = false;
  return input_format::detect;
}

std::string_view input_format_name(input_format format) {
  switch (format) {
    case input_format::orders: return "orders";
    case input_format::genbank: return "genbank";
    case input_format::gff: return "gff";
    case input_format::bed: return "bed";
    case input_format::embl: return "embl";
    case input_format::tbl: return "tbl";
    case input_format::detect: break;
  }
  return "detect";
}

input_format detect_input_format(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  // the first line that is a GenBank LOCUS, a GFF3 directive or a gene-order name decides
  input_format by_content = input_format::detect;
  bool feature_header = false;  // the first line is `>Feature ...`
  size_t pos = 0;
  int lines = 0;
  while (pos < head.size() && lines < 200) {
    size_t end = head.find('\n', pos);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    ++lines;
    if (lines == 1 && line.starts_with("ID   ") && line.find(';') != std::string_view::npos) return input_format::embl;
    if (feature_header) return is_feature_location(line) ? input_format::tbl : input_format::orders;
    if (lines == 1 && (line.starts_with(">Feature ") || line.starts_with(">Feature\t"))) {
      feature_header = true;
      continue;
    }
    if (line.starts_with("LOCUS ")) return input_format::genbank;
    if (line.starts_with("##gff-version") || line.starts_with("##sequence-region")) return input_format::gff;
    if (line[0] == '>') return input_format::orders;
    if (line[0] == '#' || by_content != input_format::detect) continue;
    // otherwise the first line of content: GFF or BED columns, or else the gene-order format
    const std::vector<std::string_view> cols = columns(line);
    if (cols.size() >= 8 && all_digits(cols[3]) && all_digits(cols[4]))
      by_content = input_format::gff;
    else if (cols.size() >= 4 && all_digits(cols[1]) && all_digits(cols[2]))
      by_content = input_format::bed;
    else
      by_content = input_format::orders;
  }
  if (feature_header) return input_format::orders;
  return by_content == input_format::detect ? input_format::orders : by_content;
}

void read_annotations(std::istream& in, const std::string& source, input_format format, int circular,
                      std::vector<gene_order>& genomes, std::vector<std::string>& names, std::vector<std::string>& nmap,
                      std::ostream& report) {
  gene_numbers numbers;
  std::vector<std::vector<int>> orders;
  std::unordered_set<std::string> used;              // short names (before the first comma) given so far
  std::unordered_map<std::string, int> next_suffix;  // a repeated name: the last number added
  size_t records = 0, left_out = 0, other_topology = 0;
  const auto run_shape = circular != 0 ? annotation_record::topology::circular : annotation_record::topology::linear;
  auto take = [&](annotation_record&& record) {
    ++records;
    if (record.shape != annotation_record::topology::unknown && record.shape != run_shape) ++other_topology;
    record_genes genes = genes_of_record(record, circular != 0);
    std::string name = record.name;
    if (!used.insert(name).second) {
      int& k = next_suffix[record.name];
      if (k == 0) k = 1;  // the first record keeps the name, the second is _2
      do {
        name = record.name;
        name.push_back('_');
        name.append(std::to_string(++k));
      } while (!used.insert(name).second);
      genes.changes.push_back("another record of the name " + record.name + ", named " + name);
    }
    if (genes.names.empty()) {
      ++left_out;
      report << name << ": left out: no gene";
      if (!record.features.empty()) report << " among its " << record.features.size() << " features";
      report << '\n';
      return;
    }
    if (!genes.changes.empty()) {
      report << name << ": ";
      for (size_t i = 0; i < genes.changes.size(); ++i) report << (i == 0 ? "" : "; ") << genes.changes[i];
      report << '\n';
    }
    std::vector<int> order;
    order.reserve(genes.names.size());
    for (size_t i = 0; i < genes.names.size(); ++i) order.push_back(genes.strands[i] * numbers.of(genes.names[i]));
    orders.push_back(std::move(order));
    names.push_back(record.lineage.empty() ? name : name + ", " + record.lineage);
  };
  switch (format) {
    case input_format::gff: read_gff(in, source, take); break;
    case input_format::bed: read_bed(in, source, take); break;
    case input_format::embl: read_embl(in, source, take); break;
    case input_format::tbl: read_feature_table(in, source, take); break;
    default: read_genbank(in, source, take); break;
  }
  if (other_topology > 0)
    report << "note: " << other_topology << " of " << records << " records declare "
           << (circular != 0 ? "a linear" : "a circular") << " topology; all gene orders are read as "
           << (circular != 0 ? "circular (-l reads them as linear)" : "linear") << '\n';
  report << "read " << records << " record" << (records == 1 ? "" : "s") << " (" << input_format_name(format)
         << "): " << orders.size() << " gene order" << (orders.size() == 1 ? "" : "s") << ", " << left_out
         << " left out\n";
  nmap = std::move(numbers.names());
  genomes.reserve(genomes.size() + orders.size());
  for (const std::vector<int>& order : orders) genomes.emplace_back(order, circular, &nmap, 1);
}

void read_input(const std::string& fname, input_format format, int circular, std::vector<gene_order>& genomes,
                std::vector<std::string>& names, std::vector<std::string>& nmap) {
  std::error_code ec;
  std::ifstream in;
  if (format != input_format::orders && !std::filesystem::is_directory(fname, ec)) in.open(fname, std::ios::binary);
  // only a regular file can be read twice; anything else is detected as the gene-order format,
  // read as it always was
  if (format == input_format::detect && in.is_open() && !std::filesystem::is_regular_file(fname, ec)) in.close();
  if (format == input_format::detect && in.is_open()) {
    std::string head(65536, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    if (head.size() == 65536) head.erase(head.rfind('\n') + 1);  // a cut last line is no evidence
    format = detect_input_format(head);
    in.clear();
    in.seekg(0);
  }
  // the gene-order format, or a file that cannot be opened: the gene-order reader and its messages
  if (format == input_format::detect || format == input_format::orders || !in.is_open()) {
    in.close();
    read_gene_orders(fname, genomes, names, circular, nmap, true, false, 1);
    return;
  }
  // the report is written once the whole input has been read: an unreadable input gives one message
  std::ostringstream report;
  try {
    read_annotations(in, fname, format, circular, genomes, names, nmap, report);
    std::cerr << report.str() << std::flush;
  } catch (const annotation_error& e) {
    raise_failure(std::string("error: ") + e.what());
  }
}
