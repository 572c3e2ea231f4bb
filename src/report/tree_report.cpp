// The report page: a static head (title, legend, and for a browser without scripts the summary
// and the events table) and the data as one JSON text that the page's script draws from. The
// data is compact: every distinct gene order once, nodes as parallel arrays, only the branches
// with events listed.
#include "report/tree_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "picture/svg.h"
#include "report/report_page.h"

namespace {

// Rows of the events table written for a browser without scripts; the events file has them all.
constexpr std::size_t kStaticEventRows = 2000;
// Caps two lists of the static page: the branches with the most events and, with several trees,
// the events found on most trees.
constexpr std::size_t kTopBranches = 15;

// `s` as a JSON string; '<' is written as \u003c so that no text of the data ends the script.
void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == '<' || c == 0x7f) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
}

// A number as JSON: the shortest text that reads back as the same value; an infinite value as
// 1e999, which JSON.parse reads as Infinity; null for NaN.
void append_json_number(std::string& out, double x) {
  if (std::isnan(x)) {
    out += "null";
    return;
  }
  // JSON has no word for infinity, and to_chars would write "inf", which JSON.parse rejects, so
  // this test must come before the conversion.
  if (std::isinf(x)) {
    out += x > 0 ? "1e999" : "-1e999";
    return;
  }
  char num[64];
  const auto res = std::to_chars(num, num + sizeof num, x);
  out.append(num, res.ptr);
}

// Stays a float up to to_chars, which then writes the shortest text for a float: 0.1f gives 0.1,
// where the same value widened to double would give 0.10000000149011612. An infinite weight
// becomes null here, unlike in append_json_number.
void append_json_weight(std::string& out, float x) {
  if (!std::isfinite(x)) {
    out += "null";
    return;
  }
  char num[64];
  const auto res = std::to_chars(num, num + sizeof num, x);
  out.append(num, res.ptr);
}

void append_ints(std::string& out, const std::vector<int>& v) {
  out += '[';
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (k > 0) out += ',';
    out += std::to_string(v[k]);
  }
  out += ']';
}

// Distinct gene orders, numbered in order of first use.
class order_table {
 public:
  // The size is taken before the insertion, so a new order gets the next free number (0, 1, 2,
  // ...), and an order already present keeps the number it has.
  std::size_t intern(const std::vector<int>& g) { return _index.try_emplace(g, _index.size()).first->second; }
  // The map is sorted by content, so this puts each order back at its number. Numbers run from 0
  // without gaps, so no slot stays null. The pointers lead to the map's own keys and hold only
  // while the table lives.
  std::vector<const std::vector<int>*> in_order() const {
    std::vector<const std::vector<int>*> out(_index.size());
    for (const auto& [g, k] : _index) out[k] = &g;
    return out;
  }

 private:
  std::map<std::vector<int>, std::size_t> _index;
};

std::string html(std::string_view s) { return svg_escaped(s); }

// Three significant digits: 0.98765 gives 0.988, and 1 gives 1.
std::string share_text(double x) {
  char num[32];
  std::snprintf(num, sizeof num, "%.3g", x);
  return num;
}

std::string weight_text(float w) {
  char num[32];
  const auto res = std::to_chars(num, num + sizeof num, w);
  return std::string(num, res.ptr);
}

// The length of d.parent sets the number of nodes. The other node arrays may be shorter: a missing
// name is written as an empty string, a missing length or support as null, so the arrays of the
// page stay parallel.
std::string data_json(const report_data& d) {
  const std::size_t n = d.parent.size();
  std::string out;
  out.reserve(64 * n + 4096);
  out += "{\"title\":";
  append_json_string(out, d.title);
  out += ",\"facts\":[";
  for (std::size_t k = 0; k < d.facts.size(); ++k) {
    if (k > 0) out += ',';
    append_json_string(out, d.facts[k]);
  }
  out += "],\"trees\":" + std::to_string(d.trees);

  out += ",\"genes\":[";
  for (std::size_t k = 0; k < d.gene_names.size(); ++k) {
    if (k > 0) out += ',';
    append_json_string(out, d.gene_names[k]);
  }
  out += "],\"kinds\":[";
  // Parallel to "genes": entry k is the integer value of gene k's kind. kindFill and kindLabel
  // below follow the order of the array `kinds`, so using this number as an index into them relies
  // on the enumerators having the values 0 to 3 in that same order.
  for (std::size_t k = 0; k < d.gene_names.size(); ++k) {
    if (k > 0) out += ',';
    out += std::to_string(static_cast<int>(kind_of_gene(d.gene_names[k])));
  }
  out += "],\"kindFill\":[";
  const gene_kind kinds[] = {gene_kind::protein, gene_kind::rrna, gene_kind::trna, gene_kind::other};
  for (std::size_t k = 0; k < 4; ++k) {
    if (k > 0) out += ',';
    append_json_string(out, gene_kind_fill(kinds[k]));
  }
  out += "],\"kindLabel\":[";
  for (std::size_t k = 0; k < 4; ++k) {
    if (k > 0) out += ',';
    append_json_string(out, gene_kind_label(kinds[k]));
  }
  out += ']';

  out += ",\"parent\":";
  append_ints(out, d.parent);
  out += ",\"names\":[";
  for (std::size_t v = 0; v < n; ++v) {
    if (v > 0) out += ',';
    append_json_string(out, v < d.names.size() ? d.names[v] : std::string());
  }
  out += "],\"length\":[";
  for (std::size_t v = 0; v < n; ++v) {
    if (v > 0) out += ',';
    append_json_number(out, v < d.length.size() ? d.length[v] : NAN);
  }
  out += "],\"support\":[";
  for (std::size_t v = 0; v < n; ++v) {
    if (v > 0) out += ',';
    append_json_number(out, v < d.support.size() ? d.support[v] : NAN);
  }
  out += ']';

  // event types by number, in order of first use
  std::vector<std::string> types;
  // Returns the place of `t` in `types`, appending it when new: the first type met gets 0, the
  // next different one 1. Events and steps share this numbering. The search is linear, so its cost
  // grows with the number of distinct types.
  const auto type_number = [&types](const std::string& t) {
    const auto it = std::find(types.begin(), types.end(), t);
    if (it != types.end()) return static_cast<std::size_t>(it - types.begin());
    types.push_back(t);
    return types.size() - 1;
  };
  // Nodes and steps draw on one table, which is complete only after both walks. Nodes go first, so
  // their orders take the lowest numbers.
  order_table orders;
  std::string node_order = ",\"order\":[";
  for (std::size_t v = 0; v < n; ++v) {
    if (v > 0) node_order += ',';
    node_order += std::to_string(v < d.orders.size() ? orders.intern(d.orders[v]) : 0);
  }
  node_order += ']';
  std::string branches = ",\"branches\":[";
  bool first = true;
  // A branch goes by the number of its child node. Node 0 is passed over, so entry 0 of d.branches
  // is not read.
  for (std::size_t v = 1; v < n && v < d.branches.size(); ++v) {
    const report_branch& b = d.branches[v];
    if (b.events.empty() && b.steps.empty()) continue;
    if (!first) branches += ',';
    first = false;
    // An entry is [node, events, steps], with an event as [type, genes, weight, support, trees]
    // and a step as [type, genes, order after it]. The fields have no names, so their order is the
    // contract with whatever reads the data.
    branches += '[' + std::to_string(v) + ",[";
    for (std::size_t k = 0; k < b.events.size(); ++k) {
      const report_event& e = b.events[k];
      if (k > 0) branches += ',';
      branches += '[' + std::to_string(type_number(e.type)) + ',';
      append_json_string(branches, e.genes);
      branches += ',';
      append_json_weight(branches, e.weight);
      branches += ',';
      append_json_number(branches, e.support);
      branches += ',';
      // A negative value means that the event has no share of trees; it goes out as null by way of
      // NaN.
      append_json_number(branches, e.trees >= 0 ? e.trees : NAN);
      branches += ']';
    }
    branches += "],[";
    for (std::size_t k = 0; k < b.steps.size(); ++k) {
      const report_step& s = b.steps[k];
      if (k > 0) branches += ',';
      branches += '[' + std::to_string(type_number(s.type)) + ',';
      append_ints(branches, s.genes);
      // An order that a node or an earlier step already has costs only its number here.
      branches += ',' + std::to_string(orders.intern(s.after)) + ']';
    }
    branches += "]]";
  }
  branches += ']';
  out += node_order;
  out += branches;
  out += ",\"types\":[";
  for (std::size_t k = 0; k < types.size(); ++k) {
    if (k > 0) out += ',';
    append_json_string(out, types[k]);
  }
  out += "],\"orders\":[";
  // These point into `orders`, which must not be gone before the loop below has written them.
  const std::vector<const std::vector<int>*> all = orders.in_order();
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (k > 0) out += ',';
    append_ints(out, *all[k]);
  }
  out += "]}";
  return out;
}

// The summary and the events table, for a browser that runs no script.
std::string static_content(const report_data& d) {
  const std::size_t n = d.parent.size();
  // Sorted by type name, so the table of counts is alphabetical, unlike the numbering by first use
  // in the JSON data.
  std::map<std::string, std::size_t> by_type;
  std::vector<std::pair<std::size_t, std::size_t>> busiest;  // (events, node)
  std::size_t events = 0;
  for (std::size_t v = 1; v < n && v < d.branches.size(); ++v) {
    const std::vector<report_event>& ev = d.branches[v].events;
    for (const report_event& e : ev) ++by_type[e.type];
    events += ev.size();
    if (!ev.empty()) busiest.emplace_back(ev.size(), v);
  }
  // Filled by rising node number, and the stable sort keeps that order among equals: nodes 2, 4
  // and 7 with 3, 5 and 3 events come out as 4, 2, 7.
  std::stable_sort(busiest.begin(), busiest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Joins the parent's name and the node's own, then escapes the result once. A negative parent
  // leaves the left side empty. Names are indexed directly, so d.names needs an entry for each
  // node that is passed and for its parent.
  const auto branch_name = [&d](std::size_t v) {
    const int p = d.parent[v];
    return html((p >= 0 ? d.names[static_cast<std::size_t>(p)] : std::string()) + " \xE2\x86\x92 " + d.names[v]);
  };

  std::string out = "<noscript><div class=\"static\">\n<p class=\"note\">Scripts are off: the tree is not drawn. "
                    "The summary and the events of every branch follow.</p>\n";
  out += "<h2>Summary</h2>\n<ul>\n";
  for (const std::string& f : d.facts) out += "<li>" + html(f) + "</li>\n";
  out += "</ul>\n<table class=\"counts\"><tr><th>operation</th><th>number</th></tr>\n";
  for (const auto& [type, count] : by_type) out += "<tr><td>" + html(type) + "</td><td>" + std::to_string(count) + "</td></tr>\n";
  out += "<tr><td>all</td><td>" + std::to_string(events) + "</td></tr>\n</table>\n";
  out += "<h2>Branches with the most events</h2>\n<ol>\n";
  for (std::size_t k = 0; k < busiest.size() && k < kTopBranches; ++k)
    out += "<li>" + branch_name(busiest[k].second) + ": " + std::to_string(busiest[k].first) + "</li>\n";
  // With a single tree a share of trees tells nothing. The header and the rows of the events table
  // both test this flag, which keeps their columns equal in number.
  const bool trees = d.trees > 1;
  out += "</ol>\n";
  if (trees) {
    // the events found on most trees: each event (type and genes) once, on the branch where its
    // share is largest (the first such branch), as the page's summary lists them
    std::map<std::pair<std::string, std::string>, std::pair<double, std::size_t>> best;  // -> (share, node)
    for (std::size_t v = 1; v < n && v < d.branches.size(); ++v)
      for (const report_event& e : d.branches[v].events) {
        if (e.trees < 0) continue;
        // The strict comparison below lets the first branch win a tie: shares 0.4 on node 2, 0.9
        // on node 5 and 0.9 on node 8 leave (0.9, 5).
        const auto [it, fresh] = best.try_emplace({e.type, e.genes}, e.trees, v);
        if (!fresh && it->second.first < e.trees) it->second = {e.trees, v};
      }
    // Holds pointers to the keys of `best` to spare copies of the strings, so `best` must stay
    // unchanged until the table is written.
    std::vector<std::pair<const std::pair<std::string, std::string>*, std::pair<double, std::size_t>>> most;
    for (const auto& [key, at] : best) most.emplace_back(&key, at);
    // Largest share first, then the lower node. Events equal in both keep the map's order, by type
    // and then genes.
    std::stable_sort(most.begin(), most.end(), [](const auto& a, const auto& b) {
      return a.second.first > b.second.first || (a.second.first == b.second.first && a.second.second < b.second.second);
    });
    out += "<h2>Events found on most trees</h2>\n<table class=\"events\"><tr><th>share of " + std::to_string(d.trees) +
           " trees</th><th>event</th><th>branch</th></tr>\n";
    for (std::size_t k = 0; k < most.size() && k < kTopBranches; ++k)
      out += "<tr><td>" + share_text(most[k].second.first) + "</td><td>" + html(most[k].first->first + " " + most[k].first->second) +
             "</td><td>" + branch_name(most[k].second.second) + "</td></tr>\n";
    out += "</table>\n";
  }
  out += "<h2>Events</h2>\n<table class=\"events\"><tr><th>branch</th><th>type</th><th>genes</th><th>weight</th>"
         "<th>support</th>";
  out += trees ? "<th>trees</th></tr>\n" : "</tr>\n";
  std::size_t rows = 0;
  // The limit can fall inside a branch, hence the two tests. With 1999 rows written and three
  // events on the next branch, the first becomes row 2000, the second meets the inner test and
  // breaks, and the outer test then ends the walk.
  for (std::size_t v = 1; v < n && v < d.branches.size() && rows < kStaticEventRows; ++v) {
    for (const report_event& e : d.branches[v].events) {
      if (rows++ == kStaticEventRows) break;
      out += "<tr><td>" + branch_name(v) + "</td><td>" + html(e.type) + "</td><td>" + html(e.genes) + "</td><td>" +
             weight_text(e.weight) + "</td><td>" + share_text(e.support) + "</td>" +
             (trees ? "<td>" + (e.trees >= 0 ? share_text(e.trees) : std::string("\xE2\x80\x93")) + "</td>" : "") + "</tr>\n";
    }
  }
  out += "</table>\n";
  // Compares the total counted above, not the rows written, so exactly 2000 events bring no note
  // and 2001 do.
  if (events > kStaticEventRows)
    out += "<p class=\"note\">The first " + std::to_string(kStaticEventRows) + " of " + std::to_string(events) +
           " events; the events file (--events) lists them all.</p>\n";
  out += "</div></noscript>\n";
  return out;
}

}  // namespace

std::string tree_report_html(const report_data& d) {
  // Built first so that its size can go into the reservation; the 65536 on top is a mere allowance
  // for the rest, as the string grows when needed.
  const std::string json = data_json(d);
  std::string out;
  out.reserve(json.size() + 65536);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // nothing may be fetched: the page holds all it needs
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'unsafe-inline'; "
         "style-src 'unsafe-inline'; img-src data:\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>" + html(d.title) + "</title>\n<style>\n";
  out += report_style;
  out += "</style>\n</head>\n<body>\n<header id=\"head\"><h1>" + html(d.title) + "</h1>\n<div id=\"legend\" class=\"legend\">";
  // The same order as the kinds in data_json.
  const gene_kind kinds[] = {gene_kind::protein, gene_kind::rrna, gene_kind::trna, gene_kind::other};
  for (const gene_kind k : kinds)
    out += std::string("<span class=\"key\"><svg width=\"26\" height=\"14\"><polygon points=\"0.5,0.5 19.5,0.5 25.5,7 19.5,13.5 "
                       "0.5,13.5\" fill=\"") + gene_kind_fill(k) + "\" stroke=\"#555\"/></svg>" + gene_kind_label(k) + "</span>";
  out += report_legend_rest;
  out += "</div></header>\n";
  out += static_content(d);
  // A browser does not run a script element of this type but keeps its text as data. Entities are
  // not decoded inside it, so the JSON goes in without HTML escaping and relies on
  // append_json_string for '<'. It stands before the page's script so that the element already
  // exists when that script runs.
  out += "<script type=\"application/json\" id=\"report-data\">";
  out += json;
  out += "</script>\n<script>\n";
  // Written as it is, inside the page, since the policy above allows inline script but no loading.
  // The text must therefore not contain a closing script tag.
  out += report_script;
  out += "</script>\n</body>\n</html>\n";
  return out;
}
