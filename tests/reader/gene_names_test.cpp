/*
 * Checks that the many spellings of gene names found in annotations come down to one canonical
 * name, and that tRNA texts tell the amino acid, codon family and copy number. Most tests walk a
 * table of texts and expected results through one reader function and print the text of a failing
 * row. The functions are called directly, with no file and no state between calls, so a further
 * spelling needs only a further row. Family numbers mean the same throughout: for leucine 1 is CUN
 * and 2 is UUR, for serine 1 is AGN and 2 is UCN, and 0 is unknown.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "reader/gene_names.h"

namespace {

// An empty second string means that the text names no protein gene of the set. Near neighbours
// have to stay apart: COII must not stop at COI, and ND4L must not become nad4. ND7 and COX4 have
// a familiar stem but a number outside the set, so they give nothing rather than the nearest gene.
TEST(GeneNames, ProteinSpellingsGiveOneCanonicalName) {
  // The rows mix Arabic and Roman numbers (COX1, COXI), a prefix (MT-CO1), a trailing word (COX1
  // gene), suffixes (cox1_0, nad4-a) and misspellings (ctyb). For example, `NADH dehydrogenase
  // subunit IV` has to give nad4, while `subunit 4L` keeps its letter and gives nad4l.
  const std::vector<std::pair<std::string, std::string>> cases = {{"COX1", "cox1"},
                                                                  {"COI", "cox1"},
                                                                  {"CO1", "cox1"},
                                                                  {"COXI", "cox1"},
                                                                  {"cox1", "cox1"},
                                                                  {"cytochrome c oxidase subunit I", "cox1"},
                                                                  {"cytochrome c oxidase subunit 1", "cox1"},
                                                                  {"cytochrome oxidase subunit 1", "cox1"},
                                                                  {"MT-CO1", "cox1"},
                                                                  {"COX1 gene", "cox1"},
                                                                  {"cox1_0", "cox1"},
                                                                  {"COII", "cox2"},
                                                                  {"COXII", "cox2"},
                                                                  {"CO2", "cox2"},
                                                                  {"COIII", "cox3"},
                                                                  {"COXIII", "cox3"},
                                                                  {"cytochrome c oxidase subunit III", "cox3"},
                                                                  {"ATP6", "atp6"},
                                                                  {"AT6", "atp6"},
                                                                  {"ATPase 6", "atp6"},
                                                                  {"ATP synthase F0 subunit 6", "atp6"},
                                                                  {"ATPase subunit 6", "atp6"},
                                                                  {"ATP synthetase F0 Subunit 6", "atp6"},
                                                                  {"AT8", "atp8"},
                                                                  {"ATP synthase subunit 8", "atp8"},
                                                                  {"ATP9", "atp9"},
                                                                  {"ATP synthase F0 subunit 9", "atp9"},
                                                                  {"ND1", "nad1"},
                                                                  {"NAD1", "nad1"},
                                                                  {"nad1", "nad1"},
                                                                  {"NADH dehydrogenase subunit 1", "nad1"},
                                                                  {"NADH dehydrogenase subunit I", "nad1"},
                                                                  {"NAD Dehydrogenase subunit 1", "nad1"},
                                                                  {"NADH dehydrogenase subunit IV", "nad4"},
                                                                  {"nad4-a", "nad4"},
                                                                  {"ND4L", "nad4l"},
                                                                  {"nad4L", "nad4l"},
                                                                  {"NADH dehydrogenase subunit 4L", "nad4l"},
                                                                  {"NAD dehydrogenase subunit 4L", "nad4l"},
                                                                  {"ND6", "nad6"},
                                                                  {"CYTB", "cob"},
                                                                  {"CytB", "cob"},
                                                                  {"CYTb", "cob"},
                                                                  {"cob", "cob"},
                                                                  {"ctyb", "cob"},
                                                                  {"cytochrome b", "cob"},
                                                                  {"apocytochrome b", "cob"},
                                                                  {"cytochtrome b", "cob"},
                                                                  {"MT-CYB", "cob"},
                                                                  // not a protein gene of the set
                                                                  {"orf314", ""},
                                                                  {"dnaB", ""},
                                                                  {"hypothetical protein", ""},
                                                                  {"MutS", ""},
                                                                  {"ND7", ""},
                                                                  {"COX4", ""},
                                                                  {"16S ribosomal RNA", ""},
                                                                  {"tRNA-Leu", ""}};
  // EXPECT, unlike ASSERT, lets the loop go on after a failing row, and the streamed text tells
  // which row it was.
  for (const auto& [text, name] : cases) EXPECT_EQ(canonical_protein_name(text), name) << text;
}

// 12S or small stands for rrnS, 16S or large for rrnL; in RNR1 and rnr2 the digit decides, 1 for
// the small and 2 for the large subunit. 5S ribosomal RNA must give nothing although it ends like
// the accepted names, and so must protein and tRNA texts.
TEST(GeneNames, RrnaSpellingsGiveOneCanonicalName) {
  // A suffix (rrnL_0), a repeated kind (rrnL rRNA) and the typo in `risbosomal` must not change
  // the result.
  const std::vector<std::pair<std::string, std::string>> cases = {{"12S ribosomal RNA", "rrnS"},
                                                                  {"s-rRNA", "rrnS"},
                                                                  {"rrnS", "rrnS"},
                                                                  {"rns", "rrnS"},
                                                                  {"rnr1", "rrnS"},
                                                                  {"RNR1", "rrnS"},
                                                                  {"MT-RNR1", "rrnS"},
                                                                  {"12S rRNA", "rrnS"},
                                                                  {"small subunit ribosomal RNA", "rrnS"},
                                                                  {"small ribosomal RNA", "rrnS"},
                                                                  {"16S ribosomal RNA", "rrnL"},
                                                                  {"16S risbosomal RNA", "rrnL"},
                                                                  {"l-rRNA", "rrnL"},
                                                                  {"rrnL", "rrnL"},
                                                                  {"rnl", "rrnL"},
                                                                  {"rnr2", "rrnL"},
                                                                  {"16S rRNA", "rrnL"},
                                                                  {"large subunit ribosomal RNA", "rrnL"},
                                                                  {"large ribosomal RNA", "rrnL"},
                                                                  {"rrnL_0", "rrnL"},
                                                                  {"rrnL rRNA", "rrnL"},
                                                                  {"rrnS rRNA", "rrnS"},
                                                                  {"ND5", ""},
                                                                  {"5S ribosomal RNA", ""},
                                                                  {"tRNA-Leu", ""}};
  for (const auto& [text, name] : cases) EXPECT_EQ(canonical_rrna_name(text), name) << text;
}

// One row of the tRNA table: a text and the three clue fields expected from it, where 0 means that
// the text does not tell the field.
struct trna_case {
  std::string text;
  // One-letter amino acid code; the 0 in the table is the NUL character, not the digit.
  char amino;
  // Nonzero only in leucine and serine rows, whose tRNAs fall into two codon families. Other rows
  // keep 0 even with an anticodon, as trnM(cau)f does.
  int family;
  // The digit right after the amino acid, kept apart from the family: trnL1 gives number 1 but
  // family 0, as a bare number does not settle the family. A number after an underscore does not
  // count: trnS1_0(gct) gives 1, trnA_1 gives 0.
  int number;
};

// An anticodon pairs with its codon in the opposite direction, so the family follows from the
// reverse complement: tct gives aga, an AGN codon, hence serine family 1. T and U, and upper and
// lower case, have to read alike.
TEST(GeneNames, TrnaTextsTellAminoAcidFamilyAndNumber) {
  // Some rows guard against picking a letter out of a word: Leucine written out, trnX and tRNA-Ter
  // all give no amino acid.
  const std::vector<trna_case> cases = {
      {"tRNA-Leu", 'L', 0, 0},
      {"tRNA-Phe", 'F', 0, 0},
      {"transfer RNA-Ser", 'S', 0, 0},
      {"L2", 'L', 0, 2},
      {"S1", 'S', 0, 1},
      {"F", 'F', 0, 0},
      {"trnL", 'L', 0, 0},
      {"TRNL1", 'L', 0, 1},
      {"trnS2", 'S', 0, 2},
      {"tRNA-Leu1", 'L', 0, 1},
      {"tRNA_Ser2", 'S', 0, 2},
      {"tRNA-SER1", 'S', 0, 1},
      // anticodons in names: UAA pairs with UUA (family 2), UAG with CUA (1), GCU with AGC (1), UGA with UCA (2)
      {"trnL(UAA)", 'L', 2, 0},
      {"trnL(uag)", 'L', 1, 0},
      {"trnL-UAA", 'L', 2, 0},
      {"trnL2(taa)", 'L', 2, 2},
      {"trnL1(tag)", 'L', 1, 1},
      {"trnS(GCU)", 'S', 1, 0},
      {"trnS(tga)", 'S', 2, 0},
      {"trnS1_0(gct)", 'S', 1, 1},
      {"trnS1_1(tct)", 'S', 1, 1},
      {"trnM_0(cat)", 'M', 0, 0},
      {"trnM(cau)f", 'M', 0, 0},
      // codon families
      {"trnL (UUR)", 'L', 2, 0},
      {"trnL (CUN)", 'L', 1, 0},
      {"trnS (AGY)", 'S', 1, 0},
      {"tRNA-Ser(UCN)", 'S', 2, 0},
      {"Leucine", 0, 0, 0},
      {"trnX", 0, 0, 0},
      // no standard amino acid: the word tRNA, not trnA; trnA with an anticodon or a copy number
      {"tRNA-OTHER", 0, 0, 0},
      {"tRNA-Glx", 0, 0, 0},
      {"tRNA-Xaa", 0, 0, 0},
      {"tRNA-Ter", 0, 0, 0},
      {"trnA-ugc", 'A', 0, 0},
      {"trnA_1", 'A', 0, 0},
      {"trnA(tgc)", 'A', 0, 0},
      {"", 0, 0, 0}};
  for (const trna_case& c : cases) {
    // With no amino acid passed in, the clue rests on the text alone.
    const trna_clue clue = read_trna_text(c.text);
    EXPECT_EQ(clue.amino, c.amino) << c.text;
    EXPECT_EQ(clue.family, c.family) << c.text;
    EXPECT_EQ(clue.number, c.number) << c.text;
  }
}

// The second argument is an amino acid known from elsewhere. It decides what a codon in the note
// means but is not echoed, so clue.amino stays 0 when the note itself names none.
TEST(GeneNames, NotesTellTheFamilyOfAKnownAminoAcid) {
  // Codons and anticodons must lead to the same families: `anticodon:tag` pairs with CUA, a CUN
  // codon, hence 1. `copy 1` has to give 0, so that a copy number is not taken for a family.
  const std::vector<std::pair<std::string, int>> leucine = {
      {"codons recognized: UUR", 2},
      {"codons recognized: CUN", 1},
      {"codon recognized: UUA", 2},
      {"This copy is likely a pseudogene.; codons recognized: UUR", 2},
      {"codons recognized: UUR (copy 2)", 2},
      {"anticodon:tag", 1},
      {"anticodon: taa", 2},
      {"may not be functional in marsupials", 0},
      {"copy 1", 0}};
  for (const auto& [note, family] : leucine) {
    const trna_clue clue = read_trna_text(note, 'L');
    EXPECT_EQ(clue.family, family) << note;
    EXPECT_EQ(clue.amino, 0) << note;
  }
  EXPECT_EQ(read_trna_text("codons recognized: AGY", 'S').family, 1);
  EXPECT_EQ(read_trna_text("codons recognized: UCN", 'S').family, 2);
  // UUR holds no codon of phenylalanine, so the note that gives family 2 for leucine gives 0 here.
  EXPECT_EQ(read_trna_text("codons recognized: UUR", 'F').family, 0);
}

// Codons may hold IUPAC codes for several bases: N is any base, R is A or G, Y is C or U.
TEST(GeneNames, CodonsAnticodonsAndIndexLists) {
  EXPECT_EQ(codon_family('L', "CUN"), 1);
  EXPECT_EQ(codon_family('L', "UUR"), 2);
  // DNA letters count as RNA: TTG is UUG, which UUR covers.
  EXPECT_EQ(codon_family('L', "TTG"), 2);
  EXPECT_EQ(codon_family('L', "UUY"), 0);  // phenylalanine's codons
  EXPECT_EQ(codon_family('S', "AGN"), 1);
  EXPECT_EQ(codon_family('S', "AGY"), 1);
  EXPECT_EQ(codon_family('S', "UCN"), 2);
  EXPECT_EQ(codon_family('S', "AGR"), 1);  // serine in most animal mitochondrial codes
  // The reverse complement is what gets classified: tag gives CUA (family 1) and taa gives UUA
  // (family 2).
  EXPECT_EQ(anticodon_family('L', "tag"), 1);
  EXPECT_EQ(anticodon_family('L', "taa"), 2);
  // Likewise gct gives AGC (family 1) and tga gives UCA (family 2).
  EXPECT_EQ(anticodon_family('S', "gct"), 1);
  EXPECT_EQ(anticodon_family('S', "tga"), 2);
  // An index counts codons with the bases in the order U, C, A, G, as 16 * first + 4 * second +
  // third. So 2 is UUA, 16 is CUU, and 44 = 2 * 16 + 3 * 4 + 0 is AGU. The expected codon is that
  // of the first index in the list.
  EXPECT_EQ(codon_of_index_list("2,3"), "UUA");
  EXPECT_EQ(codon_of_index_list("16,17,18,19"), "CUU");
  EXPECT_EQ(codon_of_index_list("44,45"), "AGU");
  // Indexes run from 0 to 63, so 64 names no codon and gives an empty string, as an empty list
  // does.
  EXPECT_EQ(codon_of_index_list("64"), "");
  EXPECT_EQ(codon_of_index_list(""), "");
  EXPECT_EQ(trna_name('L', 1), "trnL1");
  // An unknown family adds no digit to the name.
  EXPECT_EQ(trna_name('S', 0), "trnS");
  // For phenylalanine the family is dropped, even a nonzero one.
  EXPECT_EQ(trna_name('F', 2), "trnF");
}

}  // namespace
