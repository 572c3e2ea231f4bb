#include "reader/input_format.h"

#include <fcntl.h>

#include <algorithm>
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
#include "reader/line_source.h"
#include "reader/report_summary.h"
#include "support/failure.h"

namespace {

// An empty column is refused, so a line with blank coordinate columns is not taken for GFF or BED.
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
  // Starts at 1 because slot 0 is a placeholder; multiplying by the strand could not mark a
  // direction on 0.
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
  bool feature_header = false;  // the first line is `>Feature ...` (or `>Features ...`)
  size_t pos = 0;
  int lines = 0;
  while (pos < head.size() && lines < 200) {
    // a lone CR ends a line too (CRLF gives an empty line between, which is skipped)
    size_t end = head.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(pos, end - pos);
    pos = end + 1;
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    ++lines;
    if (lines == 1 && line.starts_with("ID   ") && line.find(';') != std::string_view::npos) return input_format::embl;
    if (feature_header) return is_feature_location(line) ? input_format::tbl : input_format::orders;
    if (lines == 1 && (line.starts_with(">Feature ") || line.starts_with(">Feature\t") ||
                       line.starts_with(">Features ") || line.starts_with(">Features\t"))) {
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
  line_source lines(in, source, {.cr_ends_lines = true});
  read_annotations(lines, format, circular, genomes, names, nmap, report);
}

void read_annotations(line_source& lines, input_format format, int circular, std::vector<gene_order>& genomes,
                      std::vector<std::string>& names, std::vector<std::string>& nmap, std::ostream& report) {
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
    // the outputs separate their fields by tabs: none in a lineage either
    std::replace(record.lineage.begin(), record.lineage.end(), '\t', ' ');
    names.push_back(record.lineage.empty() ? name : name + ", " + record.lineage);
  };
  switch (format) {
    case input_format::gff: read_gff(lines, take); break;
    case input_format::bed: read_bed(lines, take); break;
    case input_format::embl: read_embl(lines, take); break;
    case input_format::tbl: read_feature_table(lines, take); break;
    default: read_genbank(lines, take); break;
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

namespace {

// What to give instead of an input that is no gene orders nor annotation.
constexpr std::string_view what_to_give =
    "give the gene orders or an annotation (GenBank, EMBL, GFF3, BED, feature table)";

bool sequence_letters(std::string_view line) {
  for (char c : line)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*' || c == '-' || c == '.')) return false;
  return true;
}

// Whether `head` starts as a FASTA file of sequences: a `>` line, then lines of sequence
// letters only (no blanks, digits or other signs, which gene lines have), one at least 30 long.
bool fasta_head(std::string_view head) {
  bool named = false, long_line = false;
  size_t pos = 0;
  for (int lines = 0; pos < head.size() && lines < 200;) {
    size_t end = head.find('\n', pos);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    ++lines;
    if (line[0] == '>') {
      named = true;
      continue;
    }
    if (!named || !sequence_letters(line)) return false;
    long_line |= line.size() >= 30;
  }
  return named && long_line;
}

// What `head` (the first bytes of an input, decompressed) shows the input to be when it is
// something the readers cannot read: "" for text of gene orders or annotations.
std::string foreign_input(std::string_view head) {
  if (head.starts_with("BZh")) return "this is a bzip2-compressed file; decompress it (gzip-compressed files are read)";
  if (head.starts_with("\xFD" "7zXZ")) return "this is an xz-compressed file; decompress it (gzip-compressed files are read)";
  if (head.starts_with("\x28\xB5\x2F\xFD")) return "this is a zstd-compressed file; decompress it (gzip-compressed files are read)";
  if (head.starts_with("PK\x03\x04")) return "this is a zip archive; unpack it";
  if (head.find('\0') != std::string_view::npos) return "this is a binary file, not text";
  if (fasta_head(head.starts_with("\xEF\xBB\xBF") ? head.substr(3) : head)) return "this is a FASTA file of sequences";
  return "";
}

// Reads one input (a file, or standard input for "-") as read_input does; the report of an
// annotation input is appended to `report`.
void read_one_input(const std::string& fname, input_format format, int circular, std::vector<gene_order>& genomes,
                    std::vector<std::string>& names, std::vector<std::string>& nmap, std::string& report) {
  const bool standard_input = fname == "-";
  const std::string name = standard_input ? std::string("standard input") : fname;
  int fd = 0;
  if (!standard_input) {
    std::error_code ec;
    if (std::filesystem::is_directory(fname, ec))
      raise_failure("error: " + fname + ": this is a directory; " + std::string(what_to_give));
    fd = ::open(fname.c_str(), O_RDONLY | O_CLOEXEC);
    // fixed output text: the gene-order reader's message of a file that cannot be read
    if (fd < 0) raise_failure("read_genomes: could not read: " + fname);
  }
  std::unique_ptr<byte_source> bytes = descriptor_bytes(fd, !standard_input);
  // the start is read once, to know the content, and given again to the reader
  std::string head;
  try {
    std::string magic = read_head(*bytes, 2);
    const bool compressed = gzip_magic(magic);
    bytes = prefixed_bytes(std::move(magic), std::move(bytes));
    if (compressed) bytes = gunzipped_bytes(std::move(bytes));
    head = read_head(*bytes, 65536);
  } catch (const read_failure& e) {
    raise_failure("error: " + name + ", line 1: the input could not be read: " + e.what());
  } catch (const std::bad_alloc&) {
    raise_failure("error: " + name + ", line 1: out of memory while reading");
  }
  if (format == input_format::detect) {
    const std::string what = foreign_input(head);
    if (!what.empty()) raise_failure("error: " + name + ": " + what + "; " + std::string(what_to_give));
    std::string_view evidence = head;
    if (head.size() == 65536) {  // a cut last line is no evidence
      const size_t last_end = evidence.find_last_of("\r\n");
      evidence = evidence.substr(0, last_end == std::string_view::npos ? 0 : last_end + 1);
    }
    format = detect_input_format(evidence);
  }
  bytes = prefixed_bytes(std::move(head), std::move(bytes));
  const bool orders = format == input_format::orders;
  line_source lines(std::move(bytes), name);
  try {
    if (orders) {
      read_gene_orders(lines, genomes, names, circular, nmap, true, false, 1, std::cerr);
    } else {
      // the report is kept until the whole input has been read: an unreadable input gives one message
      std::ostringstream text;
      read_annotations(lines, format, circular, genomes, names, nmap, text);
      report += text.str();
    }
  } catch (const annotation_error& e) {
    raise_failure(std::string("error: ") + e.what());
  } catch (const std::bad_alloc&) {
    raise_failure("error: " + name + ", line " + std::to_string(lines.number() + 1) + ": out of memory while reading");
  }
}

}  // namespace

void read_input(const std::string& fname, input_format format, int circular, std::vector<gene_order>& genomes,
                std::vector<std::string>& names, std::vector<std::string>& nmap, bool every_record) {
  std::string report;
  read_one_input(fname, format, circular, genomes, names, nmap, report);
  std::cerr << (every_record ? report : summarised_report(report)) << std::flush;
}

void read_inputs(const std::vector<std::string>& files, input_format format, int circular,
                 std::vector<gene_order>& genomes, std::vector<std::string>& names, std::vector<std::string>& nmap, bool every_record) {
  if (files.size() == 1) {
    read_input(files.front(), format, circular, genomes, names, nmap, every_record);
    return;
  }
  std::string report;
  gene_numbers numbers;  // one name table for every file, genes numbered by first occurrence
  std::vector<std::vector<int>> orders;
  std::unordered_set<std::string> used;              // short names of the earlier files
  std::unordered_map<std::string, int> next_suffix;  // a repeated name: the last number added
  for (const std::string& file : files) {
    std::vector<gene_order> file_genomes;
    std::vector<std::string> file_names, file_nmap;
    read_one_input(file, format, circular, file_genomes, file_names, file_nmap, report);
    // a name that an earlier file has gets _2, _3, ...; names repeated within a file stay as
    // the file's reader left them
    std::unordered_set<std::string> own;
    for (const std::string& n : file_names) own.insert(short_name(n));
    std::vector<std::string> taken;
    for (std::string& n : file_names) {
      const std::string base(short_name(n));
      if (!used.contains(base)) {
        taken.push_back(base);
        continue;
      }
      int& k = next_suffix[base];
      if (k == 0) k = 1;
      std::string renamed;
      do {
        renamed = base + "_" + std::to_string(++k);
      } while (used.contains(renamed) || own.contains(renamed));
      own.insert(renamed);
      taken.push_back(renamed);
      report += (file == "-" ? std::string("standard input") : file) + ": " + base +
                ": another gene order of this name in an earlier file, named " + renamed + "\n";
      n = renamed + n.substr(base.size());
    }
    used.insert(taken.begin(), taken.end());
    for (const gene_order& g : file_genomes) {
      std::vector<int> order;
      order.reserve(g.size());
      for (unsigned i = 0; i < g.size(); ++i) {
        const int x = g[i];
        order.push_back((x < 0 ? -1 : 1) * numbers.of(file_nmap[static_cast<size_t>(std::abs(x))]));
      }
      orders.push_back(std::move(order));
    }
    names.insert(names.end(), std::make_move_iterator(file_names.begin()), std::make_move_iterator(file_names.end()));
  }
  nmap = std::move(numbers.names());
  genomes.reserve(genomes.size() + orders.size());
  for (const std::vector<int>& order : orders) genomes.emplace_back(order, circular, &nmap, 1);
  std::cerr << (every_record ? report : summarised_report(report)) << std::flush;
}
