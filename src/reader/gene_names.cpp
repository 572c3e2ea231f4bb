/*
 * Maps the many spellings of mitochondrial gene names to one short name each, and tells the two
 * leucine and two serine tRNAs apart. Protein and rRNA names are reduced to a key of lower-case
 * letters and digits and looked up, first from the whole text and then from its core. tRNA text is
 * searched for the amino acid first, because the meaning of a codon or anticodon depends on it.
 * Anticodons are turned into codons, so codon_family alone decides the family. The functions share
 * no mutable state, and an empty string or 0 stands for not recognized.
 */
#include "reader/gene_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Lower-case letters and digits of `text` only: "ATP synthase F0 subunit 6" -> "atpsynthasef0subunit6".
std::string compact_key(std::string_view text) {
  std::string key;
  key.reserve(text.size());
  for (char c : text)
    if (is_alpha(c) || is_digit(c)) key.push_back(lower(c));
  return key;
}

// True only if something is left before the tail, so strip_suffixes cannot reduce a key such as
// `gene` to nothing.
bool ends_with(const std::string& s, std::string_view tail) { return s.size() > tail.size() && s.ends_with(tail); }

// Removes what follows a name without changing it: a piece or copy suffix ("-a", "_0"), a
// trailing "gene", "protein" or "partial", and the text from a parenthesis on.
std::string_view name_core(std::string_view text) {
  const size_t paren = text.find('(');
  // A parenthesis at the very start is left alone, as cutting there would leave no name.
  if (paren != std::string_view::npos && paren > 0) text = text.substr(0, paren);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // MITOS pieces and copies: nad4-a, nad4-b, cox1_0, cox1_1
  if (text.size() > 2 && text[text.size() - 2] == '-' && is_alpha(text.back()) && text.size() > 4)
    text.remove_suffix(2);
  // Only digits after the last underscore count as a copy number: `cox1_0` becomes `cox1`, while
  // `cox1_a` stays whole.
  size_t u = text.rfind('_');
  if (u != std::string_view::npos && u > 0 && u + 1 < text.size() &&
      std::all_of(text.begin() + static_cast<std::ptrdiff_t>(u) + 1, text.end(), is_digit))
    text = text.substr(0, u);
  return text;
}

// Repeats until no tail fits, since suffixes stack in any order: `nad1partialcds` loses `cds` in
// the first pass and `partial` in the second, leaving `nad1`.
std::string strip_suffixes(std::string key) {
  for (bool again = true; again;) {
    again = false;
    for (std::string_view tail : {"gene", "protein", "partial", "cds"}) {
      if (ends_with(key, tail)) {
        key.erase(key.size() - tail.size());
        again = true;
      }
    }
  }
  return key;
}

// "1", "i" -> 1 ... "6", "vi" -> 6; "4l", "ivl" -> 40 (nad4l); anything else -> 0.
int subunit_number(std::string_view s) {
  static constexpr std::array<std::string_view, 7> roman = {"", "i", "ii", "iii", "iv", "v", "vi"};
  // 40 lies outside the single digits, so callers can tell 4L from 4 and their range checks on
  // other genes reject it.
  if (s == "4l" || s == "ivl") return 40;
  if (s.size() == 1 && s[0] >= '1' && s[0] <= '9') return s[0] - '0';
  for (int k = 1; k < 7; ++k)
    if (s == roman[static_cast<size_t>(k)]) return k;
  return 0;
}

// The subunit written after one of `prefixes` in `key`, 0 when none fits.
int subunit_after(const std::string& key, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes) {
    if (key.size() > p.size() && key.starts_with(p)) {
      const int n = subunit_number(std::string_view(key).substr(p.size()));
      // A prefix that fits but leaves no number does not end the search. For
      // `cytochromecoxidasesubunitii` the longest prefix leaves `ii`, which is 2; the shorter
      // `cytochromecoxidase` would leave `subunitii`, which is 0.
      if (n != 0) return n;
    }
  }
  return 0;
}

// Expects a key from compact_key. Cytochrome b has no subunit number and is matched whole; the
// other genes need a known prefix followed by nothing but a number. A number outside a gene's
// range gives no name, so `cox4` yields an empty string.
std::string protein_of_key(const std::string& key) {
  if (key.empty()) return "";
  static constexpr std::array<std::string_view, 10> cob = {"cob",
                                                           "cytb",
                                                           "cyb",
                                                           "ctyb",
                                                           "cytochromeb",
                                                           "apocytochromeb",
                                                           "cytochtromeb",
                                                           "cytochromebgene",
                                                           "cytochromeboxidase",
                                                           "cytbapoenzyme"};
  if (std::find(cob.begin(), cob.end(), key) != cob.end()) return "cob";
  int n = subunit_after(key, {"cytochromecoxidasesubunit", "cytochromeoxidasesubunit", "cytochromecoxidase",
                              "cytochromeoxidase", "cox", "co"});
  if (n >= 1 && n <= 3) return "cox" + std::to_string(n);
  n = subunit_after(key, {"atpsynthasef0subunit", "atpsynthasefosubunit", "atpsynthasesubunit",
                          "atpsynthetasef0subunit", "atpsynthetasefosubunit", "atpsynthetasesubunit", "atpsynthase",
                          "atpsynthetase", "atpasesubunit", "atpase", "atp", "at"});
  if (n == 6 || n == 8 || n == 9) return "atp" + std::to_string(n);
  n = subunit_after(key,
                    {"nadhdehydrogenasesubunit", "naddehydrogenasesubunit", "nadhubiquinoneoxidoreductasesubunit",
                     "nadhubiquinoneoxidoreductasechain", "nadhdehydrogenase", "nadhsubunit", "nadh", "nad", "nd"});
  // `nd4l` leaves `4l` after `nd`, which is 40, and so is kept apart from nad4.
  if (n == 40) return "nad4l";
  if (n >= 1 && n <= 6) return "nad" + std::to_string(n);
  return "";
}

// Goes from strict to loose: whole short names, short names followed by their kind, then
// descriptions judged by how they begin. An empty result means that no step matched.
std::string rrna_of_key(const std::string& key) {
  if (key.empty()) return "";
  static constexpr std::array<std::string_view, 8> small = {"rrns",  "rns", "rnr1",    "rrn12",
                                                            "srrna", "ssu", "ssurrna", "rrn12s"};
  static constexpr std::array<std::string_view, 8> large = {"rrnl",  "rnl", "rnr2",    "rrn16",
                                                            "lrrna", "lsu", "lsurrna", "rrn16s"};
  if (std::find(small.begin(), small.end(), key) != small.end()) return "rrnS";
  if (std::find(large.begin(), large.end(), key) != large.end()) return "rrnL";
  // "rrnL rRNA", "rrnS rRNA": a short name followed by its kind
  for (std::string_view kind : {"rrna", "rna"}) {
    // `rrnlrrna` ends in `rrna` and leaves the head `rrnl`, which is in the large list. The size
    // test makes sure that a head remains.
    if (key.size() <= kind.size() || !key.ends_with(kind)) continue;
    const std::string head = key.substr(0, key.size() - kind.size());
    if (std::find(small.begin(), small.end(), head) != small.end()) return "rrnS";
    if (std::find(large.begin(), large.end(), head) != large.end()) return "rrnL";
  }
  // "12S ribosomal RNA", "small subunit ribosomal RNA", "16S risbosomal RNA", "large ribosomal RNA"
  const bool rna = key.find("rna") != std::string::npos || key.find("ribosom") != std::string::npos;
  const bool is_small = key.starts_with("12s") || key.starts_with("small") || key.starts_with("s12");
  const bool is_large = key.starts_with("16s") || key.starts_with("large") || key.starts_with("l16");
  // The beginning alone is not enough, since `small` or `large` can open other names: the key must
  // also speak of RNA or ribosomes, or be just `12s`.
  if (is_small && (rna || key == "12s")) return "rrnS";
  if (is_large && (rna || key == "16s")) return "rrnL";
  return "";
}

// Tries `text`, then its core without piece suffixes and parentheses, with and without an
// "mt" prefix (MT-CO1, MT-RNR1).
template <class Lookup>
std::string canonical(std::string_view text, Lookup lookup) {
  // The whole text goes first because the core can lose meaning: `nad4-l` gives the key `nad4l`,
  // but its core is `nad4`. The core helps with `cox1_0`, whose full key `cox10` matches nothing
  // while `cox1` does.
  for (std::string_view t : {text, name_core(text)}) {
    std::string key = strip_suffixes(compact_key(t));
    std::string name = lookup(key);
    // The prefix is removed only after the full key has failed: `MT-CO1` gives `mtco1`, which is
    // unknown, and then `co1`, which is cox1.
    if (name.empty() && key.starts_with("mt")) name = lookup(key.substr(2));
    if (!name.empty()) return name;
  }
  return "";
}

struct amino_code {
  std::string_view three;
  char one;
};
constexpr std::array<amino_code, 22> amino_codes = {
    {{"ala", 'A'}, {"arg", 'R'}, {"asn", 'N'}, {"asp", 'D'}, {"cys", 'C'}, {"gln", 'Q'}, {"glu", 'E'}, {"gly", 'G'},
     {"his", 'H'}, {"ile", 'I'}, {"leu", 'L'}, {"lys", 'K'}, {"met", 'M'}, {"phe", 'F'}, {"pro", 'P'}, {"ser", 'S'},
     {"thr", 'T'}, {"trp", 'W'}, {"tyr", 'Y'}, {"val", 'V'}, {"sec", 'U'}, {"pyl", 'O'}}};

// Expects lower case; returns 0 for letters that are not in the table.
char amino_of_three(std::string_view three) {
  for (const amino_code& a : amino_codes)
    if (a.three == three) return a.one;
  return 0;
}

// Goes by the same table, so B, J, X and Z are no amino acids here. Expects upper case.
bool is_amino_letter(char c) {
  for (const amino_code& a : amino_codes)
    if (a.one == c) return true;
  return false;
}

// Lower case only; t and u are both accepted, so DNA and RNA spellings work.
bool is_codon_letter(char c) { return std::string_view("acgtunry").find(c) != std::string_view::npos; }

// The family told by the first three-letter group of codon letters in `rest` (lower case),
// standing alone between non-letters: an ambiguity letter (N, R, Y) makes it a codon family
// ("UUR", "CUN"), otherwise, in a name, it is the anticodon ("trnL(uaa)", "trnL2-taa").
int family_of_groups(char amino, std::string_view rest) {
  for (size_t i = 0; i + 3 <= rest.size(); ++i) {
    // A group inside a longer word is skipped. Nothing is checked before index 0, so `rest` has to
    // begin right behind the amino acid or its number.
    if (i > 0 && is_alpha(rest[i - 1])) continue;
    if (i + 3 < rest.size() && is_alpha(rest[i + 3])) continue;
    const std::string_view g = rest.substr(i, 3);
    if (!std::all_of(g.begin(), g.end(), is_codon_letter)) continue;
    const bool ambiguous = g.find_first_of("nry") != std::string_view::npos;
    // The first group decides, even if it gives 0. For leucine, `(uaa)` is read as an anticodon,
    // whose codon UUA is family 2, and `(cun)` as a codon of family 1.
    return ambiguous ? codon_family(amino, g) : anticodon_family(amino, g);
  }
  return 0;
}

// The family given by the first three-letter group of codon letters among the three words
// after `word` in `low` ("codons recognized: UUR", "anticodon: taa"); -1 when `word` does not
// occur ("codon" inside "anticodon" does not count).
int family_after_word(char amino, const std::string& low, std::string_view word, bool anticodon) {
  size_t at = low.find(word);
  // Steps over each `codon` that is the end of `anticodon`, so that an anticodon is not read as a
  // codon.
  while (at != std::string::npos && word == "codon" && at >= 4 && low.compare(at - 4, 4, "anti") == 0)
    at = low.find(word, at + 1);
  if (at == std::string::npos) return -1;
  size_t i = at + word.size();
  while (i < low.size() && is_alpha(low[i])) ++i;  // the rest of the word ("codons")
  // In `codons recognized: uur` the s is skipped above, `recognized` is the first word and `uur`
  // the second, which gives leucine family 2. The limit of three words keeps unrelated text
  // further on from being taken for a codon.
  for (int words = 0; words < 3 && i < low.size(); ++words) {
    while (i < low.size() && !is_alpha(low[i])) ++i;
    const size_t begin = i;
    while (i < low.size() && is_alpha(low[i])) ++i;
    const std::string_view g = std::string_view(low).substr(begin, i - begin);
    if (g.size() == 3 && std::all_of(g.begin(), g.end(), is_codon_letter))
      return anticodon ? anticodon_family(amino, g) : codon_family(amino, g);
  }
  return 0;
}

// Works on upper-case RNA letters. R and Y stand for purine and pyrimidine and so change places; N
// and anything unknown become N.
char complement(char c) {
  switch (c) {
    case 'A': return 'U';
    case 'U': return 'A';
    case 'C': return 'G';
    case 'G': return 'C';
    case 'R': return 'Y';
    case 'Y': return 'R';
    default: return 'N';
  }
}

}  // namespace

std::string canonical_protein_name(std::string_view text) { return canonical(text, protein_of_key); }

std::string canonical_rrna_name(std::string_view text) { return canonical(text, rrna_of_key); }

// Family 1 is CUN for leucine and AGN for serine, family 2 is UUR and UCN. Case does not matter
// and T counts as U. Any other amino acid, length or codon gives 0.
int codon_family(char amino, std::string_view codon) {
  if (codon.size() != 3) return 0;
  std::string c;
  for (char x : codon)
    c.push_back(x == 't' || x == 'T' ? 'U' : static_cast<char>(std::toupper(static_cast<unsigned char>(x))));
  if (amino == 'L') {
    if (c.starts_with("CU")) return 1;
    // UUU and UUC code for phenylalanine, so a third letter of U, C or Y is refused; A, G, R and N
    // pass.
    if (c.starts_with("UU") && c[2] != 'U' && c[2] != 'C' && c[2] != 'Y') return 2;
  } else if (amino == 'S') {
    if (c.starts_with("AG")) return 1;  // AGA and AGG read serine in most animal mitochondrial codes
    if (c.starts_with("UC")) return 2;
  }
  return 0;
}

int anticodon_family(char amino, std::string_view anticodon) {
  if (anticodon.size() != 3) return 0;
  std::string codon;
  // The strands pair in opposite directions, so the anticodon is read from its last letter. For
  // serine, `tga` gives U, C, A, and UCA is family 2; `gct` gives AGC, family 1.
  for (size_t i = 3; i-- > 0;) {
    char x = static_cast<char>(std::toupper(static_cast<unsigned char>(anticodon[i])));
    if (x == 'T') x = 'U';
    codon.push_back(complement(x));
  }
  return codon_family(amino, codon);
}

// Finds the amino acid, the written number and the codon family in a product, gene name or note.
// known_amino serves only to interpret codons when the text names no amino acid itself; the
// returned amino is then 0, so the caller can tell what the text really said.
trna_clue read_trna_text(std::string_view text, char known_amino) {
  trna_clue clue;
  std::string low;
  low.reserve(text.size());
  for (char c : text) low.push_back(lower(c));
  size_t rest = std::string::npos;  // where the text after the amino acid (and its number) starts
  auto take_number = [&](size_t i) {
    // A 1 or 2 that begins a longer number, as in `leu12`, is no family number. `rest` is set
    // either way, so the search for a codon group starts behind what was used.
    if (i < low.size() && (low[i] == '1' || low[i] == '2') && (i + 1 == low.size() || !is_digit(low[i + 1]))) {
      clue.number = low[i] - '0';
      ++i;
    }
    rest = i;
  };
  // "tRNA-Leu", "tRNA_Ser1", "transfer RNA-Leu", "tRNA Leu (UUR)"
  for (std::string_view head : {"trna", "transfer rna"}) {
    size_t at = low.find(head);
    if (at == std::string::npos || clue.amino != 0) continue;
    size_t i = at + head.size();
    while (i < low.size() && (low[i] == '-' || low[i] == '_' || low[i] == ' ' || low[i] == '(')) ++i;
    // The three letters must stand alone; otherwise `trna-methyltransferase` would be read as
    // methionine.
    if (i + 3 <= low.size() && (i + 3 == low.size() || !is_alpha(low[i + 3]))) {
      clue.amino = amino_of_three(std::string_view(low).substr(i, 3));
      if (clue.amino != 0) take_number(i + 3);
    }
  }
  // "trnL", "trnL1", "TRNL1", "trnL(uaa)", "trnM_0(cat)", "mt-tl1"
  if (clue.amino == 0) {
    std::string_view s = low;
    if (s.starts_with("mt-t"))
      s = s.substr(4);
    else if (s.starts_with("trn"))
      s = s.substr(3);
    else
      s = {};
    // "tRNA-OTHER", "tRNA-Glx", "tRNA-Xaa", "tRNA-Ter": the word tRNA before no standard amino
    // acid, not trnA; "trnA-ugc", "trnA(ugc)" and "trnA_1" are trnA
    if (s.size() > 2 && s[0] == 'a' && (s[1] == '-' || s[1] == '_' || s[1] == ' ')) {
      std::string_view word = s.substr(2);
      size_t letters = 0;
      while (letters < word.size() && is_alpha(word[letters])) ++letters;
      word = word.substr(0, letters);
      const bool anticodon = word.size() == 3 && std::all_of(word.begin(), word.end(), is_codon_letter);
      if (!word.empty() && !anticodon) s = {};
    }
    // The letter must not begin a longer word. In `trnl2-taa` the l stands before a digit and is
    // accepted.
    if (!s.empty() && is_alpha(s[0]) && (s.size() == 1 || !is_alpha(s[1]))) {
      const char one = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
      if (is_amino_letter(one)) {
        clue.amino = one;
        // `s` is a view into `low`, so the pointer difference is the letter's index there: 3 for
        // `trnl2-taa`. take_number then starts at 4, reads 2 and leaves `rest` at `-taa`.
        take_number(static_cast<size_t>(s.data() - low.data()) + 1);
      }
    }
  }
  // "L", "L2", "S1": a one-letter product
  if (clue.amino == 0 && !low.empty() && low.size() <= 2 && is_alpha(low[0]) &&
      (low.size() == 1 || low[1] == '1' || low[1] == '2')) {
    const char one = static_cast<char>(std::toupper(static_cast<unsigned char>(low[0])));
    if (is_amino_letter(one)) {
      clue.amino = one;
      take_number(1);
    }
  }
  const bool own_amino = clue.amino != 0;
  if (!own_amino) clue.amino = known_amino;
  // A number means something only where two families exist; for other amino acids it is cleared
  // and no codon is looked for.
  if (!has_two_families(clue.amino)) {
    clue.number = 0;
    if (!own_amino) clue.amino = 0;
    return clue;
  }
  // A named anticodon is preferred to a named codon. Both -1, for a word that is absent, and 0,
  // for no usable group, lead on to the next source.
  int f = family_after_word(clue.amino, low, "anticodon", true);
  if (f <= 0) {
    const int g = family_after_word(clue.amino, low, "codon", false);
    f = g > 0 ? g : 0;
  }
  // An unlabelled group is used last, and only if the text itself gave the amino acid, since
  // `rest` is unset otherwise.
  if (f == 0 && rest != std::string::npos) f = family_of_groups(clue.amino, std::string_view(low).substr(rest));
  clue.family = f;
  if (!own_amino) clue.amino = 0;
  return clue;
}

// Reads the first number in the list as a codon index from 0 to 63, in base-4 digits over UCAG. 34
// is 2, 0, 2 and gives AUA; 0 gives UUU and 63 gives GGG.
std::string codon_of_index_list(std::string_view list) {
  size_t i = 0;
  while (i < list.size() && !is_digit(list[i])) ++i;
  int n = 0;
  size_t digits = 0;
  while (i < list.size() && is_digit(list[i]) && digits < 3) {
    n = n * 10 + (list[i] - '0');
    ++i;
    ++digits;
  }
  // At most three digits are read, so n cannot overflow; no digits or a number above 63 gives an
  // empty string.
  if (digits == 0 || n > 63) return "";
  static constexpr std::string_view bases = "UCAG";
  return {bases[static_cast<size_t>(n / 16)], bases[static_cast<size_t>(n / 4 % 4)], bases[static_cast<size_t>(n % 4)]};
}

// `amino` is a one-letter code. Leucine of family 2 gives trnL2; with family 0 the digit is left
// out and the name is trnL.
std::string trna_name(char amino, int family) {
  std::string name = "trn";
  name.push_back(amino);
  if (has_two_families(amino) && (family == 1 || family == 2)) name.push_back(static_cast<char>('0' + family));
  return name;
}
