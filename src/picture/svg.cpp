/*
 * Draws the steps that turn one gene order into another as an SVG text, and stores such a text
 * under a name made from the two gene orders' names. scenario_svg flattens the scenario into
 * steps, checks that the last one reaches the target and hands them to picture. Its constructor
 * fixes the line wrapping and the headings; render() then places all rows before it draws them,
 * since connectors and labels need the positions of the rows around them. Drawing appends to one
 * string, with names escaped on the way. write_picture_file works apart from this: it takes
 * finished text and moves it into place only when completely written.
 */
#include "picture/svg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "operations/basic.h"
#include "operations/steps.h"
#include "support/temporary_files.h"

namespace {

// ---------------------------------------------------------------- geometry and style

constexpr double kMargin = 16;
constexpr double kCaptionW = 76;   // the column of row captions
constexpr double kBoxW = 44;       // a gene box, arrow tip included
constexpr double kBoxH = 22;
constexpr double kTip = 6;         // length of the arrow tip
// With boxes 44 wide this leaves 4 between neighbours, enough for the 3 of one gene's outer
// outline.
constexpr double kPitch = 48;      // horizontal distance of two genes
constexpr double kLineGap = 10;    // between the lines of one wrapped gene order
constexpr double kRowGap = 40;     // between two gene orders: the operation's label
constexpr double kHeaderH = 100;   // title, subtitle and legend
constexpr double kHalo = 3;        // distance of the outline of genes moved by the operation above
// A longer gene order is wrapped, and one wrapped row turns the connectors off for the whole
// picture.
constexpr unsigned kMaxPerLine = 40;
constexpr double kGeneFont = 10;
constexpr double kMinGeneFont = 7;
// No font is measured here: a character counts as 6.2 pixels at size 10, and box labels and the
// picture's width both rest on this estimate.
constexpr double kCharEm = 0.62;   // estimated advance of a character, in font sizes

// These three tables are indexed by gene_kind converted to a number, so their order must follow
// the enumeration's and they must change together.
const char* const kKindFill[] = {"#9ecae1", "#fdae6b", "#a1d99b", "#d9d9d9"};
const char* const kKindLabel[] = {"protein-coding", "rRNA", "tRNA", "other"};
const char* const kKindClass[] = {"protein", "rrna", "trna", "other"};
// Operations alternate between two outline colours, so that a gene order between two
// operations shows which outline belongs to which.
const char* const kOpColour[] = {"#d62728", "#7b2ea3"};

const char* op_colour(size_t step) { return kOpColour[step % 2]; }

// ---------------------------------------------------------------- text

// The UTF-8 characters of s; invalid sequences and characters XML does not allow become U+FFFD.
std::vector<std::string> characters(std::string_view s) {
  static constexpr const char* kReplacement = "\xEF\xBF\xBD";
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Stays 0 for a byte that cannot start a character, such as a lone continuation byte, and so
    // marks it invalid below.
    size_t len = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
      len = 1;
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
    }
    // The length is checked before the following bytes are read, so a character cut off at the end
    // of s is refused without reading past it.
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: E2 86 92 goes from 0x2 to 0x86 to 0x2192, the arrow
      // used in the title.
      cp = (cp << 6) | (c & 0x3F);
    }
    // overlong forms, surrogates, values beyond Unicode and characters XML excludes
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok) {
      // kMin holds the smallest value that needs len bytes: C0 AF decodes to 0x2F, below the 0x80
      // of two bytes, and is refused. Of the control characters below 0x20 only the tab passes, so
      // line breaks are replaced too.
      ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF &&
           (cp >= 0x20 || cp == '\t');
    }
    if (ok) {
      out.emplace_back(s.substr(i, len));
      i += len;
    } else {
      out.emplace_back(kReplacement);
      // Only one byte is skipped, so that a good character right after a broken one survives: E2
      // followed by "A" gives U+FFFD and then "A".
      ++i;
    }
  }
  return out;
}

// Appends one character escaped for XML text and attribute values.
void append_escaped_char(std::string& out, const std::string& c) {
  if (c == "&") out += "&amp;";
  else if (c == "<") out += "&lt;";
  else if (c == ">") out += "&gt;";
  else if (c == "\"") out += "&quot;";
  else if (c == "'") out += "&apos;";
  else if (c == "\t") out += "&#9;";
  else out += c;
}

// Must be applied once to a text: a second pass would turn "&amp;" into "&amp;amp;".
std::string escaped(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const auto& c : characters(s)) append_escaped_char(out, c);
  return out;
}


// A weight as the run's text output writes floats.
std::string weight_text(float w) {
  std::ostringstream ss;
  ss << w;
  return ss.str();
}

// "1 operation", "2 operations".
std::string counted(size_t n, const std::string& noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

// Estimated width of a text in pixels.
double text_width(size_t chars, double font) { return static_cast<double>(chars) * font * kCharEm; }

// ---------------------------------------------------------------- shapes

// The outline of a gene box at (x, y), grown by d on every side; the tip points right when
// forward.
std::string arrow_points(double x, double y, double w, double h, bool forward, double d) {
  x -= d;
  y -= d;
  w += 2 * d;
  h += 2 * d;
  // The tip grows along with the box, which keeps the arrow's shoulder in place: for width 44 it
  // is at x + 38 both with d = 0 (44 - 6) and with d = 3 (-3 + 50 - 9). The larger outline thus
  // runs around the smaller one.
  const double t = kTip + d;
  std::string p;
  auto pt = [&](double px, double py) {
    if (!p.empty()) p += ' ';
    p += svg_number(px) + "," + svg_number(py);
  };
  if (forward) {
    pt(x, y), pt(x + w - t, y), pt(x + w, y + h / 2), pt(x + w - t, y + h), pt(x, y + h);
  } else {
    pt(x + t, y), pt(x + w, y), pt(x + w, y + h), pt(x + t, y + h), pt(x, y + h / 2);
  }
  return p;
}

// ---------------------------------------------------------------- the picture

struct gene_marks {
  std::set<int> in;        // moved by the operation above the row
  std::set<int> out;       // moved by the operation below the row
  std::set<int> deleted;   // genes deleted by the operation below
  std::set<int> inserted;  // genes inserted by the operation above
};

// Holds references to the source and the steps and a pointer to the weights, so all of them must
// outlive it. The layout is fixed on construction and the drawing methods are const.
class picture {
 public:
  picture(const gene_order& src, const std::vector<scenario_step>& steps, const std::string& src_short,
          const std::string& tgt_short, const std::string& method, const operation_weights* weights)
      : _src(src), _steps(steps), _weights(weights), _nmap(src.gene_names()) {
    // The longest gene order of all rows sets the wrapping, as insertions can make a later row
    // longer than the source.
    size_t most = src.size();
    for (const auto& s : steps) most = std::max<size_t>(most, s.after.size());
    const size_t lines = std::max<size_t>(1, (most + kMaxPerLine - 1) / kMaxPerLine);
    // Spreads the longest row evenly over its lines: 45 genes need two lines and get 23 per line,
    // so 23 and 22 rather than 40 and 5. The result is at least 1, which the divisions by
    // _per_line rely on, and at most kMaxPerLine.
    _per_line = std::max<size_t>(1, (most + lines - 1) / lines);
    _single_line = lines == 1;

    // Both headings are kept already escaped, because append_svg_head writes them as they are.
    _title = escaped(src_short) + " \xE2\x86\x92 " + escaped(tgt_short);
    _subtitle = subtitle(method);
  }

  std::string render() {
    std::string body;
    double y = kHeaderH;
    std::vector<double> row_top;
    const size_t rows = _steps.size() + 1;
    for (size_t r = 0; r < rows; ++r) {
      row_top.push_back(y);
      // There is one row more than there are steps, and a gap follows each row but the last. For
      // one step with unwrapped rows the tops are 100 and 162, and the picture is 200 high.
      y += row_height(row(r)) + (r + 1 < rows ? kRowGap : 0);
    }
    const double height = y + kMargin;

    // SVG paints later elements over earlier ones, so the order matters: rows first, then each
    // step's connectors, then its label, which stays readable on top of the lines.
    for (size_t r = 0; r < rows; ++r) draw_row(body, r, row_top[r]);
    for (size_t s = 0; s < _steps.size(); ++s) {
      const double gap_top = row_top[s] + row_height(row(s));
      // Connectors take only a gene's horizontal place and run from one edge of the gap to the
      // other, which fits only rows of a single line.
      if (_single_line) draw_connectors(body, s, gap_top, row_top[s + 1]);
      draw_label(body, s, gap_top);
    }

    const double rows_w = 2 * kMargin + kCaptionW + static_cast<double>(_per_line) * kPitch;
    // The lengths are taken from the escaped text, where "&amp;" counts as five characters, so the
    // width can only come out larger than the estimate for the shown text. The sizes 16 and 12
    // must match those in append_svg_head.
    const double title_w = 2 * kMargin + std::max(text_width(characters(_title).size(), 16),
                                                  text_width(characters(_subtitle).size(), 12));
    const double width = std::ceil(std::max({rows_w, title_w, legend_width()}));
    const std::string w = svg_number(width), h = svg_number(std::ceil(height));

    std::string out;
    out.reserve(body.size() + 4096);
    // The head comes first in the output but needs the final size, which is why the body was
    // collected in a string of its own.
    append_svg_head(out, w, h, _title, _subtitle, false, "");
    draw_legend(out, 62);
    out += body;
    out += "</svg>\n";
    return out;
  }

 private:
  // Row 0 is the source and row r the result of step r - 1, so step s lies between rows s and s +
  // 1. The reference points into _src or _steps.
  const gene_order& row(size_t r) const { return r == 0 ? _src : _steps[r - 1].after; }

  std::string gene_name(int gene) const {
    // The sign is dropped, as direction is shown by the arrow; a gene number outside the name
    // table, or any gene when there is no table, is shown as its number.
    const auto a = static_cast<size_t>(std::abs(gene));
    if (_nmap != nullptr && a < _nmap->size()) return (*_nmap)[a];
    return std::to_string(a);
  }

  double row_height(const gene_order& g) const {
    // An empty gene order still takes one line, which also keeps lines - 1 from wrapping around
    // below zero. With 23 per line, 45 genes take 2 * 22 + 10 = 54.
    const size_t lines = std::max<size_t>(1, (g.size() + _per_line - 1) / _per_line);
    return static_cast<double>(lines) * kBoxH + static_cast<double>(lines - 1) * kLineGap;
  }

  double gene_x(size_t k) const {
    // The position starts again on each line: with 23 per line, gene 23 returns to x = 92 while
    // gene_y puts it 32 lower.
    return kMargin + kCaptionW + static_cast<double>(k % _per_line) * kPitch;
  }
  double gene_y(size_t k, double top) const {
    return top + static_cast<double>(k / _per_line) * (kBoxH + kLineGap);
  }

  // Called from the constructor, so it may use only _steps and _weights, which are set by then.
  // Without weights both the list of weights and the total are left out.
  std::string subtitle(const std::string& method) {
    size_t rearrangements = 0, deletions = 0, insertions = 0;
    float total = 0;
    for (const auto& s : _steps) {
      if (s.op->type() == INDEL) {
        (static_cast<const indel*>(s.op)->is_deletion() ? deletions : insertions) += 1;
      } else {
        ++rearrangements;
      }
      if (_weights != nullptr) total += _weights->price(*s.op);
    }
    const std::string dot = " \xC2\xB7 ";
    std::string t = escaped(method);
    if (_weights != nullptr) {
      const operation_weights& w = *_weights;
      t += dot + "weights I " + weight_text(w.inversion) + ", T " + weight_text(w.transposition) + ", iT " +
           weight_text(w.inverse_transposition) + ", TDRL " + weight_text(w.tdrl);
    }
    t += dot + counted(_steps.size(), "operation");
    // The breakdown appears only when genes were deleted or inserted, as in "4 operations (2
    // rearrangements, 1 deletion, 1 insertion)".
    if (deletions + insertions > 0) {
      t += " (" + counted(rearrangements, "rearrangement") + ", " + counted(deletions, "deletion") + ", " +
           counted(insertions, "insertion") + ")";
    }
    if (_weights != nullptr) t += dot + "total weight " + weight_text(total);
    return t;
  }

  // What a step's operation is called in its label.
  static std::string op_name(const operation& op) {
    switch (op.type()) {
      case INVERSION:
        return "inversion";
      case TRANSPOSITION:
        return "transposition";
      case INVERSE_TRANSPOSITION:
        return "inverse transposition";
      case TDRL: return "TDRL";
      case INDEL: return static_cast<const indel&>(op).is_deletion() ? "deletion" : "insertion";
      default:
        return op.type_name(0);
    }
  }

  // A deleted gene is missing from the row after its deletion, so it is marked in the row above
  // the operation; an inserted one is marked in the row below. The first row has no operation
  // above it and the last none below, which leaves those sets empty.
  gene_marks marks_of_row(size_t r) const {
    gene_marks m;
    if (r > 0) {
      const operation& above = *_steps[r - 1].op;
      m.in = moved_genes(above);
      if (above.type() == INDEL && !static_cast<const indel&>(above).is_deletion()) m.inserted = m.in;
    }
    if (r < _steps.size()) {
      const operation& below = *_steps[r].op;
      m.out = moved_genes(below);
      if (below.type() == INDEL && static_cast<const indel&>(below).is_deletion()) m.deleted = m.out;
    }
    return m;
  }

  std::string row_caption(size_t r) const {
    // Without steps the single row is both ends at once. Three steps give "source", "after 1",
    // "after 2" and "target".
    if (_steps.empty()) return "source, target";
    if (r == 0) return "source";
    if (r == _steps.size()) return "target";
    return "after " + std::to_string(r);
  }

  void draw_row(std::string& out, size_t r, double top) const {
    const gene_order& g = row(r);
    const gene_marks m = marks_of_row(r);
    const std::string caption = row_caption(r);
    out += "<g class=\"row\" data-row=\"" + std::to_string(r) + "\" data-caption=\"" + caption + "\">\n";
    // The y of an SVG text is its baseline, hence the 4 added to the middle of the box. In a
    // wrapped row the caption stands beside the first line.
    out += "<text class=\"caption\" x=\"" + svg_number(kMargin) + "\" y=\"" + svg_number(top + kBoxH / 2 + 4) +
           "\" font-size=\"11\" fill=\"#444444\">" + caption + "</text>\n";
    for (size_t k = 0; k < g.size(); ++k) {
      draw_gene(out, g[static_cast<unsigned>(k)], gene_x(k), gene_y(k, top), m, r);
    }
    out += "</g>\n";
  }

  void draw_gene(std::string& out, int gene, double x, double y, const gene_marks& m, size_t r) const {
    // The mark sets are asked without the sign, since an inversion changes a gene's sign from one
    // row to the next.
    const int a = std::abs(gene);
    const bool forward = gene > 0;
    const std::string name = gene_name(gene);
    const auto kind = static_cast<size_t>(kind_of_gene(name));
    const bool moved_in = m.in.count(a) > 0;
    const bool moved_out = m.out.count(a) > 0;

    out += "<g class=\"gene ";
    out += kKindClass[kind];
    out += forward ? " forward" : " inverted";
    if (moved_in) out += " moved-in";
    if (moved_out) out += " moved-out";
    const bool inserted = m.inserted.count(a) > 0, deleted = m.deleted.count(a) > 0;
    if (inserted) out += " inserted";
    if (deleted) out += " deleted";
    out += "\" data-gene=\"" + escaped(name) + "\">";
    out += "<title>" + escaped(name) + (forward ? "" : " (inverted)") + "</title>";
    out += "<polygon points=\"" + arrow_points(x, y, kBoxW, kBoxH, forward, 0) + "\" fill=\"" + kKindFill[kind] +
           "\" stroke=\"#555555\" stroke-width=\"0.8\"/>";

    // the name, shrunk to fit the box and cut when even the smallest size is too wide
    const double room = kBoxW - kTip - 4;
    std::vector<std::string> chars = characters(name);
    double font = kGeneFont;
    // With 34 pixels of room, five characters fit at size 10; six shrink the font to 34 / (6 *
    // 0.62), about 9.1. It never goes below kMinGeneFont.
    if (text_width(chars.size(), font) > room) font = std::max(kMinGeneFont, room / (chars.size() * kCharEm));
    if (text_width(chars.size(), font) > room) {
      const auto fit = static_cast<size_t>(room / (font * kCharEm));
      // One place is given up for the ellipsis: at size 7 seven characters fit, so a name of ten
      // keeps its first six.
      chars.resize(fit > 1 ? fit - 1 : 1);
      chars.emplace_back("\xE2\x80\xA6");
    }
    std::string label;
    // Escaping comes after the cut, so that an entity such as "&amp;" counts as one character and
    // is never split.
    for (const auto& c : chars) append_escaped_char(label, c);
    // Centred on the body without the tip: x + 19 for a forward gene, x + 25 for an inverted one.
    const double cx = forward ? x + (kBoxW - kTip) / 2 : x + kTip + (kBoxW - kTip) / 2;
    out += "<text x=\"" + svg_number(cx) + "\" y=\"" + svg_number(y + kBoxH / 2 + font * 0.36) + "\" font-size=\"" + svg_number(font) +
           "\" text-anchor=\"middle\">" + label + "</text>";

    // This outline lies on the box edge and the one for the operation above lies kHalo outside it,
    // so a gene moved by both shows both. Row r is followed by step r and preceded by step r - 1,
    // hence the two colours differ.
    if (moved_out) {
      out += "<polygon class=\"outline-out\" points=\"" + arrow_points(x, y, kBoxW, kBoxH, forward, 0) +
             "\" fill=\"none\" stroke=\"" + op_colour(r) + "\" stroke-width=\"2.5\"";
      if (deleted) out += " stroke-dasharray=\"4 2\"";
      out += "/>";
      if (deleted) {
        out += "<line x1=\"" + svg_number(x) + "\" y1=\"" + svg_number(y + kBoxH) + "\" x2=\"" + svg_number(x + kBoxW) + "\" y2=\"" +
               svg_number(y) + "\" stroke=\"" + op_colour(r) + "\" stroke-width=\"1.5\"/>";
      }
    }
    // Row 0 has no genes in m.in, so r is at least 1 here and r - 1 cannot wrap around.
    if (moved_in) {
      out += "<polygon class=\"outline-in\" points=\"" + arrow_points(x, y, kBoxW, kBoxH, forward, kHalo) +
             "\" fill=\"none\" stroke=\"" + op_colour(r - 1) + "\" stroke-width=\"2\"";
      if (inserted) out += " stroke-dasharray=\"4 2\"";
      out += "/>";
    }
    out += "</g>\n";
  }

  // Lines from every moved gene to its place in the next gene order.
  void draw_connectors(std::string& out, size_t s, double from_y, double to_y) const {
    const gene_order& before = row(s);
    const gene_order& after = row(s + 1);
    const std::set<int> moved = moved_genes(*_steps[s].op);
    out += "<g class=\"connectors\" stroke=\"" + std::string(op_colour(s)) +
           "\" stroke-width=\"1.2\" stroke-opacity=\"0.55\">\n";
    for (size_t i = 0; i < before.size(); ++i) {
      const int a = std::abs(before[static_cast<unsigned>(i)]);
      if (moved.count(a) == 0) continue;
      for (size_t j = 0; j < after.size(); ++j) {
        // Compared without signs, so an inverted gene is still found. A deleted gene has no
        // partner in the next row, and an inserted one is not among the genes before, so neither
        // gets a line.
        if (std::abs(after[static_cast<unsigned>(j)]) != a) continue;
        // Both ends stop kHalo short of the rows, where the outer outlines of moved genes end.
        out += "<line x1=\"" + svg_number(gene_x(i) + kBoxW / 2) + "\" y1=\"" + svg_number(from_y + kHalo) + "\" x2=\"" +
               svg_number(gene_x(j) + kBoxW / 2) + "\" y2=\"" + svg_number(to_y - kHalo) + "\"/>\n";
        break;
      }
    }
    out += "</g>\n";
  }

  void draw_label(std::string& out, size_t s, double gap_top) const {
    const operation& op = *_steps[s].op;
    // Steps are numbered from 1, so the label of step n stands above the row captioned "after n",
    // or "target" for the last.
    std::string text = std::to_string(s + 1) + ". " + op_name(op);
    std::string weight;
    if (op.type() == INDEL) {
      // the genes deleted or inserted, in their order; weighed in tree mode's branches
      const std::vector<int> genes = static_cast<const indel&>(op).run_genes();
      // Builds, for example, "2. deletion of trnA trnC", with " of " before the first gene only.
      for (std::size_t k = 0; k < genes.size(); ++k) text += (k == 0 ? " of " : " ") + gene_name(std::abs(genes[k]));
      if (_weights != nullptr) {
        weight = weight_text(_weights->price(op));
        text += " \xC2\xB7 weight " + weight;
      }
    } else if (_weights != nullptr) {
      weight = weight_text(_weights->price(op));
      text += " \xC2\xB7 weight " + weight;
    }
    out += "<g class=\"operation\" data-step=\"" + std::to_string(s + 1) + "\" data-name=\"" + op_name(op) + "\"";
    // Left out when the method has no weights, rather than written empty.
    if (!weight.empty()) out += " data-weight=\"" + weight + "\"";
    // The white stroke is painted under the letters through paint-order and separates them from
    // the connectors that run behind.
    out += "><text x=\"" + svg_number(kMargin + kCaptionW) + "\" y=\"" + svg_number(gap_top + kRowGap / 2 + 4.5) +
           "\" font-size=\"12\" font-weight=\"bold\" fill=\"" + op_colour(s) +
           "\" stroke=\"#ffffff\" stroke-width=\"4\" stroke-linejoin=\"round\" paint-order=\"stroke\">" +
           escaped(text) + "</text></g>\n";
  }

  // Must cover the advances used in draw_legend, now 4 * 130 + 2 * 100 + 240 = 960; this gives
  // 1060 plus both margins. It is the least width of any picture.
  double legend_width() const { return 2 * kMargin + 4 * 130 + 3 * 100 + 240; }

  void draw_legend(std::string& out, double y) const {
    const double w = 26, h = 14;
    double x = kMargin;
    // Both lambdas share x by reference. The shape is built as an argument, before item() moves x
    // on, so shape and label start from the same place.
    auto item = [&](const std::string& shape, const std::string& label, double advance) {
      out += shape + "<text x=\"" + svg_number(x + w + 6) + "\" y=\"" + svg_number(y + h - 3) + "\" font-size=\"11\">" + label +
             "</text>\n";
      x += advance;
    };
    auto box = [&](const char* fill, bool forward, const char* stroke = "#555555", const char* stroke_w = "0.8") {
      return "<polygon points=\"" + arrow_points(x, y, w, h, forward, 0) + "\" fill=\"" + fill + "\" stroke=\"" +
             stroke + "\" stroke-width=\"" + stroke_w + "\"/>";
    };
    out += "<g class=\"legend\">\n";
    for (size_t k = 0; k < 4; ++k) item(box(kKindFill[k], true), kKindLabel[k], 130);
    item(box("#ffffff", true), "forward", 100);
    item(box("#ffffff", false), "inverted", 100);
    item(box("#ffffff", true, kOpColour[0], "2.5"), "moved by the operation", 240);
    out += "</g>\n";
  }

  const gene_order& _src;
  const std::vector<scenario_step>& _steps;
  const operation_weights* _weights;  // nullptr: the method uses no weights
  const std::vector<std::string>* _nmap;
  size_t _per_line = 1;
  bool _single_line = true;
  std::string _title, _subtitle;
};

// Only s is turned to lower case, so prefix must be given in lower case: "COX1" matches "cox", but
// nothing matches "COX". Only ASCII letters are folded, whatever the locale.
bool starts_with_ci(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Both '+' and '%' are left out on purpose of the format: escaped in names, a bare '+' can only be
// the separator and a '%' only the start of an escape.
bool is_safe_file_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

// Each other byte becomes '%' and two hex digits: ".a b" gives "%2Ea%20b" as the first name and
// ".a%20b" as the second. Only the name that begins the file name needs first.
void append_file_escaped(std::string& out, const std::string& s, bool first) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // a leading "." would hide the file, a leading "-" reads as an option to many tools
    if (is_safe_file_char(c) && !(first && i == 0 && (c == '.' || c == '-'))) {
      out += c;
    } else {
      // char may be signed; without the cast a byte from 0x80 up could give a negative index into
      // kHex.
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
}

}  // namespace

// Rounds to one decimal and drops a zero one: 12.34 gives "12.3" and 12.0 gives "12". Built from
// integers, the text has no exponent and always a point, as SVG needs.
std::string svg_number(double v) {
  const long tenths = std::lround(v * 10);
  std::string s = std::to_string(tenths / 10);
  // The integer division loses the sign of values between -1 and 0: -0.5 gives tenths -5 and a
  // whole part of 0, so the "-0" is set by hand to get "-0.5".
  if (tenths < 0 && tenths > -10) s = "-0";
  if (tenths % 10 != 0) {
    s += '.';
    s += static_cast<char>('0' + std::labs(tenths % 10));
  }
  return s;
}

// Everything passed in is written as it stands: the title and subtitle must already be escaped,
// and defs must be well-formed SVG. The svg element stays open for the caller to close.
void append_svg_head(std::string& out, const std::string& w, const std::string& h, const std::string& title,
                     const std::string& subtitle, bool xlink, std::string_view defs) {
  const std::string margin = svg_number(kMargin);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  if (xlink) out += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
  out += " width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
         "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
  out += "<title>" + title + "</title>\n";
  out += defs;
  out += "<rect class=\"background\" width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
  out += "<text class=\"title\" x=\"" + margin + "\" y=\"28\" font-size=\"16\" font-weight=\"bold\">" + title + "</text>\n";
  out += "<text class=\"subtitle\" x=\"" + margin + "\" y=\"48\" font-size=\"12\" fill=\"#333333\">" + subtitle +
         "</text>\n";
}

gene_kind kind_of_gene(std::string_view name) {
  // One leading sign is ignored, so "-trnA" and "trnA" are of the same kind.
  if (!name.empty() && (name[0] == '-' || name[0] == '+')) name.remove_prefix(1);
  if (starts_with_ci(name, "rrn")) return gene_kind::rrna;
  if (starts_with_ci(name, "trn")) return gene_kind::trna;
  for (std::string_view p : {"atp", "cob", "cox", "cyt", "nad", "orf", "muts", "secy"}) {
    if (starts_with_ci(name, p)) return gene_kind::protein;
  }
  // The digit is required because "nd" alone is too short to tell: "ND4L" counts as
  // protein-coding, "nd7" as other.
  if (starts_with_ci(name, "nd") && name.size() > 2 && name[2] >= '1' && name[2] <= '6') return gene_kind::protein;
  return gene_kind::other;
}

const char* gene_kind_fill(gene_kind kind) { return kKindFill[static_cast<size_t>(kind)]; }
const char* gene_kind_label(gene_kind kind) { return kKindLabel[static_cast<size_t>(kind)]; }
const char* gene_kind_class(gene_kind kind) { return kKindClass[static_cast<size_t>(kind)]; }

std::string svg_escaped(std::string_view s) { return escaped(s); }

std::string scenario_svg(const gene_order& src, const gene_order& tgt, const operation& scen,
                         const std::string& src_short, const std::string& tgt_short, const std::string& method,
                         const operation_weights* weights) {
  // picture refers to this vector, so it has to be a named local that lives until render() has
  // returned.
  const std::vector<scenario_step> steps = flatten_scenario(scen, src);
  // With no steps the source itself must equal the target, otherwise the exception below is
  // thrown.
  const gene_order& reached = steps.empty() ? src : steps.back().after;
  if (reached != tgt) throw std::invalid_argument("the scenario does not turn the source into the target");
  return picture(src, steps, src_short, tgt_short, method, weights).render();
}

std::string svg_file_name(const std::string& src_short, const std::string& tgt_short) {
  constexpr size_t kNameMax = 255;
  std::string name;
  name.reserve(src_short.size() + tgt_short.size() + 8);
  append_file_escaped(name, src_short, true);
  name += '+';
  append_file_escaped(name, tgt_short, false);
  // The 4 stands for ".svg", so a joined name of up to 251 bytes is used whole. Lengths are
  // counted after escaping, where one byte can take three.
  if (name.size() + 4 <= kNameMax) return name + ".svg";

  // FNV-1a over both names and the separator
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  char hex[17];
  auto res = std::to_chars(hex, hex + 16, h, 16);
  // to_chars writes neither leading zeros nor a terminating NUL; the padding keeps the hash at 16
  // digits, so that 0xabc becomes thirteen zeros and "abc".
  const std::string digits = std::string(static_cast<size_t>(16 - (res.ptr - hex)), '0') + std::string(hex, res.ptr);
  // 234 bytes remain beside ".svg", the "~" and the hash. As '~' is escaped within names, a
  // shortened name cannot equal one that was used whole.
  const size_t keep = kNameMax - 4 - 1 - 16;
  // never cut inside an escape
  size_t cut = keep;
  // An escape takes three bytes, so it would be split only if its '%' were the last or the last
  // but one byte kept. The name has over 251 bytes here, so both indices exist.
  if (name[keep - 1] == '%') cut = keep - 1;
  else if (name[keep - 2] == '%') cut = keep - 2;
  return name.substr(0, cut) + "~" + digits + ".svg";
}

// Returns the path of the finished file, replacing an earlier one of that name, and throws
// std::runtime_error on failure.
std::filesystem::path write_picture_file(const std::filesystem::path& dir, const std::string& src_short,
                                         const std::string& tgt_short, const std::string& svg) {
  std::error_code ec;
  // An existing directory is no error, and missing parents are created as well.
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create directory " + dir.string() + ": " + ec.message());
  const std::filesystem::path path = dir / svg_file_name(src_short, tgt_short);
  // written under a short temporary name beside it (the picture's own name may already use the
  // whole length a name can have) and renamed into place once complete: a picture that fails to
  // be written (a full disk) never stays cut under its name
  const temporary_file temp = make_temporary_file((dir / ".picture-").string());
  if (temp.fd < 0) throw std::runtime_error("cannot write " + path.string());
  const int fd = temp.fd;
  const char* p = svg.data();
  std::size_t left = svg.size();
  int error = 0;
  while (left > 0 && error == 0) {
    // write may take fewer bytes than offered, so the loop goes on with the rest; a call
    // interrupted by a signal is repeated.
    const ssize_t n = ::write(fd, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      error = errno;
    }
  }
  // close can be the first to report a failed write, so its result counts, but an earlier error is
  // kept. The file is closed before the rename, so nothing incomplete gets the final name.
  if (::close(fd) != 0 && error == 0) error = errno;
  // Both names are in one directory, so the rename stays within a file system and replaces an
  // older picture in one step.
  if (error == 0 && std::rename(temp.path.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) unlink(temp.path.c_str());
  // Reached on success and failure alike, after the temporary name has been renamed away or
  // unlinked.
  release_temporary_file(temp.entry);
  if (error != 0) wait_if_ending();  // the file was removed by a process that is ending
  if (error != 0) throw std::runtime_error("cannot write " + path.string());
  return path;
}
