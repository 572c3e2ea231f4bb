// Canonical gene names: one spelling per gene, whatever an annotation writes.
//
// Protein genes: cox1 cox2 cox3 atp6 atp8 atp9 nad1 nad2 nad3 nad4 nad4l nad5 nad6 cob;
// rRNAs: rrnS (small subunit, 12S) and rrnL (large subunit, 16S); tRNAs: trnX by the
// one-letter code of the amino acid, with trnL1 (codons CUN), trnL2 (UUR), trnS1 (AGN/AGY)
// and trnS2 (UCN).
#pragma once

#include <string>
#include <string_view>

// The canonical name of a protein-coding gene written `text` ("COI", "ND4L", "cytochrome b",
// "ATP synthase F0 subunit 6", "MT-CO1", "nad4-a"...), or "" when it is none of them.
std::string canonical_protein_name(std::string_view text);

// The canonical name of an rRNA gene written `text` ("12S ribosomal RNA", "l-rRNA", "rnl",
// "RNR1", "small subunit ribosomal RNA"...), or "" when it is neither.
std::string canonical_rrna_name(std::string_view text);

// What a tRNA's name, product or note tells: the amino acid (one-letter code, 0 when none),
// the codon family of leucine and serine (1 or 2, 0 when not told) read from a codon
// ("UUR", "codons recognized: CUN") or an anticodon ("trnL(uaa)", "trnL2(taa)", "anticodon:
// tag"), and the bare number a submitter wrote ("trnL1", "L2", "tRNA-Ser1"; 0 when none).
// A text that names no amino acid (a note such as "codons recognized: UUR") is read for the
// family of `known_amino`; `amino` stays 0 then.
struct trna_clue {
  char amino = 0;
  int family = 0;
  int number = 0;
};
trna_clue read_trna_text(std::string_view text, char known_amino = 0);

// The family of leucine or serine codon `codon` (T read as U; N, R, Y allowed): 1 for CUN and
// AGN (AGA and AGG read serine in most animal mitochondrial codes), 2 for UUR and UCN, 0 for
// anything else.
int codon_family(char amino, std::string_view codon);

// The family of the codon that anticodon `anticodon` (written 5' to 3') pairs with.
int anticodon_family(char amino, std::string_view anticodon);

// The NCBI codon index list of a GFF3 `codons=` attribute ("2,3": 0 is TTT, then TTC, TTA,
// TTG, TCT, ... in TCAG order) as the first codon it names, "" when it names none.
std::string codon_of_index_list(std::string_view list);

// "trnL1", "trnS2", "trnF": the name of the tRNA of `amino` and `family` (family ignored
// for amino acids other than L and S; 0 gives "trnL", "trnS").
std::string trna_name(char amino, int family);

// Whether `amino` is an amino acid with two tRNA families told apart by codons (L and S).
inline bool has_two_families(char amino) { return amino == 'L' || amino == 'S'; }
