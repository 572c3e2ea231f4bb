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

}  // namespace

std::string summarised_report(const std::string& report) {
  std::vector<std::string_view> lines;
  for (std::size_t b = 0; b < report.size();) {
    std::size_t e = report.find('\n', b);
    if (e == std::string::npos) e = report.size();
    lines.push_back(std::string_view(report).substr(b, e - b));
    b = e + 1;
  }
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
