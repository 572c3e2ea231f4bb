/*
 * Checks the GenBank, GFF3 and BED readers from single locations up to whole fixture files. Small
 * builders lay out GenBank text, with a real sequence where tRNAs are to be named from their
 * bases, and read_text turns the text into gene orders, names and a report. Most tests compare a
 * gene order written as names, with a minus for the reverse strand, and many also compare the
 * report, so that a gene dropped, joined or renamed shows up there. A third argument of 0 to
 * read_text asks for linear orders, which follow the positions in the record instead of starting
 * at cox1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reader/annotation.h"
#include "reader/genbank_reader.h"
#include "reader/input_format.h"
#include "annotation_text.h"

namespace {

// A GenBank record of `length` bases with the feature lines `features` (already laid out).
std::string genbank(const std::string& accession, const std::string& features, int length = 1000,
                    const std::string& topology = "circular") {
  // The sequence is 20 bases long whatever length is stated in LOCUS and source. Tests that need
  // the bases of a tRNA replace this section through with_sequence; in the others a tRNA must be
  // named from its qualifiers.
  return "LOCUS       " + accession + "  " + std::to_string(length) + " bp    DNA     " + topology +
         " INV 01-JAN-2020\n"
         "DEFINITION  Testus exemplaris mitochondrion, complete genome.\n"
         "ACCESSION   " +
         accession +
         "\n"
         "SOURCE      mitochondrion Testus exemplaris\n"
         "  ORGANISM  Testus exemplaris\n"
         "            Eukaryota; Metazoa; Testida.\n"
         "FEATURES             Location/Qualifiers\n"
         "     source          1.." +
         std::to_string(length) +
         "\n"
         "                     /organism=\"Testus exemplaris\"\n" +
         features +
         "ORIGIN\n"
         "        1 acgtacgtac gtacgtacgt\n"
         "//\n";
}

std::string feature(const std::string& key, const std::string& location, const std::string& qualifiers) {
  std::string key_field = "     " + key;
  // The key field is 21 characters wide: five blanks, then the key padded with blanks. The
  // location thus starts in column 22, where the qualifier lines also start their slash. A key of
  // more than 16 characters would be cut here.
  key_field.resize(21, ' ');
  return key_field + location + "\n" + qualifiers;
}

std::string qualifier(const std::string& key, const std::string& value) {
  return "                     /" + key + "=\"" + value + "\"\n";
}

// --- locations --------------------------------------------------------------------------

TEST(GenbankLocation, PartsAndPlaces) {
  struct place_case {
    std::string location;
    std::int64_t length, start;
    int strand;
    bool mixed;
  };
  // The start is the lowest position also on the minus strand, except across the origin. With
  // 15057 bases, join(14997..15057,1..7) ends its first part on the last base and goes on at base
  // 1, so it starts at 14997 and not at 1. When parts lie on both strands, the strand of the first
  // part counts and mixed is set.
  const std::vector<place_case> cases = {
      {"100..200", 1000, 100, 1, false},
      {"complement(100..200)", 1000, 100, -1, false},
      {"<1..1534", 1000, 1, 1, false},
      {"complement(<10998..11933)", 20000, 10998, -1, false},
      {"join(14997..15057,1..7)", 15057, 14997, 1, false},               // across the origin
      {"complement(join(14675..14732,1..9))", 14732, 14675, -1, false},  // across the origin
      {"join(9534..9707,9709..9883)", 16000, 9534, 1, false},            // a skipped base
      {"join(2559..3277,14395..15511)", 20000, 2559, 1, false},          // an intron
      {"join(complement(300..400),complement(100..200))", 1000, 100, -1, false},
      {"join(3434..4153,5046..5056,complement(12235..12327),21866..21911,22081..22815)", 23000, 3434, 1, true},
      {"123^124", 1000, 123, 1, false},
      {"join( 1..10, 20..30 )", 1000, 1, 1, false},
  };
  for (const place_case& c : cases) {
    annotated_feature f;
    // Parsing knows nothing of the record, so the length is handed over only in the second step,
    // where it is needed to tell a gene across the origin from one with an intron.
    place_feature(parse_location(c.location), c.length, f);
    EXPECT_EQ(f.start, c.start) << c.location;
    EXPECT_EQ(f.strand, c.strand) << c.location;
    EXPECT_EQ(f.mixed_strands, c.mixed) << c.location;
  }
  // At this level the fault is a plain std::invalid_argument without file or line. Read as part of
  // a record, a bad location is reported as an annotation_error that names both, as
  // BadInputNamesFileLineAndRecord checks. Several ranges need a join around them, so 1..2,3..4 is
  // refused.
  for (const std::string bad : {"", "join(1..10", "complement(", "12..x", "1..2)", "join()", "abc", "1..2,3..4"})
    EXPECT_THROW(parse_location(bad), std::invalid_argument) << bad;
}

// --- GenBank records ----------------------------------------------------------------------

TEST(GenbankRecords, FeaturesBecomeGenesByPlaceWithCanonicalNames) {
  // Eight features give five genes. The gene and CDS of COX1 share 1..100 and count once, and the
  // D-loop and misc_feature are no genes. ND4L counts although it has a gene feature alone. UUR
  // makes the leucine tRNA trnL2, and the tRNA across the origin of the 1000 bases is placed at
  // 990, so trnK comes last.
  const std::string features =
      feature("gene", "1..100", qualifier("gene", "COX1")) +
      feature("CDS", "1..100",
              qualifier("gene", "COX1") +
                  "                     /translation=\"MFIN\n                     RWLFSTNHKDIGTLYL\"\n") +
      feature("D-loop", "101..150", qualifier("note", "control region")) +
      feature("tRNA", "complement(151..220)", qualifier("product", "tRNA-Leu") + qualifier("codon_recognized", "UUR")) +
      feature("rRNA", "221..400", qualifier("product", "16S ribosomal RNA")) +
      feature("misc_feature", "401..410", qualifier("note", "repeat")) +
      feature("gene", "411..500", qualifier("gene", "ND4L")) +  // no CDS stands for it
      feature("tRNA", "join(990..1000,1..5)", qualifier("product", "tRNA-Lys"));
  const read_result r = read_text(genbank("NC_000001", features), input_format::genbank);
  ASSERT_EQ(r.orders.size(), 1u);
  EXPECT_EQ(r.names[0], "Testus_exemplaris_NC_000001, Eukaryota; Metazoa; Testida");
  EXPECT_EQ(r.orders[0], "cox1 -trnL2 rrnL nad4l trnK");
  // The whole report is compared: skipping the D-loop and the repeat and merging gene with CDS
  // must not leave a line in it.
  EXPECT_EQ(r.report, "read 1 record (genbank): 1 gene order, 0 left out\n");
}

// ORGANISM lines as Bio.GenBank reads them: the lineage starts at the first line holding a ';',
// the lines before it continue the organism's name (NC_031807's name takes two lines), and a
// lone "." is no lineage.
TEST(GenbankRecords, OrganismNameOverTwoLinesAndLineageAfterIt) {
  // This text must match what genbank() writes, character for character. If the builder changes,
  // find returns npos and replace throws std::out_of_range before anything is read.
  const std::string one_line = "  ORGANISM  Testus exemplaris\n            Eukaryota; Metazoa; Testida.\n";
  struct organism_case {
    std::string lines, name;
  };
  // A full stop is dropped at the end of the lineage but kept in the name, so var. gives
  // var._NC_000001. Without a lineage the name has no comma after it.
  const std::vector<organism_case> cases = {
      {"  ORGANISM  (Cyprinus carpio 'mirror' x Cyprinus carpio 'singuonensis') x\n"
       "            Carassius auratus red var.\n"
       "            Eukaryota; Metazoa; Chordata; Craniata; Vertebrata; Euteleostomi;\n"
       "            Actinopterygii; Cypriniformes; Cyprinoidei intergeneric hybrids.\n",
       "(Cyprinus_carpio_'mirror'_x_Cyprinus_carpio_'singuonensis')_x_Carassius_auratus_red_var._NC_000001, "
       "Eukaryota; Metazoa; Chordata; Craniata; Vertebrata; Euteleostomi; Actinopterygii; Cypriniformes; "
       "Cyprinoidei intergeneric hybrids"},
      {"  ORGANISM  Testus exemplaris\n            .\n", "Testus_exemplaris_NC_000001"},
      {"  ORGANISM  Testus\n            exemplaris\n            Eukaryota;\n            Metazoa.\n",
       "Testus_exemplaris_NC_000001, Eukaryota; Metazoa"},
  };
  for (const organism_case& c : cases) {
    std::string text = genbank("NC_000001", feature("CDS", "1..100", qualifier("gene", "COX1")));
    text.replace(text.find(one_line), one_line.size(), c.lines);
    const read_result r = read_text(text, input_format::genbank);
    ASSERT_EQ(r.names.size(), 1u) << c.lines;
    EXPECT_EQ(r.names[0], c.name) << c.lines;
  }
}

TEST(GenbankRecords, CrlfBlankLinesAfterTheEndAndLocusWithoutTopologyAllRead) {
  // Both locations go beyond the 1000 bases stated in LOCUS. They are still read and ordered by
  // their starts, 1 and 1600.
  std::string text =
      genbank("AB000001", feature("CDS", "<1..1534", qualifier("product", "cytochrome c oxidase subunit I")) +
                              feature("CDS", "complement(1600..1700)", qualifier("gene", "nd6")));
  // Removes the blank and the word, nine characters, from the LOCUS line, which is the first place
  // where they occur.
  text.replace(text.find(" circular"), 9, "");
  text += "\n";
  std::string crlf;
  // Puts a carriage return before each line feed. The blank line added after // becomes CRLF too,
  // so it stands between the two records as a line that is not quite empty.
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const read_result r = read_text(crlf + crlf, input_format::genbank);
  ASSERT_EQ(r.orders.size(), 2u);
  EXPECT_EQ(r.orders[0], "cox1 -nad6");
  EXPECT_EQ(r.names[0], "Testus_exemplaris_AB000001, Eukaryota; Metazoa; Testida");
  // the second record of one name is made unique and reported
  EXPECT_EQ(r.names[1], "Testus_exemplaris_AB000001_2, Eukaryota; Metazoa; Testida");
  EXPECT_NE(r.report.find("Testus_exemplaris_AB000001_2: another record of the name Testus_exemplaris_AB000001"),
            std::string::npos);
}

TEST(GenbankRecords, CopiesAfterCox1AreDroppedWhereverTheRecordStarts) {
  // trnM twice: the copy kept is the first after cox1, in both rotations of the record
  const std::string a = feature("tRNA", "1..60", qualifier("product", "tRNA-Met")) +
                        feature("CDS", "100..200", qualifier("gene", "COX1")) +
                        feature("tRNA", "300..360", qualifier("product", "tRNA-Met")) +
                        feature("CDS", "complement(400..500)", qualifier("gene", "ND1"));
  // Read as a circle from cox1 at 100, the genes are trnM at 300, nad1 at 400 and then, past the
  // origin, trnM at 1. The copy at 1 is therefore the later one and is dropped, although it comes
  // first in the file.
  const read_result r = read_text(genbank("NC_000002", a), input_format::genbank);
  ASSERT_EQ(r.orders.size(), 1u);
  EXPECT_EQ(r.orders[0], "cox1 trnM -nad1");
  EXPECT_NE(r.report.find("NC_000002: later copies dropped: trnM at 1\n"), std::string::npos);
  // linear: the order of the record, first copy kept
  const read_result l = read_text(genbank("NC_000002", a), input_format::genbank, 0);
  // In linear reading the copy at 1 comes first and is kept, and the one at 300 is dropped. The
  // record declares itself circular, so the report also notes that it was read otherwise.
  EXPECT_EQ(l.orders[0], "trnM cox1 -nad1");
  EXPECT_NE(l.report.find("note: 1 of 1 records declare a circular topology"), std::string::npos);
}

TEST(GenbankRecords, LeucineAndSerineFamilies) {
  // Each tRNA covers 61 positions, so starts of 1 and 100 do not overlap and the two features stay
  // separate genes.
  auto trna = [](int start, const std::string& qualifiers) {
    return feature("tRNA", std::to_string(start) + ".." + std::to_string(start + 60), qualifiers);
  };
  struct family_case {
    std::string what, features, order, report;
  };
  // For leucine, codon CUN or anticodon TAG means trnL1, and UUR or TAA means trnL2; for serine,
  // UCN means trnS2. Anticodons may be written with T or U and in either case. Numbers in names
  // are believed only until a codon speaks against them: TRNL1 with UUR is trnL2, so the tRNA
  // called TRNL2 becomes trnL1. Two unresolved tRNAs share the name trnL, and the second is
  // dropped as a copy.
  const std::vector<family_case> cases = {
      {"anticodon and codon_recognized",
       trna(1, qualifier("product", "tRNA-Leu") + "                     /anticodon=(pos:30..32,aa:Leu,seq:tag)\n") +
           trna(100, qualifier("product", "tRNA-Leu") + qualifier("codon_recognized", "UUR")),
       "trnL1 trnL2", ""},
      {"one copy identified, the other takes the remaining name",
       trna(1, qualifier("product", "tRNA-Ser") + qualifier("note", "codons recognized: UCN")) +
           trna(100, qualifier("product", "tRNA-Ser")),
       "trnS2 trnS1", "tRNA-Ser at 100 named trnS1: the other is trnS2"},
      {"nothing tells them apart",
       trna(1, qualifier("product", "tRNA-Leu")) + trna(100, qualifier("product", "tRNA-Leu")), "trnL",
       "unresolved tRNA-Leu at 1 kept as trnL; unresolved tRNA-Leu at 100 kept as trnL; later copies dropped: trnL at "
       "100"},
      {"numbers alone follow the convention of the record",
       trna(1, qualifier("product", "L2")) + trna(100, qualifier("product", "L1")), "trnL2 trnL1", ""},
      {"numbers contradicted by a codon are not used",
       trna(1, qualifier("gene", "TRNL1") + qualifier("codon_recognized", "UUR")) +
           trna(100, qualifier("gene", "TRNL2")),
       "trnL2 trnL1",
       "tRNA numbers not used: they contradict the codons of this record; tRNA-Leu at 100 named trnL1: the other is "
       "trnL2"},
      {"anticodons in the gene name",
       trna(1, qualifier("gene", "trnL(UAA)")) + trna(100, qualifier("gene", "trnL-uag")), "trnL2 trnL1", ""},
  };
  for (const family_case& c : cases) {
    const read_result r = read_text(genbank("NC_000003", c.features), input_format::genbank, 0);
    ASSERT_EQ(r.orders.size(), 1u) << c.what;
    EXPECT_EQ(r.orders[0], c.order) << c.what;
    // An empty report means that the record has no line of its own. The topology note and the
    // closing line come in every case, since the records are circular and are read as linear.
    const std::string line = c.report.empty() ? "" : "Testus_exemplaris_NC_000003: " + c.report + "\n";
    EXPECT_EQ(r.report, line +
                            "note: 1 of 1 records declare a circular topology; all gene orders are read as linear\n"
                            "read 1 record (genbank): 1 gene order, 0 left out\n")
        << c.what;
  }
}

// Real tRNAs of the human record NC_012920, 5' to 3' on their strands: leucine UUR (anticodon
// TAA) and CUN (TAG), serine UCN (TGA) and AGY (GCT).
const std::string leu_uur = "GTTAAGATGGCAGAGCCCGGTAATCGCATAAAACTTAAAACTTTACAGTCAGAGGTTCAATTCCTCTTCTTAACA";
// The lengths of the four strings, 75, 71, 69 and 59 bases, fix the positions in four_trnas and
// the locations in the tests. The strings must stay above four_trnas, because constants of one
// source file that are built at run time are built in the order of their definitions.
const std::string leu_cun = "ACTTTTAAAGGATAACAGCTATCCATTGGTCTTAGGCCCCAAAAATTTTGGTGCAACTCCAAATAAAAGTA";
const std::string ser_ucn = "GAAAAAGTCATGGAGGCCATGGGGTTGGCTTGAAACCAGCTTTGGGGGGTTCGATTCCTTCCTTTTTTG";
const std::string ser_agy = "GAGAAAGCTCACAAGAACTGCTAACTCATGCCCCCATGTCTAACAACATGGCTTTCTCA";

std::string reverse_complement(std::string s) {
  std::reverse(s.begin(), s.end());
  // Expects upper-case A, C, G and T: whatever is not A, T or C becomes C, lower-case letters
  // included. AACG is reversed to GCAA and then becomes CGTT.
  for (char& c : s) c = c == 'A' ? 'T' : c == 'T' ? 'A' : c == 'C' ? 'G' : 'C';
  return s;
}

// 400 bases: UUR tRNA at 1..75, CUN at 101..171, UCN on the minus strand at 201..269, AGY at
// 301..359; spacers of C.
const std::string four_trnas = leu_uur + std::string(25, 'C') + leu_cun + std::string(29, 'C') +
                               reverse_complement(ser_ucn) + std::string(31, 'C') + ser_agy + std::string(41, 'C');

// `bases` as a GenBank ORIGIN section, in lower case, 60 to a line.
std::string origin(const std::string& bases) {
  std::string out = "ORIGIN\n";
  for (size_t at = 0; at < bases.size(); at += 60) {
    std::string n = std::to_string(at + 1);
    // The position of the first base in the line is set to the right in nine columns. For 400
    // bases the lines are numbered 1, 61, 121 and so on to 361, and the last one holds 40 bases.
    out += std::string(9 - n.size(), ' ') + n;
    for (size_t k = at; k < std::min(bases.size(), at + 60); k += 10) {
      std::string piece = bases.substr(k, 10);
      // The cast to unsigned char is needed because std::tolower is undefined for negative values
      // other than EOF, and char may be signed.
      for (char& c : piece) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out += " " + piece;
    }
    out += "\n";
  }
  return out + "//\n";
}

std::string with_sequence(const std::string& record, const std::string& bases) {
  // Everything from ORIGIN on is cut away, the closing // included, because origin() writes both
  // again. The record must therefore hold an ORIGIN line.
  return record.substr(0, record.find("ORIGIN\n")) + origin(bases);
}

TEST(GenbankRecords, LeucineAndSerineFromTheirOwnBases) {
  const std::string leu1 = "1..75", leu2 = "101..171", ser1 = "complement(201..269)", ser2 = "301..359";
  struct bases_case {
    std::string what, features, order, report;
  };
  // A codon stated in the record wins over the bases, and the report tells of the conflict. Plain
  // numbers do not win: TRNL1 lies on the bases 1..75 with anticodon TAA, which means trnL2, so
  // the numbers are given up and both tRNAs are named from their bases. Where numbers and bases
  // agree nothing is reported. The last case puts tRNA-Phe on leucine bases to show that the bases
  // of other tRNAs are not consulted.
  const std::vector<bases_case> cases = {
      {"nothing else tells them apart",
       feature("tRNA", leu1, qualifier("product", "tRNA-Leu")) + feature("tRNA", leu2, qualifier("product", "tRNA-Leu")) +
           feature("tRNA", ser1, qualifier("product", "tRNA-Ser")) +
           feature("tRNA", ser2, qualifier("product", "tRNA-Ser")),
       "trnL2 trnL1 -trnS2 trnS1",
       "tRNA-Leu at 1 named trnL2 from its anticodon TAA; tRNA-Leu at 101 named trnL1 from its anticodon TAG; "
       "tRNA-Ser at 201 named trnS2 from its anticodon TGA; tRNA-Ser at 301 named trnS1 from its anticodon GCT"},
      {"the stated codon is kept against the bases",
       feature("tRNA", leu1, qualifier("product", "tRNA-Leu") + qualifier("codon_recognized", "CUN")), "trnL1",
       "tRNA-Leu at 1 kept as trnL1 as stated, against its anticodon TAA"},
      {"numbers the human way, without codons",
       feature("tRNA", leu1, qualifier("gene", "TRNL1") + qualifier("product", "tRNA-Leu")) +
           feature("tRNA", leu2, qualifier("gene", "TRNL2") + qualifier("product", "tRNA-Leu")),
       "trnL2 trnL1",
       "tRNA numbers not used: they contradict the anticodons of this record; tRNA-Leu at 1 named trnL2 from its "
       "anticodon TAA; tRNA-Leu at 101 named trnL1 from its anticodon TAG"},
      {"numbers that the bases confirm",
       feature("tRNA", leu1, qualifier("product", "L2")) + feature("tRNA", ser2, qualifier("product", "S1")),
       "trnL2 trnS1", ""},
      {"a tRNA of one family is not read",
       feature("tRNA", leu1, qualifier("product", "tRNA-Phe")), "trnF", ""},
  };
  for (const bases_case& c : cases) {
    // The length 400 is that of four_trnas, so the LOCUS line and the sequence agree.
    const read_result r =
        read_text(with_sequence(genbank("NC_000004", c.features, 400), four_trnas), input_format::genbank, 0);
    ASSERT_EQ(r.orders.size(), 1u) << c.what;
    EXPECT_EQ(r.orders[0], c.order) << c.what;
    const std::string line = c.report.empty() ? "" : "Testus_exemplaris_NC_000004: " + c.report + "\n";
    EXPECT_EQ(r.report, line +
                            "note: 1 of 1 records declare a circular topology; all gene orders are read as linear\n"
                            "read 1 record (genbank): 1 gene order, 0 left out\n")
        << c.what;
  }
  // a tRNA across the origin, on the minus strand: its bases are the end and the start of the record
  const std::string minus = reverse_complement(leu_cun);  // the tRNA as the plus strand reads it
  // The 71 bases are split in two: bases 31 to 71 open the record at 1..41, 300 spacers follow,
  // and bases 1 to 30 close it at 342..371. The location becomes complement(join(342..371,1..41)).
  const std::string turned = minus.substr(30) + std::string(300, 'C') + minus.substr(0, 30);
  const read_result across = read_text(
      with_sequence(genbank("NC_000005",
                            feature("tRNA", "complement(join(" + std::to_string(turned.size() - 29) + ".." +
                                                std::to_string(turned.size()) + ",1..41))",
                                    qualifier("product", "tRNA-Leu")),
                            static_cast<int>(turned.size())),
                    turned),
      input_format::genbank, 0);
  // The anticodon TAG appears only if the two parts are joined across the origin first and the
  // whole is then turned to the other strand.
  EXPECT_EQ(across.orders[0], "-trnL1");
  EXPECT_NE(across.report.find("named trnL1 from its anticodon TAG"), std::string::npos) << across.report;
}

TEST(GffAndBed, LeucineAndSerineFromTheFastaSection) {
  // The sequence of s1 is broken after base 250, inside the serine tRNA at 201..269, so its lines
  // must be joined before an anticodon can be read. The name in the FASTA header ends at the first
  // blank, and a sequence that belongs to no record is passed over.
  const read_result r = read_text(
      "##gff-version 3\n"
      "s1\tx\tregion\t1\t400\t.\t+\t.\tIs_circular=true\n"
      "s1\tx\ttRNA\t1\t75\t.\t+\t.\tproduct=tRNA-Leu\n"
      "s1\tx\ttRNA\t101\t171\t.\t+\t.\tproduct=tRNA-Leu\n"
      "s1\tx\ttRNA\t201\t269\t.\t-\t.\tproduct=tRNA-Ser\n"
      "s1\tx\ttRNA\t301\t359\t.\t+\t.\tproduct=tRNA-Ser\n"
      "s2\tx\ttRNA\t1\t75\t.\t+\t.\tproduct=tRNA-Leu\n"
      "##FASTA\n"
      ">other sequence of no record\nACGT\n"
      ">s1 four tRNAs\n" +
          four_trnas.substr(0, 250) + "\n" + four_trnas.substr(250) + "\n",
      input_format::gff);
  // The FASTA sequence named other must not add a record: only s1 and s2 have features.
  ASSERT_EQ(r.orders.size(), 2u);
  EXPECT_EQ(r.orders[0], "trnL2 trnL1 -trnS2 trnS1");
  // Without bases the leucine tRNA cannot be told from its twin and keeps the name without a
  // number.
  EXPECT_EQ(r.orders[1], "trnL");  // s2 has no sequence
  EXPECT_NE(r.report.find("s1: tRNA-Leu at 1 named trnL2 from its anticodon TAA; "), std::string::npos) << r.report;
}

TEST(GenbankRecords, RecordWithoutGenesIsLeftOutAndUnknownNamesAreKept) {
  // The first record has a D-loop and nothing else. It must vanish from the orders without
  // stopping the reading of the second one.
  const std::string text =
      genbank("NC_000004", feature("D-loop", "1..100", "")) +
      genbank("NC_000005", feature("CDS", "1..100", qualifier("product", "hypothetical protein")) +
                               feature("rRNA", "200..300", qualifier("product", "12S ribosomal RNA")));
  const read_result r = read_text(text, input_format::genbank);
  ASSERT_EQ(r.orders.size(), 1u);
  // An unknown product is kept as a gene instead of being dropped. Its blank becomes an
  // underscore, since blanks separate the genes of an order.
  EXPECT_EQ(r.orders[0], "hypothetical_protein rrnS");
  // Both records count as read, so the number of gene orders and the number left out add up to it:
  // 1 and 1 for 2 records.
  EXPECT_EQ(r.report,
            "Testus_exemplaris_NC_000004: left out: no gene\n"
            "Testus_exemplaris_NC_000005: unknown gene name kept: hypothetical_protein\n"
            "read 2 records (genbank): 1 gene order, 1 left out\n");
}

TEST(GffAndBed, FeatureTypesThatAreGenesAsInGenbankAndNcRnaGene) {
  // CDS, rRNA, tRNA and gene features are genes in both readers; GFF3's ncRNA_gene is a gene
  // there alone, and other types are none in either
  const read_result gb =
      read_text(genbank("NC_000007", feature("CDS", "1..100", qualifier("gene", "COX1")) +
                                         feature("rRNA", "200..300", qualifier("product", "12S ribosomal RNA")) +
                                         feature("tRNA", "400..460", qualifier("product", "tRNA-Lys")) +
                                         feature("gene", "500..600", qualifier("gene", "ND1")) +
                                         feature("ncRNA_gene", "700..800", qualifier("gene", "ND2")) +
                                         feature("misc_RNA", "900..950", qualifier("gene", "ND3"))),
                input_format::genbank);
  // The same six features at the same positions as in the GenBank text, so a difference between
  // the two orders can come from the feature type alone.
  const read_result gff = read_text(
      "c1\tR\tCDS\t1\t100\t.\t+\t0\tgene=COX1\n"
      "c1\tR\trRNA\t200\t300\t.\t+\t.\tproduct=12S ribosomal RNA\n"
      "c1\tR\ttRNA\t400\t460\t.\t+\t.\tproduct=tRNA-Lys\n"
      "c1\tR\tgene\t500\t600\t.\t+\t.\tgene=ND1\n"
      "c1\tR\tncRNA_gene\t700\t800\t.\t+\t.\tgene=ND2\n"
      "c1\tR\tmisc_RNA\t900\t950\t.\t+\t.\tgene=ND3\n",
      input_format::gff);
  ASSERT_EQ(gb.orders.size(), 1u);
  ASSERT_EQ(gff.orders.size(), 1u);
  EXPECT_EQ(gb.orders[0], "cox1 rrnS trnK nad1");
  // The one gene more than in GenBank is nad2, from the ncRNA_gene feature. The misc_RNA feature
  // for ND3 gives no gene in either format.
  EXPECT_EQ(gff.orders[0], "cox1 rrnS trnK nad1 nad2");
}

TEST(GenbankRecords, BadInputNamesFileLineAndRecord) {
  const std::string good = genbank("NC_000006", feature("CDS", "1..100", qualifier("gene", "COX1")));
  std::string no_end = good.substr(0, good.size() - 3);
  std::string bad_location = genbank("NC_000007", feature("CDS", "join(1..100,", qualifier("gene", "COX1")));
  std::string binary = good;
  // The NUL is passed as a string of length one. Written as a plain literal it would be taken for
  // an empty C string, and the character would be deleted instead of replaced.
  binary.replace(binary.find("DEFINITION"), 1, std::string(1, '\0'));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {good + no_end, "test.txt, line 15, record NC_000006: record without // before the end of the text"},
      {bad_location, "test.txt, line 10, record NC_000007: location does not parse: join(1..100,"},
      {binary, "test.txt, line 2, record NC_000006: bytes that are no text"},
      {"hello\nworld\n", "test.txt, line 1: no LOCUS line: not a GenBank record"},
  };
  for (const auto& [text, message] : cases) {
    // ADD_FAILURE is reached only when read_text returns, so a text that reads without an error
    // fails the test too. The loop then goes on with the next case.
    try {
      read_text(text, input_format::genbank);
      ADD_FAILURE() << "no error for: " << message;
    } catch (const annotation_error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

// --- real records, checked by hand ----------------------------------------------------------

TEST(RealRecords, GeneOrdersOfRecordsFromSeveralPhyla) {
  struct record_case {
    std::string file, name, order;
  };
  // The orders are written out in full, so one gene misplaced, turned or dropped fails the case.
  // The two human records must give the same order, although the second has no codons and numbers
  // its leucine tRNAs the other way round.
  const std::vector<record_case> cases = {
      // Chordata, human: the order of the shared metazoa set (J01415)
      {"NC_012920.gb", "Homo_sapiens_NC_012920",
       "cox1 -trnS2 trnD cox2 trnK atp8 atp6 cox3 trnG nad3 trnR nad4l nad4 trnH trnS1 trnL1 nad5 -nad6 -trnE cob "
       "trnT -trnP trnF rrnS trnV rrnL trnL2 nad1 trnI -trnQ trnM nad2 trnW -trnA -trnN -trnC -trnY"},
      // the human record without its codons and anticodons, numbered the human way (TRNL1 reads
      // UUR): the tRNAs' own anticodons give the same order
      {"human_numbers_no_codons.gb", "Homo_sapiens_NC_012920",
       "cox1 -trnS2 trnD cox2 trnK atp8 atp6 cox3 trnG nad3 trnR nad4l nad4 trnH trnS1 trnL1 nad5 -nad6 -trnE cob "
       "trnT -trnP trnF rrnS trnV rrnL trnL2 nad1 trnI -trnQ trnM nad2 trnW -trnA -trnN -trnC -trnY"},
      // Mollusca, a snail whose tRNA-Lys spans the origin (checked by hand against the record)
      {"NC_024601.gb", "Achatina_fulica_NC_024601",
       "cox1 trnV rrnL trnL1 trnA trnP nad6 nad5 nad1 nad4l cob trnD trnC trnF cox2 trnY trnW trnG trnH -trnQ -trnL2 "
       "-atp8 -trnN -atp6 -trnR -trnE -rrnS -trnM -nad3 -trnS2 trnS1 nad4 -trnT -cox3 trnI nad2 trnK"},
      // Nematoda: all genes on one strand, no atp8 (checked by hand against the record)
      {"NC_016197.gb", "Acanthocheilonema_viteae_NC_016197",
       "cox1 trnW nad6 trnR trnQ cob trnL1 cox3 trnA trnL2 trnN trnM trnK nad4l rrnS trnY nad1 trnF atp6 trnI trnG "
       "cox2 trnH rrnL nad3 trnC trnS2 trnP trnD trnV nad5 trnE trnS1 nad2 trnT nad4"},
      // Arthropoda (ENA record): trnQ annotated twice, the second dropped (checked by hand)
      {"HG942174.gb", "Geocharax_gracilis_HG942174",
       "cox1 trnL2 cox2 trnK trnD atp8 atp6 cox3 trnG nad3 trnA trnR trnN trnS1 trnE -trnF -nad5 -trnH trnT nad6 -rrnL "
       "-trnQ -trnV trnM nad2 trnW -trnY -nad4 -nad4l cob trnS2 -nad1 -trnL1 -rrnS trnI trnP -trnC"},
  };
  for (const record_case& c : cases) {
    const read_result r = read_text(read_fixture(c.file), input_format::genbank);
    ASSERT_EQ(r.orders.size(), 1u) << c.file;
    // The lineage after the first comma is left out of the comparison.
    EXPECT_EQ(r.names[0].substr(0, r.names[0].find(',')), c.name);
    EXPECT_EQ(r.orders[0], c.order) << c.file;
  }
}

TEST(RealRecords, TransSplicedCox1TakesTheStrandOfItsFirstPart) {
  const read_result r = read_text(read_fixture("NC_041549.gb"), input_format::genbank);
  ASSERT_EQ(r.orders.size(), 1u);
  // The blank is part of the comparison: cox1 must come first, without a minus and with nothing
  // added to its name.
  EXPECT_EQ(r.orders[0].substr(0, 5), "cox1 ");
  EXPECT_NE(r.report.find("trans-spliced cox1 at 3434 has parts on both strands: strand of its first part (+) taken"),
            std::string::npos);
}

TEST(RealRecords, MultiRecordCrlfFileWithoutTopologies) {
  const read_result r = read_text(read_fixture("PhyloSuite_21_flatworms_mtDNA.gb"), input_format::genbank);
  // EXPECT and not ASSERT: a wrong count does not end the test, and the search below checks its
  // own bounds.
  EXPECT_EQ(r.orders.size(), 21u);
  EXPECT_NE(r.report.find("read 21 records (genbank): 21 gene orders, 0 left out\n"), std::string::npos);
  for (const std::string& order : r.orders) EXPECT_EQ(order.find("atp8"), std::string::npos);
  // Gyrodactylus salaris (NC_008815), as in a curated gene-order set of the same genome
  size_t k = 0;
  while (k < r.names.size() && !r.names[k].starts_with("Gyrodactylus_salaris_NC_008815")) ++k;
  // When no name matches, k equals the number of names. The assertion ends the test there, before
  // k is used as an index.
  ASSERT_LT(k, r.names.size());
  EXPECT_EQ(
      r.orders[k],
      "cox1 trnT rrnL trnC rrnS cox2 trnE nad6 trnY trnL1 trnQ trnM trnS2 trnL2 trnR nad5 trnG cox3 trnH cob nad4l "
      "nad4 trnF atp6 nad2 trnV trnA trnD nad1 trnN trnP trnI trnK nad3 trnS1 trnW");
}

// --- GFF3 and BED -------------------------------------------------------------------------

TEST(GffAndBed, NcbiGff3GivesTheOrderOfItsGenbankRecord) {
  // Only the orders are compared between the two formats. The GFF3 name is the identifier in the
  // first column, NC_029888.1, while GenBank names are built from organism, accession and lineage.
  const read_result gff = read_text(read_fixture("NC_029888.gff3"), input_format::gff);
  const read_result gb = read_text(read_fixture("NC_029888.gb"), input_format::genbank);
  ASSERT_EQ(gff.orders.size(), 1u);
  ASSERT_EQ(gb.orders.size(), 1u);
  EXPECT_EQ(gff.names[0], "NC_029888.1");
  EXPECT_EQ(gff.orders[0], gb.orders[0]);
  EXPECT_EQ(gff.report, "read 1 record (gff): 1 gene order, 0 left out\n");
}

TEST(GffAndBed, MitosBedAndGffAgreeAndJoinPieces) {
  const read_result bed = read_text(read_fixture("MITOS1_Tethya_minuta.bed"), input_format::bed);
  const read_result gff = read_text(read_fixture("MITOS1_Tethya_minuta.gff"), input_format::gff);
  ASSERT_EQ(bed.orders.size(), 1u);
  ASSERT_EQ(gff.orders.size(), 1u);
  EXPECT_EQ(bed.orders[0], gff.orders[0]);
  // Pieces of one gene are joined and are not counted as copies: nad4 is reported as two pieces,
  // while trnM and trnS1 are reported as later copies with their positions. An exact comparison
  // shows that nothing else was joined or dropped.
  EXPECT_EQ(bed.report,
            "Tethya_minuta_mitogenome: 2 pieces of nad4 read as one gene; later copies dropped: trnM at 6681, trnM at "
            "11646, trnS1 at 16077\n"
            "read 1 record (bed): 1 gene order, 0 left out\n");
  // The origins of replication that MITOS marks as OH are no genes and must not be kept as unknown
  // names.
  EXPECT_EQ(bed.orders[0].find("OH"), std::string::npos);
}

TEST(GffAndBed, GeneiousExportsAndEditedMitos2) {
  const read_result mnemiopsis = read_text(read_fixture("Geneious_NC_016117_Mnemiopsis_leidyi.gff"), input_format::gff);
  ASSERT_EQ(mnemiopsis.orders.size(), 1u);
  // the export lists its features out of place order
  EXPECT_EQ(mnemiopsis.orders[0], "cox1 cox3 nad3 cox2 rrnS rrnL nad4 nad2 nad4l nad5 nad1 cob nad6");
  const read_result roscoff =
      read_text(read_fixture("MITOS2-Geneious_Phakellia_ventilabrum_Roscoff_1.gff"), input_format::gff);
  ASSERT_EQ(roscoff.orders.size(), 1u);
  // The text spans two entries, so rrnL must be reported directly before cox1 and each with two
  // pieces.
  EXPECT_NE(roscoff.report.find("2 pieces of rrnL read as one gene; 2 pieces of cox1 read as one gene"),
            std::string::npos);
}

TEST(GffAndBed, SmallTextsAndTheirErrors) {
  // MITOS BED: 0-based starts; pieces; copies; an origin that is no gene
  const read_result bed = read_text(
      "seq1\t0\t100\tcox1\t0\t+\n"
      "seq1\t100\t160\ttrnM_0(cat)\t0\t-\n"
      "seq1\t170\t200\tOH_0-a\t0\t+\n"
      "seq1\t200\t300\tnad4-a\t0\t+\n"
      "seq1\t300\t400\tnad4-b\t0\t+\n"
      "seq1\t400\t460\ttrnM_1(cat)\t0\t-\n"
      "seq2\t5\t100\trrnL\t0\t-\n",
      input_format::bed);
  // The first column separates the records: six lines belong to seq1 and one to seq2.
  ASSERT_EQ(bed.orders.size(), 2u);
  // The copy number and the anticodon are removed from trnM_0(cat) and trnM_1(cat), so they are
  // two copies of trnM and the one further on is dropped. nad4-a and nad4-b are pieces of one
  // gene, and OH_0-a is no gene.
  EXPECT_EQ(bed.orders[0], "cox1 -trnM nad4");
  EXPECT_EQ(bed.names[1], "seq2");
  EXPECT_EQ(bed.orders[1], "-rrnL");
  // GFF without header and Parent links, with a trailing tab
  const read_result gff = read_text(
      "c1\tmitos\tgene\t9\t1571\t1.0\t+\t.\tName=cox1\n"
      "c1\tmitfi\ttRNA\t1609\t1689\t1e-10\t-\t.\tName=trnS2(tga)\t\n"
      "c1\tmitos\trep_origin\t1692\t1744\t1\t+\t.\tName=OH_0-a\n",
      input_format::gff);
  // The tab at the end of the second line opens one more, empty column, which must not be taken
  // for a layout fault.
  ASSERT_EQ(gff.orders.size(), 1u);
  EXPECT_EQ(gff.orders[0], "cox1 -trnS2");
  // parts of one ID across the origin of a circular region: placed at the part before the origin
  for (const std::string& parts : {std::string("c2\tR\ttRNA\t951\t1000\t.\t+\t.\tID=k;product=tRNA-Lys\n"
                                               "c2\tR\ttRNA\t1\t20\t.\t+\t.\tID=k;product=tRNA-Lys\n"),
                                   std::string("c2\tR\ttRNA\t1\t20\t.\t+\t.\tID=k;product=tRNA-Lys\n"
                                               "c2\tR\ttRNA\t951\t1000\t.\t+\t.\tID=k;product=tRNA-Lys\n")}) {
    // In linear reading the place of trnK shows which part was taken as its start. At 951 it
    // follows cox1 at 500; at 1 it would come before nad1 at 100. The result must not depend on
    // which of the two lines comes first.
    const read_result across = read_text(
        "c2\tR\tregion\t1\t1000\t.\t+\t.\tIs_circular=true\n"
        "c2\tR\tCDS\t500\t900\t.\t+\t0\tID=c;gene=COX1\n"
        "c2\tR\tCDS\t100\t400\t.\t-\t0\tID=d;gene=ND1\n" +
            parts,
        input_format::gff, 0);
    ASSERT_EQ(across.orders.size(), 1u);
    EXPECT_EQ(across.orders[0], "-nad1 cox1 trnK");
  }
  const std::vector<std::pair<std::string, input_format>> bad = {
      {"seq1\t0\t100\n", input_format::bed},
      {"seq1\tx\t100\tcox1\t0\t+\n", input_format::bed},
      {"c1\tmitos\tgene\t9\t1571\n", input_format::gff},
      {"c1\tmitos\tgene\t9\t15x1\t.\t+\t.\tName=cox1\n", input_format::gff},
      {"c1\tmitos\tgene\t9\t1571\t.\t+\t.\tName=cox1\x01\n", input_format::gff},
  };
  // Each message belongs to the entry of the same index in bad, so entries must be added to both
  // lists at the same place. The last message names no record, unlike the ones before it.
  const std::vector<std::string> messages = {
      "test.txt, line 1, record seq1: a BED line needs at least 4 tab-separated columns",
      "test.txt, line 1, record seq1: coordinates are not numbers",
      "test.txt, line 1, record c1: a GFF line needs 8 or 9 tab-separated columns",
      "test.txt, line 1, record c1: coordinates are not numbers",
      "test.txt, line 1: bytes that are no text",
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    try {
      read_text(bad[i].first, bad[i].second);
      ADD_FAILURE() << "no error for: " << messages[i];
    } catch (const annotation_error& e) {
      EXPECT_EQ(std::string(e.what()), messages[i]);
    }
  }
}

TEST(GffAndBed, ProducersLayoutsReadWithoutSilentMisreads) {
  // The report field holds just the lines before the closing one, which the loop adds with the
  // name of the format. An empty field thus means that nothing was joined, dropped or left
  // unknown.
  struct layout_case {
    std::string what, text, order, report;
    input_format format;
  };
  // In the first case the name trnS2 stands on the exon line alone, so it must be carried over the
  // Parent links to the tRNA and its gene. In the cases with start greater than end the feature
  // runs across the origin and is placed at its start, 16500, behind the other genes. The BED line
  // says 16499 for the same base, because BED counts from 0. MitoFinder's rrnS rRNA must lose its
  // second word.
  const std::vector<layout_case> cases = {
      {"MITOS2 standard GFF: names only in gene_id and on exon lines",
       "##gff-version 3\n"
       "s\tmitos\tgene\t9\t1571\t.\t+\t.\tID=gene_cox1;gene_id=cox1\n"
       "s\tmitos\tCDS\t9\t1571\t.\t+\t0\tID=transcript_cox1;Parent=gene_cox1;gene_id=cox1\n"
       "s\tmitos\texon\t9\t1571\t.\t+\t.\tID=exon_cox1;Parent=transcript_cox1;gene_id=cox1\n"
       "s\tmitfi\tncRNA_gene\t1609\t1689\t.\t-\t.\tID=gene_trnS2\n"
       "s\tmitfi\ttRNA\t1609\t1689\t.\t-\t.\tID=transcript_trnS2;Parent=gene_trnS2\n"
       "s\tmitfi\texon\t1609\t1689\t.\t-\t.\tID=exon_trnS2;Parent=transcript_trnS2;Name=trnS2\n"
       "s\tmitos\tncRNA_gene\t1700\t2900\t.\t+\t.\tID=gene_rrnL;gene_id=rrnL\n"
       "s\tmitos\trRNA\t1700\t2900\t.\t+\t.\tID=transcript_rrnL;Parent=gene_rrnL;gene_id=rrnL\n",
       "cox1 -trnS2 rrnL", "", input_format::gff},
      {"GFF feature across the origin written start > end",
       "s\tmitos\tgene\t100\t1500\t.\t+\t.\tName=cox1\n"
       "s\tmitos\tgene\t2000\t3000\t.\t+\t.\tName=nad1\n"
       "s\tmitfi\ttRNA\t16500\t40\t.\t+\t.\tName=trnF(gaa)\n",
       "cox1 nad1 trnF", "", input_format::gff},
      {"BED feature across the origin written start > end",
       "s\t99\t1500\tcox1\t0\t+\n"
       "s\t1999\t3000\tnad1\t0\t-\n"
       "s\t16499\t40\ttrnF(gaa)\t0\t-\n",
       "cox1 -nad1 -trnF", "", input_format::bed},
      {"tRNAs of no standard amino acid keep their own names",
       "s\tx\ttRNA\t1\t70\t.\t+\t.\tproduct=tRNA-Ala\n"
       "s\tx\ttRNA\t100\t170\t.\t+\t.\tproduct=tRNA-OTHER\n"
       "s\tx\ttRNA\t200\t270\t.\t+\t.\tproduct=tRNA-Glx\n"
       "s\tx\ttRNA\t300\t370\t.\t+\t.\tproduct=tRNA-Xaa\n"
       "s\tx\ttRNA\t400\t470\t.\t+\t.\tproduct=tRNA-Ter\n",
       "trnA tRNA-OTHER tRNA-Glx tRNA-Xaa tRNA-Ter",
       "s: unknown gene name kept: tRNA-OTHER; unknown gene name kept: tRNA-Glx; unknown gene name kept: tRNA-Xaa; "
       "unknown gene name kept: tRNA-Ter\n",
       input_format::gff},
      {"MitoFinder rRNA names",
       "s\tmitofinder\trRNA\t1\t900\t.\t+\t.\tName=rrnS rRNA\n"
       "s\tmitofinder\trRNA\t1000\t2500\t.\t+\t.\tName=rrnL rRNA\n",
       "rrnS rrnL", "", input_format::gff},
  };
  for (const layout_case& c : cases) {
    // Linear reading keeps the genes in the order of their positions. These texts declare no
    // topology, so no topology note is expected in the report.
    const read_result r = read_text(c.text, c.format, 0);
    ASSERT_EQ(r.orders.size(), 1u) << c.what;
    EXPECT_EQ(r.orders[0], c.order) << c.what;
    EXPECT_EQ(r.report, c.report + "read 1 record (" + (c.format == input_format::bed ? "bed" : "gff") +
                            "): 1 gene order, 0 left out\n")
        << c.what;
  }
}

TEST(InputFormat, DetectedFromTheContent) {
  // Gene orders are the answer when nothing else fits, the empty text included. A line that looks
  // like BED is not enough if a > header follows it. A last line without a line feed still counts,
  // and a GenBank release header may stand before the first LOCUS line.
  const std::vector<std::pair<std::string, input_format>> cases = {
      {">a\ncox1 cox2\n", input_format::orders},
      {"# comment\n>a\ncox1\n", input_format::orders},
      {"\xEF\xBB\xBF>a\ncox1\n", input_format::orders},
      {"\nLOCUS       NC_1  10 bp  DNA  circular\n", input_format::genbank},
      {"##gff-version 3\n", input_format::gff},
      {"##sequence-region NC_029888.1 1 16309\n", input_format::gff},
      {"c1\tmitos\tgene\t9\t1571\t1.0\t+\t.\tName=cox1\n", input_format::gff},
      {"seq1\t0\t100\tcox1\t0\t+\n", input_format::bed},
      {"seq1\t0\t100\tcox1\t0\t+", input_format::bed},
      {"cox1 cox2\n", input_format::orders},
      {"GBINV1.SEQ          Genetic Sequence Data Bank\n\nLOCUS       NC_1  10 bp  DNA\n", input_format::genbank},
      {"seq1\t0\t100\tcox1\n>a\ncox1\n", input_format::orders},
      {"", input_format::orders},
  };
  for (const auto& [head, format] : cases) EXPECT_EQ(detect_input_format(head), format) << head;
}

}  // namespace
