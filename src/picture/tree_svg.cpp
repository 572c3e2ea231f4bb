// The picture of a phylogeny: the rooted tree drawn left to right, one row per node, the
// operations written above each branch, and every node's gene order as a strip of genes in one
// column at the right, so that the orders of neighbouring rows can be compared gene by gene.
//
// Rows: each inner node has its own row, placed among its children's (after the first half of
// them), so that it sits in the middle of its clade as in a drawn phylogeny, and a row crosses
// only the branch lines of its own node and of its ancestors: a branch's label never meets a
// line. Horizontal: a branch is as long as its label needs. Genes that sit next to an
// adjacency their parent's order lacks are outlined: there the operations above took effect.
// Each kind of gene and orientation is drawn once in <defs> and placed with <use>, which
// keeps the document small and cheap to render for trees of hundreds of leaves.
#include "picture/tree_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "picture/svg.h"

namespace {

constexpr double kMargin = 16;
constexpr double kHeaderH = 96;    // title, subtitle and legend
constexpr double kRow = 22;        // height of one node's row
constexpr double kGeneW = 30;      // a gene box, arrow tip included
constexpr double kGeneH = 14;
constexpr double kGenePitch = 31;  // horizontal distance of two genes
constexpr double kTip = 4;         // length of the arrow tip
constexpr double kGeneFont = 7.5;
constexpr double kMinGeneFont = 6;
constexpr double kNameFont = 11;
constexpr double kOpFont = 9.5;
constexpr double kMinBranch = 28;
constexpr double kLabelPad = 6;    // between a branch's ends and its label
constexpr double kCharEm = 0.62;   // estimated advance of a character, in font sizes
// Trees of more leaves are shortened: clades of identical gene orders drawn as one row, and
// shorter branch labels.
constexpr std::size_t kCollapseAbove = 300;
constexpr std::size_t kShortLabelsAbove = 60;
// With more rows than this after collapsing, a row whose gene order is its parent's shows a
// mark instead of repeating the strip.
constexpr int kAllStripsUpTo = 1000;
constexpr std::size_t kLabelChars = 72;
constexpr std::size_t kShortLabelChars = 32;
const char* const kChangeColour = "#d62728";

std::size_t at(int v) { return static_cast<std::size_t>(v); }

// Characters of UTF-8 text (bytes that begin one).
std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The first `keep` characters of s.
std::string first_chars(std::string_view s, std::size_t keep) {
  std::size_t n = 0, i = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == keep) break;
  }
  return std::string(s.substr(0, i));
}

double text_width(std::string_view s, double font) { return static_cast<double>(char_count(s)) * font * kCharEm; }


// An operation's text ("T trnD cox2 trnK nad3") with a long gene list shortened to its first
// two genes, "…" and its last gene.
std::string short_operation(const std::string& op) {
  std::vector<std::string_view> words;
  const std::string_view s(op);
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t e = std::min(s.find(' ', i), s.size());
    if (e > i) words.push_back(s.substr(i, e - i));
    i = e + 1;
  }
  if (words.size() <= 5) return op;
  return std::string(words[0]) + " " + std::string(words[1]) + " " + std::string(words[2]) + " \xE2\x80\xA6 " +
         std::string(words.back());
}

// The label of a branch: its operations in order, as many whole ones as fit in `room`
// characters, then "+N more"; a first operation longer than the room is cut with "…".
std::string branch_label(const std::vector<std::string>& full, std::size_t room) {
  std::vector<std::string> ops;
  for (const std::string& op : full) ops.push_back(short_operation(op));
  std::string text;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const std::string more = " +" + std::to_string(ops.size() - i) + " more";
    const std::string sep = i == 0 ? "" : "; ";
    const std::size_t tail = i + 1 < ops.size() ? char_count(more) : 0;
    if (char_count(text) + char_count(sep) + char_count(ops[i]) + tail <= room) {
      text += sep + ops[i];
      continue;
    }
    if (i == 0) {
      const std::size_t more_room = ops.size() > 1 ? char_count(more) : 0;
      const std::size_t keep = room > more_room + 2 ? room - more_room - 1 : 1;
      return first_chars(ops[0], keep) + "\xE2\x80\xA6" + (ops.size() > 1 ? " +" + std::to_string(ops.size() - 1) + " more" : "");
    }
    return text + more;
  }
  return text;
}

std::string arrow(double w, double h, bool forward) {
  std::string p;
  auto pt = [&](double x, double y) {
    if (!p.empty()) p += ' ';
    p += svg_number(x) + "," + svg_number(y);
  };
  if (forward) {
    pt(0, 0), pt(w - kTip, 0), pt(w, h / 2), pt(w - kTip, h), pt(0, h);
  } else {
    pt(kTip, 0), pt(w, 0), pt(w, h), pt(kTip, h), pt(0, h / 2);
  }
  return p;
}

class tree_picture {
 public:
  tree_picture(const phylo_tree& tree, const std::vector<std::string>& names,
               const std::vector<const gene_order*>& orders, const std::vector<std::vector<std::string>>& ops)
      : _t(tree), _names(names), _orders(orders), _ops(ops) {}

  std::string render() {
    const std::size_t n = _t.size();
    std::size_t leaves = 0, operations = 0;
    for (std::size_t v = 0; v < n; ++v) {
      leaves += _t.children[v].empty();
      if (v < _ops.size() && v > 0) operations += _ops[v].size();
    }
    find_collapsed(leaves > kCollapseAbove);
    place_rows();
    _only_changed_strips = _rows > kAllStripsUpTo;
    const std::size_t room = leaves > kShortLabelsAbove ? kShortLabelChars : kLabelChars;

    // horizontal places: parents come before their children
    _x.assign(n, 0);
    _label.assign(n, std::string());
    double strip_x = 0;
    std::size_t most_genes = 0;
    for (std::size_t v = 0; v < n; ++v) {
      if (_row[v] < 0) continue;
      if (v == 0) {
        _x[v] = kMargin + 4;
      } else {
        _label[v] = branch_label(operations_of(v), room);
        _x[v] = _x[at(_t.parent[v])] + std::max(kMinBranch, text_width(_label[v], kOpFont) + 2 * kLabelPad);
      }
      strip_x = std::max(strip_x, _x[v] + 6 + text_width(display_name(v), kNameFont) + 14);
      if (order(v) != nullptr) most_genes = std::max<std::size_t>(most_genes, order(v)->size());
    }

    std::string body;
    draw_branches(body);
    for (std::size_t v = 0; v < n; ++v)
      if (_row[v] >= 0) draw_node(body, v, strip_x);

    const std::string title = "Phylogeny with ancestral gene orders";
    std::string subtitle = std::to_string(leaves) + (leaves == 1 ? " leaf" : " leaves") + " \xC2\xB7 " +
                           std::to_string(n - leaves) + (n - leaves == 1 ? " ancestor" : " ancestors") + " \xC2\xB7 " +
                           std::to_string(operations) + (operations == 1 ? " operation" : " operations");
    if (_collapsed_count > 0)
      subtitle += " \xC2\xB7 " + std::to_string(_collapsed_count) + " clades of identical gene orders drawn as one row";
    if (_only_changed_strips) subtitle += " \xC2\xB7 \xE2\x80\xB3: the gene order of the parent";
    const double width = std::ceil(std::max({strip_x + static_cast<double>(most_genes) * kGenePitch + kMargin,
                                             2 * kMargin + text_width(subtitle, 12), legend_width()}));
    const double height = std::ceil(kHeaderH + static_cast<double>(_rows) * kRow + kMargin);
    const std::string w = svg_number(width), h = svg_number(height);

    std::string out;
    out.reserve(body.size() + _defs.size() + 4096);
    append_svg_head(out, w, h, title, subtitle, true,
                    "<defs>\n" + _defs + change_outline(true) + change_outline(false) + "</defs>\n");
    draw_legend(out, 62);
    out += body;
    out += "</svg>\n";
    return out;
  }

 private:
  const gene_order* order(std::size_t v) const { return v < _orders.size() ? _orders[v] : nullptr; }
  const std::vector<std::string>& operations_of(std::size_t v) const {
    static const std::vector<std::string> none;
    return v < _ops.size() ? _ops[v] : none;
  }
  std::string name(std::size_t v) const { return v < _names.size() ? _names[v] : _t.label[v]; }

  std::string display_name(std::size_t v) const {
    if (!_collapsed[v]) return name(v);
    return name(v) + " (" + std::to_string(_leaves_below[v]) + " leaves)";
  }

  // Clades whose nodes all have one gene order: above kCollapseAbove leaves each such
  // largest clade is drawn as one row.
  void find_collapsed(bool collapse) {
    const std::size_t n = _t.size();
    _collapsed.assign(n, false);
    _leaves_below.assign(n, 0);
    std::vector<char> uniform(n, 1);
    for (std::size_t v = n; v-- > 0;) {
      if (_t.children[v].empty()) _leaves_below[v] = 1;
      for (const int c : _t.children[v]) {
        _leaves_below[v] += _leaves_below[at(c)];
        const gene_order* a = order(v);
        const gene_order* b = order(at(c));
        uniform[v] = uniform[v] && uniform[at(c)] && a != nullptr && b != nullptr && (a == b || *a == *b);
      }
    }
    if (!collapse) return;
    for (std::size_t v = 0; v < n; ++v) {
      if (!uniform[v] || _t.children[v].empty() || (v > 0 && uniform[at(_t.parent[v])])) continue;
      _collapsed[v] = true;
      ++_collapsed_count;
    }
  }

  // One row per drawn node: a node after the first half of its children's rows.
  void place_rows() {
    const std::size_t n = _t.size();
    _row.assign(n, -1);
    struct frame {
      int v;
      std::size_t k;
    };
    std::vector<frame> stack{{0, 0}};
    while (!stack.empty()) {
      const std::size_t v = at(stack.back().v);
      const std::size_t kids = _collapsed[v] ? 0 : _t.children[v].size();
      const std::size_t k = stack.back().k;
      if (k == (kids + 1) / 2 && _row[v] < 0) _row[v] = _rows++;
      if (k < kids) {
        ++stack.back().k;
        stack.push_back({_t.children[v][k], 0});
      } else {
        stack.pop_back();
      }
    }
  }

  double centre(std::size_t v) const { return kHeaderH + (static_cast<double>(_row[v]) + 0.5) * kRow; }

  void draw_branches(std::string& out) const {
    out += "<g class=\"tree\" stroke=\"#444444\" stroke-width=\"1.4\" fill=\"none\">\n";
    for (std::size_t v = 0; v < _t.size(); ++v) {
      if (_row[v] < 0 || _collapsed[v] || _t.children[v].empty()) continue;
      double lo = centre(v), hi = centre(v);
      for (const int c : _t.children[v]) {
        lo = std::min(lo, centre(at(c)));
        hi = std::max(hi, centre(at(c)));
      }
      out += "<path class=\"fork\" d=\"M" + svg_number(_x[v]) + " " + svg_number(lo) + "V" + svg_number(hi) + "\"/>\n";
    }
    out += "</g>\n";
    for (std::size_t v = 1; v < _t.size(); ++v) {
      if (_row[v] < 0) continue;
      const std::size_t p = at(_t.parent[v]);
      const std::vector<std::string>& ops = operations_of(v);
      const double y = centre(v);
      out += "<g class=\"branch\" data-parent=\"" + svg_escaped(name(p)) + "\" data-child=\"" + svg_escaped(name(v)) +
             "\" data-operations=\"" + std::to_string(ops.size()) + "\">";
      std::string all;
      for (const std::string& op : ops) all += (all.empty() ? "" : "; ") + op;
      out += "<title>" + svg_escaped(name(p) + " \xE2\x86\x92 " + name(v) + ": " + (ops.empty() ? "no operation" : all)) +
             "</title>";
      out += "<path d=\"M" + svg_number(_x[p]) + " " + svg_number(y) + "H" + svg_number(_x[v]) +
             "\" stroke=\"#444444\" stroke-width=\"1.4\" fill=\"none\"/>";
      if (!_label[v].empty())
        out += "<text class=\"operations\" x=\"" + svg_number(_x[p] + kLabelPad) + "\" y=\"" + svg_number(y - 3) + "\" font-size=\"" +
               svg_number(kOpFont) + "\" fill=\"" + kChangeColour + "\">" + svg_escaped(_label[v]) + "</text>";
      out += "</g>\n";
    }
  }

  void draw_node(std::string& out, std::size_t v, double strip_x) {
    const bool leaf = _t.children[v].empty();
    const double y = centre(v);
    const std::string shown = display_name(v);
    out += std::string("<g class=\"node ") + (leaf ? "leaf" : "ancestor") + (_collapsed[v] ? " collapsed" : "") +
           "\" data-name=\"" + svg_escaped(name(v)) + "\" data-row=\"" + std::to_string(_row[v]) + "\">";
    if (_collapsed[v]) {
      // a wedge for the clade drawn as one row
      out += "<path d=\"M" + svg_number(_x[v]) + " " + svg_number(y) + "L" + svg_number(_x[v] + 10) + " " + svg_number(y - 6) + "V" + svg_number(y + 6) +
             "Z\" fill=\"#888888\"/>";
    } else {
      out += "<circle cx=\"" + svg_number(_x[v]) + "\" cy=\"" + svg_number(y) + "\" r=\"" + (leaf ? "2" : "3") + "\" fill=\"" +
             (leaf ? "#444444" : "#1f4e79") + "\"/>";
    }
    const double name_x = _x[v] + (_collapsed[v] ? 13 : 6);
    out += "<text class=\"name\" x=\"" + svg_number(name_x) + "\" y=\"" + svg_number(y + 4) + "\" font-size=\"" + svg_number(kNameFont) + "\"" +
           (leaf ? "" : " font-style=\"italic\" fill=\"#1f4e79\"") + ">" + svg_escaped(shown) + "</text>";
    const gene_order* g = order(v);
    if (g != nullptr) {
      const double end = name_x + text_width(shown, kNameFont) + 4;
      if (strip_x - 6 > end)
        out += "<path d=\"M" + svg_number(end) + " " + svg_number(y) + "H" + svg_number(strip_x - 6) +
               "\" stroke=\"#bbbbbb\" stroke-width=\"0.8\" stroke-dasharray=\"1 3\"/>";
      const gene_order* up = v > 0 ? order(at(_t.parent[v])) : nullptr;
      if (_only_changed_strips && up != nullptr && (up == g || *up == *g)) {
        out += "<text class=\"same-order\" x=\"" + svg_number(strip_x + 4) + "\" y=\"" + svg_number(y + 4) +
               "\" font-size=\"11\" fill=\"#888888\">\xE2\x80\xB3</text>";
      } else {
        draw_strip(out, v, *g, strip_x, y - kGeneH / 2);
      }
    }
    out += "</g>\n";
  }

  // Positions of the genes of `g` that lie next to an adjacency that `parent` does not have
  // (adjacencies are read in both directions, across the ends of circular orders).
  static std::vector<char> changed_positions(const gene_order& g, const gene_order& parent) {
    const std::size_t s = g.size();
    std::vector<char> changed(s, 0);
    if (s < 2) return changed;
    int most = 0;
    for (const int x : parent.genes()) most = std::max(most, std::abs(x));
    for (const int x : g.genes()) most = std::max(most, std::abs(x));
    // successor of every signed gene in the parent, 0 for none
    std::vector<int> next(2 * static_cast<std::size_t>(most) + 1, 0);
    auto slot = [&](int x) -> int& { return next[static_cast<std::size_t>(x + most)]; };
    const std::size_t ps = parent.size();
    for (std::size_t j = 0; j < ps; ++j) {
      if (j + 1 == ps && !parent.circular()) break;
      const int a = parent[static_cast<unsigned>(j)], b = parent[static_cast<unsigned>((j + 1) % ps)];
      slot(a) = b;
      slot(-b) = -a;
    }
    for (std::size_t j = 0; j < s; ++j) {
      if (j + 1 == s && !g.circular()) break;
      const std::size_t k = (j + 1) % s;
      if (slot(g[static_cast<unsigned>(j)]) != g[static_cast<unsigned>(k)]) changed[j] = changed[k] = 1;
    }
    return changed;
  }

  void draw_strip(std::string& out, std::size_t v, const gene_order& g, double x, double y) {
    const gene_order* parent = v > 0 ? order(at(_t.parent[v])) : nullptr;
    const std::vector<char> changed = parent != nullptr ? changed_positions(g, *parent) : std::vector<char>(g.size(), 0);
    out += "<g class=\"strip\" transform=\"translate(" + svg_number(x) + "," + svg_number(y) + ")\">";
    for (unsigned k = 0; k < g.size(); ++k) {
      const bool forward = g[k] > 0;
      const std::string px = svg_number(static_cast<double>(k) * kGenePitch);
      out += "<use xlink:href=\"#" + gene_symbol(g, g[k]) + "\" x=\"" + px + "\"/>";
      if (changed[k]) out += std::string("<use xlink:href=\"#") + (forward ? "cf" : "cr") + "\" x=\"" + px + "\"/>";
    }
    out += "</g>";
  }

  // The id of the drawing of a gene in one orientation, made on first use.
  std::string gene_symbol(const gene_order& g, int gene) {
    const auto a = static_cast<std::size_t>(std::abs(gene));
    const std::vector<std::string>* table = g.gene_names();
    const std::string gname = table != nullptr && a < table->size() ? (*table)[a] : std::to_string(a);
    const bool forward = gene > 0;
    auto [it, added] = _symbols.try_emplace(gname, _symbols.size());
    const std::string base = "g" + std::to_string(it->second);
    if (added) {
      for (const bool fw : {true, false}) {
        const auto kind = kind_of_gene(gname);
        const double room = kGeneW - kTip - 2;
        double font = kGeneFont;
        std::string label = gname;
        const std::size_t chars = char_count(gname);
        if (text_width(gname, font) > room)
          font = std::max(kMinGeneFont, room / (static_cast<double>(chars) * kCharEm));
        if (text_width(gname, font) > room) {
          const auto fit = static_cast<std::size_t>(room / (font * kCharEm));
          label = first_chars(gname, fit > 1 ? fit - 1 : 1) + "\xE2\x80\xA6";
        }
        const double cx = fw ? (kGeneW - kTip) / 2 : kTip + (kGeneW - kTip) / 2;
        _defs += "<g id=\"" + base + (fw ? "f" : "r") + "\" class=\"gene " + gene_kind_class(kind) +
                 (fw ? " forward" : " inverted") + "\" data-gene=\"" + svg_escaped(gname) + "\"><polygon points=\"" +
                 arrow(kGeneW, kGeneH, fw) + "\" fill=\"" + gene_kind_fill(kind) +
                 "\" stroke=\"#555555\" stroke-width=\"0.6\"/><text x=\"" + svg_number(cx) + "\" y=\"" +
                 svg_number(kGeneH / 2 + font * 0.36) + "\" font-size=\"" + svg_number(font) + "\" text-anchor=\"middle\">" +
                 svg_escaped(label) + "</text></g>\n";
      }
    }
    return base + (forward ? "f" : "r");
  }

  static std::string change_outline(bool forward) {
    return std::string("<polygon id=\"") + (forward ? "cf" : "cr") + "\" class=\"changed\" points=\"" +
           arrow(kGeneW, kGeneH, forward) + "\" fill=\"none\" stroke=\"" + kChangeColour + "\" stroke-width=\"1.8\"/>\n";
  }

  static double legend_width() { return 2 * kMargin + 4 * 120 + 2 * 90 + 300; }

  static void draw_legend(std::string& out, double y) {
    double x = kMargin;
    auto item = [&](const std::string& shape, const std::string& label, double advance) {
      out += "<g transform=\"translate(" + svg_number(x) + "," + svg_number(y) + ")\">" + shape + "<text x=\"" + svg_number(kGeneW + 6) +
             "\" y=\"" + svg_number(kGeneH - 3) + "\" font-size=\"11\">" + label + "</text></g>\n";
      x += advance;
    };
    auto box = [](const char* fill, bool forward, const char* stroke = "#555555", const char* stroke_w = "0.6") {
      return "<polygon points=\"" + arrow(kGeneW, kGeneH, forward) + "\" fill=\"" + fill + "\" stroke=\"" + stroke +
             "\" stroke-width=\"" + stroke_w + "\"/>";
    };
    out += "<g class=\"legend\">\n";
    for (const gene_kind k : {gene_kind::protein, gene_kind::rrna, gene_kind::trna, gene_kind::other})
      item(box(gene_kind_fill(k), true), gene_kind_label(k), 120);
    item(box("#ffffff", true), "forward", 90);
    item(box("#ffffff", false), "inverted", 90);
    item(box("#ffffff", true, kChangeColour, "1.8"), "next to an adjacency new on the branch above", 300);
    out += "</g>\n";
  }

  const phylo_tree& _t;
  const std::vector<std::string>& _names;
  const std::vector<const gene_order*>& _orders;
  const std::vector<std::vector<std::string>>& _ops;
  std::vector<char> _collapsed;
  std::vector<std::size_t> _leaves_below;
  std::size_t _collapsed_count = 0;
  std::vector<int> _row;
  int _rows = 0;
  bool _only_changed_strips = false;
  std::vector<double> _x;
  std::vector<std::string> _label;
  std::map<std::string, std::size_t> _symbols;
  std::string _defs;
};

}  // namespace

std::string tree_svg(const phylo_tree& tree, const std::vector<std::string>& names,
                     const std::vector<const gene_order*>& orders,
                     const std::vector<std::vector<std::string>>& branch_operations) {
  if (tree.size() == 0) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" "
           "height=\"1\" viewBox=\"0 0 1 1\"><title>Phylogeny with ancestral gene orders</title></svg>\n";
  }
  return tree_picture(tree, names, orders, branch_operations).render();
}
