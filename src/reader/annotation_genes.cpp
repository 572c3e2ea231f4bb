#include "reader/annotation_genes.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_map>
#include <utility>

#include "reader/gene_names.h"
#include "reader/text_lines.h"
#include "reader/trna_anticodon.h"

namespace {

using kind = annotated_feature::kind;

// One gene of the record before copies are dropped.
struct gene_place {
  std::int64_t start = 0;
  std::int64_t end = 0;  // its last position (across the origin: after it)
  int strand = 1;
  std::string name;   // canonical, or the source name when unknown
  bool known = true;  // a canonical name
  bool trna = false;
  char amino = 0;  // tRNAs: the amino acid
  int family = 0;  // leucine and serine: family told by a codon or anticodon
  int number = 0;  // leucine and serine: the submitter's bare number
  int read_family = 0;    // leucine and serine: the family its own bases tell (0: no bases, or no anticodon found)
  std::string anticodon;  // the anticodon read from its bases
  bool mixed_strands = false;
  int pieces = 1;
};

// Annotation of a control region, an origin or another element that is no gene (BED names).
bool names_no_gene(std::string_view name) {
  std::string low;
  for (char c : name) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (name.starts_with("OH") || name.starts_with("OL")) return true;
  for (std::string_view w : {"cr", "ctrl", "d-loop", "d_loop", "dloop", "control", "rep_origin", "origin", "intron"})
    if (low == w || (low.starts_with(w) && w.size() > 2)) return true;
  return false;
}

// The anticodon sequence of a GenBank /anticodon value "(pos:15026..15028,aa:Lys,seq:ttt)".
std::string_view anticodon_sequence(std::string_view value) {
  const size_t at = value.find("seq:");
  if (at == std::string_view::npos) return {};
  return value.substr(at + 4, 3);
}

// The texts that may name a feature, in the order they are tried.
std::vector<const std::string*> name_texts(const annotated_feature& f) {
  std::vector<const std::string*> texts;
  for (const std::string* t : {&f.gene, &f.name, &f.product, &f.note})
    if (!t->empty()) texts.push_back(t);
  return texts;
}

std::string first_text(const annotated_feature& f) {
  for (const std::string* t : {&f.gene, &f.name, &f.product, &f.note})
    if (!t->empty()) return *t;
  return "";
}

// The amino acid that the texts of `f` name, 0 when none.
char amino_of(const annotated_feature& f) {
  for (const std::string* t : {&f.product, &f.gene, &f.name, &f.note}) {
    if (t->empty()) continue;
    const trna_clue c = read_trna_text(*t);
    if (c.amino != 0) return c.amino;
  }
  return 0;
}

// Reads the family and the number of a tRNA of `g.amino` from the texts of `f` where `g` has none yet.
void read_trna_clues(const annotated_feature& f, gene_place& g) {
  for (const std::string* t : {&f.gene, &f.name, &f.product, &f.note}) {
    if (t->empty()) continue;
    const trna_clue c = read_trna_text(*t, g.amino);
    if (c.amino != 0 && c.amino != g.amino) continue;
    if (g.family == 0) g.family = c.family;
    if (g.number == 0) g.number = c.number;
  }
}

// Fills the tRNA fields of `g` from `f`, then from `gene`, the gene feature over it (nullptr:
// none), where `f` says less (MitoZ writes `trnL(uag)` on the gene and `tRNA-Leu` on the tRNA);
// false when no amino acid is found.
bool read_trna(const annotated_feature& f, const annotated_feature* gene, gene_place& g) {
  g.amino = amino_of(f);
  if (g.amino == 0 && gene != nullptr) g.amino = amino_of(*gene);
  if (g.amino == 0) return false;
  g.trna = true;
  g.name = trna_name(g.amino, 0);
  if (!has_two_families(g.amino)) return true;
  // codon evidence first: /codon_recognized, /anticodon, then codons written in the texts
  if (!f.codon_recognized.empty()) g.family = codon_family(g.amino, f.codon_recognized.substr(0, 3));
  if (g.family == 0 && !f.anticodon.empty()) g.family = anticodon_family(g.amino, anticodon_sequence(f.anticodon));
  read_trna_clues(f, g);
  if (gene != nullptr && amino_of(*gene) == g.amino) read_trna_clues(*gene, g);
  if (!f.bases.empty()) {
    g.anticodon = read_anticodon(f.bases, g.amino).anticodon;
    g.read_family = anticodon_family(g.amino, g.anticodon);
  }
  return true;
}

// Whether gene feature `g` is represented by a CDS, rRNA or tRNA feature of the record.
bool represented(const annotated_feature& g, const std::vector<annotated_feature>& features,
                 const std::unordered_map<std::string, const annotated_feature*>& by_id) {
  for (const annotated_feature& f : features) {
    if (f.type == kind::gene) continue;
    if (f.strand == g.strand && (f.start == g.start || f.end == g.end)) return true;
    // GFF3: the feature's parent chain reaches g
    if (!g.id.empty()) {
      const annotated_feature* p = &f;
      for (int depth = 0; p != nullptr && depth < 8; ++depth) {
        if (p->parent == g.id) return true;
        auto it = by_id.find(p->parent);
        p = it == by_id.end() ? nullptr : it->second;
      }
    }
  }
  return false;
}

// The gene feature over tRNA feature `f`: its GFF3 parent, else the first of `trna_genes` (the
// gene features that name a tRNA, and the amino acid `f` names if it names one) on its strand
// that holds it or starts or ends where it does (as a gene feature is taken to stand for the
// tRNA); nullptr when none.
const annotated_feature* gene_over(const annotated_feature& f,
                                   const std::vector<std::pair<const annotated_feature*, char>>& trna_genes,
                                   const std::unordered_map<std::string, const annotated_feature*>& by_id) {
  const char amino = amino_of(f);
  if (!f.parent.empty()) {
    auto it = by_id.find(f.parent);
    if (it != by_id.end() && it->second->type == kind::gene) return it->second;
  }
  const bool across = f.start > f.end;  // across the origin
  for (const auto& [g, gene_amino] : trna_genes) {
    if (g->strand != f.strand || (amino != 0 && gene_amino != amino)) continue;
    if (g->start == f.start || g->end == f.end) return g;
    if ((g->start > g->end) == across && g->start <= f.start && f.end <= g->end) return g;
  }
  return nullptr;
}

std::string strand_sign(int strand) { return strand < 0 ? "-" : "+"; }

}  // namespace

record_genes genes_of_record(const annotation_record& record, bool circular) {
  record_genes out;
  std::unordered_map<std::string, const annotated_feature*> by_id;
  for (const annotated_feature& f : record.features)
    if (!f.id.empty()) by_id.emplace(f.id, &f);

  std::vector<std::pair<const annotated_feature*, char>> trna_genes;  // with the amino acid each names
  for (const annotated_feature& f : record.features) {
    const char amino = f.type == kind::gene ? amino_of(f) : 0;
    if (amino != 0) trna_genes.emplace_back(&f, amino);
  }

  std::vector<gene_place> genes;
  for (const annotated_feature& f : record.features) {
    if (f.type == kind::gene && names_no_gene(first_text(f))) continue;
    if (f.type == kind::gene && represented(f, record.features, by_id)) continue;
    gene_place g;
    g.start = f.start;
    g.end = f.end;
    g.strand = f.strand;
    g.mixed_strands = f.mixed_strands;
    const std::vector<const std::string*> texts = name_texts(f);
    auto try_names = [&](std::string (*canonical)(std::string_view)) {
      for (const std::string* t : texts) {
        g.name = canonical(*t);
        if (!g.name.empty()) return true;
      }
      return false;
    };
    bool named = false;
    switch (f.type) {
      case kind::cds: named = try_names(canonical_protein_name); break;
      case kind::rrna: named = try_names(canonical_rrna_name); break;
      case kind::trna: named = read_trna(f, gene_over(f, trna_genes, by_id), g); break;
      case kind::gene:
        named = try_names(canonical_protein_name) || try_names(canonical_rrna_name) || read_trna(f, nullptr, g);
        break;
    }
    if (!named) {
      g.known = false;
      g.name = underscored(first_text(f));
      if (g.name.empty()) g.name = f.type == kind::trna ? "tRNA" : f.type == kind::rrna ? "rRNA" : "CDS";
    }
    genes.push_back(std::move(g));
  }
  // genes are placed where they start as read with cox1 forward (in a record without cox1, with
  // most of its genes forward): by their starts, or, when the record is read backwards, by their
  // ends from the last, so that a record and its reverse complement place overlapping and
  // nested genes alike
  const gene_place* first_cox1 = nullptr;
  std::int64_t minus = 0;
  for (const gene_place& g : genes) {
    if (g.name == "cox1" && (first_cox1 == nullptr || g.start < first_cox1->start)) first_cox1 = &g;
    minus += g.strand < 0 ? 1 : 0;
  }
  const bool backwards = first_cox1 != nullptr ? first_cox1->strand < 0
                                               : minus * 2 > static_cast<std::int64_t>(genes.size());
  if (backwards) {
    std::stable_sort(genes.begin(), genes.end(), [](const gene_place& a, const gene_place& b) { return a.end > b.end; });
    std::reverse(genes.begin(), genes.end());
  } else {
    std::stable_sort(genes.begin(), genes.end(),
                     [](const gene_place& a, const gene_place& b) { return a.start < b.start; });
  }

  // pieces: neighbours of one name and strand (introns, MITOS nad4-a/nad4-b, cox1_0/cox1_1)
  std::vector<gene_place> joined;
  for (gene_place& g : genes) {
    if (!joined.empty() && !g.trna && !joined.back().trna && joined.back().name == g.name &&
        joined.back().strand == g.strand) {
      ++joined.back().pieces;
      continue;
    }
    joined.push_back(std::move(g));
  }
  genes = std::move(joined);
  for (const gene_place& g : genes)
    if (g.pieces > 1) out.changes.push_back(std::to_string(g.pieces) + " pieces of " + g.name + " read as one gene");

  // leucine and serine: numbers are used only where no tRNA of the record contradicts the
  // convention (1: CUN and AGN, 2: UUR and UCN) by its codon or anticodon, stated or read
  // from its bases
  bool numbers_trusted = true, numbers_read_wrong = false, numbers_needed = false;
  for (const gene_place& g : genes) {
    if (!g.trna || !has_two_families(g.amino) || g.number == 0) continue;
    if (g.family != 0 && g.family != g.number) numbers_trusted = false;
    if (g.family == 0 && g.read_family != 0 && g.read_family != g.number) numbers_read_wrong = true;
    if (g.family == 0) numbers_needed = true;
  }
  if (!numbers_trusted && numbers_needed)
    out.changes.push_back("tRNA numbers not used: they contradict the codons of this record");
  else if (numbers_trusted && numbers_read_wrong)
    out.changes.push_back("tRNA numbers not used: they contradict the anticodons of this record");
  if (numbers_read_wrong) numbers_trusted = false;
  for (char amino : {'L', 'S'}) {
    std::vector<gene_place*> open;
    std::set<int> identified;
    const std::string product = amino == 'L' ? "tRNA-Leu" : "tRNA-Ser";
    for (gene_place& g : genes) {
      if (!g.trna || g.amino != amino) continue;
      // stated evidence first, then a trusted number, then the tRNA's own anticodon
      if (g.family != 0 && g.read_family != 0 && g.read_family != g.family)
        out.changes.push_back(product + " at " + std::to_string(g.start) + " kept as " + trna_name(amino, g.family) +
                              " as stated, against its anticodon " + g.anticodon);
      if (g.family == 0 && numbers_trusted) g.family = g.number;
      if (g.family == 0 && g.read_family != 0) {
        g.family = g.read_family;
        out.changes.push_back(product + " at " + std::to_string(g.start) + " named " + trna_name(amino, g.family) +
                              " from its anticodon " + g.anticodon);
      }
      if (g.family != 0)
        identified.insert(g.family);
      else
        open.push_back(&g);
    }
    if (open.size() == 1 && identified.size() == 1) {
      gene_place& g = *open.front();
      g.family = 3 - *identified.begin();
      open.clear();
      out.changes.push_back(product + " at " + std::to_string(g.start) + " named " + trna_name(amino, g.family) +
                            ": the other is " + trna_name(amino, 3 - g.family));
    }
    for (gene_place* g : open)
      out.changes.push_back("unresolved " + product + " at " + std::to_string(g->start) + " kept as " +
                            trna_name(amino, 0));
    for (gene_place& g : genes)
      if (g.trna && g.amino == amino) g.name = trna_name(amino, g.family);
  }

  for (const gene_place& g : genes) {
    if (g.mixed_strands)
      out.changes.push_back("trans-spliced " + g.name + " at " + std::to_string(g.start) +
                            " has parts on both strands: strand of its first part (" + strand_sign(g.strand) +
                            ") taken");
    if (!g.known) out.changes.push_back("unknown gene name kept: " + g.name);
  }

  // the copy kept is the first in the order read as above (from cox1 when circular), so it
  // depends neither on where the record starts nor on the strand it is written on
  const size_t n = genes.size();
  const int step = backwards ? -1 : 1;
  size_t cox1 = n;
  for (size_t i = 0; i < n; ++i) {
    if (genes[i].name != "cox1") continue;
    if (cox1 == n || backwards) cox1 = i;  // read backwards, the first cox1 is the last of the record
  }
  const size_t first = circular && cox1 < n ? cox1 : 0;  // where the gene order starts
  const size_t walk = circular && cox1 < n ? cox1 : step > 0 ? 0 : n - 1;
  std::vector<char> kept(n, 0);
  std::set<std::string> seen;
  std::string dropped;
  for (size_t k = 0; k < n; ++k) {
    const size_t i = step > 0 ? (walk + k) % n : (walk + n - k) % n;
    const gene_place& g = genes[i];
    if (!seen.insert(g.name).second) {
      dropped += (dropped.empty() ? "" : ", ") + g.name + " at " + std::to_string(g.start);
      continue;
    }
    kept[i] = 1;
  }
  for (size_t k = 0; k < n; ++k) {
    const size_t i = (first + k) % n;
    if (kept[i] == 0) continue;
    out.names.push_back(genes[i].name);
    out.strands.push_back(genes[i].strand);
  }
  if (!dropped.empty()) out.changes.push_back("later copies dropped: " + dropped);
  return out;
}
