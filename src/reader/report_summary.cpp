#include "reader/report_summary.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The kind of one change of a record's line: the text before its first ": " (as in "later
// copies dropped: trnK at 9", "left out: no gene"), or a fixed name for the changes whose text
// names genes and places throughout.
std::string kind_of(std::string_view change) {
  struct phrase {
    std::string_view in, kind;
  };
  static constexpr phrase phrases[] = {
      {" from its anticodon", "tRNA named from its anticodon"},
      {" from its codon", "tRNA named from its codon"},
      {": the other is ", "tRNA named as the other of its pair"},
      {"unresolved ", "unresolved tRNA kept"},
      {"trans-spliced ", "gene with parts on both strands"},
      {" pieces of ", "gene in pieces read as one"},
      {"another record of the name ", "renamed, as an earlier record has its name"},
      {"another gene order of this name", "renamed, as an earlier file has its name"},
  };
  for (const phrase& p : phrases)
    if (change.find(p.in) != std::string_view::npos) return std::string(p.kind);
  const std::size_t colon = change.find(": ");
  return std::string(colon == std::string_view::npos ? change : change.substr(0, colon));
}

bool is_record_line(std::string_view line) {
  return !line.starts_with("note: ") && !line.starts_with("read ") && !line.starts_with("warning: ") &&
         line.find(": ") != std::string_view::npos;
}

// "read N record(s) (FORMAT): G gene order(s), L left out": the numbers and the format.
struct read_line {
  unsigned long records = 0, orders = 0, left_out = 0;
  std::string format;
};

// Takes the number at the start of `s` into `n`; false when there is none.
bool take_number(std::string_view& s, unsigned long& n) {
  std::size_t k = 0;
  for (n = 0; k < s.size() && s[k] >= '0' && s[k] <= '9' && k < 18; ++k)
    n = n * 10 + static_cast<unsigned long>(s[k] - '0');
  s.remove_prefix(k);
  return k > 0;
}

// Takes `word` at the start of `s`, then an 's' if there is one; false without `word`.
bool take_word(std::string_view& s, std::string_view word, bool plural = false) {
  if (!s.starts_with(word)) return false;
  s.remove_prefix(word.size());
  if (plural && s.starts_with("s")) s.remove_prefix(1);
  return true;
}

bool parse_read_line(std::string_view line, read_line& r) {
  std::string_view s = line;
  if (!take_word(s, "read ") || !take_number(s, r.records) || !take_word(s, " record", true) || !take_word(s, " ("))
    return false;
  const std::size_t close = s.find("): ");
  if (close == std::string_view::npos) return false;
  r.format = std::string(s.substr(0, close));
  s.remove_prefix(close + 3);
  return take_number(s, r.orders) && take_word(s, " gene order", true) && take_word(s, ", ") &&
         take_number(s, r.left_out) && s == " left out";
}

// "note: A of B records declare TOPOLOGY; ...": A and the text after "records declare ".
bool parse_topology_note(std::string_view line, unsigned long& declared, std::string& rest) {
  std::string_view s = line;
  unsigned long records = 0;
  if (!take_word(s, "note: ") || !take_number(s, declared) || !take_word(s, " of ") || !take_number(s, records) ||
      !take_word(s, " records declare "))
    return false;
  rest = std::string(s);
  return true;
}

std::string plural(unsigned long n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The lines of `report`, without their newlines (none after a last newline).
std::vector<std::string_view> lines_of(const std::string& report) {
  std::vector<std::string_view> lines;
  for (std::size_t b = 0; b < report.size();) {
    std::size_t e = report.find('\n', b);
    if (e == std::string::npos) e = report.size();
    lines.push_back(std::string_view(report).substr(b, e - b));
    b = e + 1;
  }
  return lines;
}

// The report of many files with their "read" lines and topology notes as one line each per
// format and per note, where the last "read" line stood.
std::string summarised_files(const std::string& report) {
  const std::vector<std::string_view> lines = lines_of(report);
  std::vector<std::pair<read_line, unsigned long>> formats;  // totals and files, in order met
  std::vector<std::pair<std::string, unsigned long>> notes;  // a topology note's text, its records
  std::size_t files = 0, last = 0;
  unsigned long all_records = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    read_line r;
    if (!parse_read_line(lines[i], r)) continue;
    ++files;
    all_records += r.records;
    last = i;
  }
  if (files <= most_records_listed) return report;
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + 1 == lines.size() && lines[i].empty()) break;  // after the last newline
    read_line r;
    unsigned long declared = 0;
    std::string rest;
    if (parse_read_line(lines[i], r)) {
      auto it = std::find_if(formats.begin(), formats.end(), [&](const auto& f) { return f.first.format == r.format; });
      if (it == formats.end()) {
        formats.push_back({r, 1});
      } else {
        it->first.records += r.records;
        it->first.orders += r.orders;
        it->first.left_out += r.left_out;
        ++it->second;
      }
    } else if (parse_topology_note(lines[i], declared, rest)) {
      auto it = std::find_if(notes.begin(), notes.end(), [&](const auto& n) { return n.first == rest; });
      if (it == notes.end()) {
        notes.push_back({rest, declared});
      } else {
        it->second += declared;
      }
    } else {
      out.append(lines[i]).push_back('\n');
    }
    if (i != last) continue;
    for (const auto& [text, n] : notes)
      out += "note: " + std::to_string(n) + " of " + std::to_string(all_records) + " records declare " + text + "\n";
    for (const auto& [f, in_files] : formats)
      out += "read " + plural(f.records, "record") + " (" + f.format + ") from " + plural(in_files, "file") + ": " +
             plural(f.orders, "gene order") + ", " + std::to_string(f.left_out) + " left out\n";
  }
  return out;
}

// The record lines of the report as one line per kind of change (see summarised_report).
std::string summarised_records(const std::string& report) {
  const std::vector<std::string_view> lines = lines_of(report);
  const std::size_t records = static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), is_record_line));
  if (records <= most_records_listed) return report;
  std::map<std::string, std::size_t> count;  // records of each kind
  std::vector<std::string> order;            // kinds in order of first appearance
  for (const std::string_view line : lines) {
    if (!is_record_line(line)) continue;
    // "NAME: change; change", or "FILE: NAME: another gene order of this name ..."
    std::string_view rest = line.substr(line.find(": ") + 2);
    std::vector<std::string> kinds;
    for (std::size_t b = 0; b <= rest.size();) {
      std::size_t e = rest.find("; ", b);
      if (e == std::string_view::npos) e = rest.size();
      std::string kind = kind_of(rest.substr(b, e - b));
      if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(std::move(kind));
      b = e + 2;
    }
    for (std::string& kind : kinds)
      if (count[kind]++ == 0) order.push_back(std::move(kind));
  }
  std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) { return count[a] > count[b]; });
  std::string summary = std::to_string(records) + " records were read with changes or left out (--show-records lists them):\n";
  for (const std::string& kind : order)
    summary += "  " + kind + ": " + std::to_string(count[kind]) + (count[kind] == 1 ? " record\n" : " records\n");
  std::string out;
  bool written = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + 1 == lines.size() && lines[i].empty()) break;  // after the last newline
    if (!is_record_line(lines[i])) {
      out.append(lines[i]).push_back('\n');
    } else if (!written) {
      out += summary;
      written = true;
    }
  }
  return out;
}

}  // namespace

std::string summarised_report(const std::string& report) { return summarised_records(summarised_files(report)); }
