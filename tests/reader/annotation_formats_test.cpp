// The EMBL and feature-table readers: the same gene orders as the GenBank records they were
// made from, their own header lines, and one message naming file, line and record per fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reader/annotation.h"
#include "reader/input_format.h"
#include "annotation_text.h"

namespace {

// GenBank text without the sequence lines between ORIGIN and //.
std::string without_sequence(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  bool sequence = false;
  while (std::getline(in, line)) {
    // The order of the three steps matters. The // test comes before the line is copied and the
    // ORIGIN test after it, so both of these lines stay in the text and only the bases between
    // them go. The record thus keeps its end mark and still reads as a whole record.
    if (line.starts_with("//")) sequence = false;
    if (!sequence) out += line + "\n";
    if (line.starts_with("ORIGIN")) sequence = true;
  }
  return out;
}

// The message of the annotation_error that reading `text` throws ("" when it reads).
std::string error_of(const std::string& text, input_format format) {
  // Only annotation_error is turned into text. Another exception type passes through and fails the
  // calling test, so a fault reported by the wrong type does not look like a wrong message.
  try {
    read_text(text, format);
  } catch (const annotation_error& e) {
    return e.what();
  }
  return "";
}

// --- EMBL ---------------------------------------------------------------------------------

TEST(EmblRecords, GiveTheGeneOrdersAndNamesOfTheirGenbankRecords) {
  // the fixture is two GenBank fixtures written as EMBL: one with a tRNA across the origin on
  // the plus strand, one with a minus-strand tRNA across it and leucine and serine tRNAs that
  // only their bases in the sequence tell apart (the same report lines)
  const read_result embl = read_text(read_fixture("NC_024601_NC_033971.embl"), input_format::embl);
  // The two GenBank files are joined in the order in which the EMBL fixture holds the records,
  // because orders, names and report lines are compared by position.
  const read_result gb =
      read_text(read_fixture("NC_024601.gb") + read_fixture("NC_033971.gb"), input_format::genbank);
  ASSERT_EQ(embl.orders.size(), 2u);
  EXPECT_EQ(embl.orders, gb.orders);
  EXPECT_EQ(embl.names, gb.names);
  EXPECT_EQ(embl.names[1].substr(0, embl.names[1].find(',')), "Agelena_silvatica_NC_033971");
  std::string report = gb.report;
  // The format name in the closing line is the one difference allowed between the two reports. The
  // nine characters of (genbank) are replaced, and then the texts must be equal.
  report.replace(report.find("(genbank)"), 9, "(embl)");
  EXPECT_EQ(embl.report, report);
  // Makes sure that the fixture really has a tRNA named from its bases. Without such a line the
  // two reports could agree while that path through the EMBL reader was not run.
  EXPECT_NE(report.find("from its anticodon"), std::string::npos) << report;
  EXPECT_EQ(embl.report.substr(embl.report.find("read ")), "read 2 records (embl): 2 gene orders, 0 left out\n");
}

// An ENA record cut to its header and two features.
std::string ena_record(const std::string& id_line, const std::string& tail = "//\n") {
  return id_line +
         "XX\n"
         "AC   X56295; J01415;\n"
         "XX\n"
         "DE   Homo sapiens mitochondrion, complete genome.\n"
         "XX\n"
         "OS   Homo sapiens (human)\n"
         "OC   Eukaryota; Metazoa; Chordata; Craniata; Vertebrata; Euteleostomi; Mammalia;\n"
         "OC   Primates; Hominidae; Homo.\n"
         "OG   Mitochondrion\n"
         "XX\n"
         "FH   Key             Location/Qualifiers\n"
         "FH\n"
         "FT   source          1..120\n"
         "FT                   /organism=\"Homo sapiens\"\n"
         "FT   CDS             1..60\n"
         "FT                   /gene=\"COX1\"\n"
         "FT                   /translation=\"MFADRW\n"
         "FT                   LFSTNHKDIGTLYL\"\n"
         "FT   tRNA            complement(61..120)\n"
         "FT                   /product=\"tRNA-Ser\"\n"
         "FT                   /anticodon=\"(pos:complement(100..102),aa:Ser,seq:tga)\"\n"
         "XX\n"
         "SQ   Sequence 120 BP; 30 A; 30 C; 30 G; 30 T; 0 other;\n"
         "     gatcacaggt ctatcaccct attaaccact cacgggagct ctccatgcat ttggtatttt        60\n"
         "     cgtctggggg gtatgcacgc gatagcattg cgagacgctg gagccggagc accctatgtc       120\n" +
         tail;
}

TEST(EmblRecords, HeaderLinesNameTheRecordAndGiveItsTopology) {
  // Both records carry the same AC line, so the second name gets the suffix _2, although its ID
  // line says HSMTX: the name is built from the organism and the first accession. The lone CRLF
  // between the records must be skipped as a blank line.
  const read_result r = read_text(
      ena_record("ID   X56295; SV 1; circular; genomic DNA; STD; HUM; 120 BP.\n") +
          "\r\n" + ena_record("ID   HSMTX      standard; linear DNA; HUM; 120 BP.\n"),
      input_format::embl);
  ASSERT_EQ(r.orders.size(), 2u);
  // The lineage is put together from two OC lines, and its closing full stop is dropped. The name
  // and the lineage are separated by a comma, which is why other checks cut the name at the first
  // comma.
  EXPECT_EQ(r.names[0], "Homo_sapiens_X56295, Eukaryota; Metazoa; Chordata; Craniata; Vertebrata; Euteleostomi; "
                        "Mammalia; Primates; Hominidae; Homo");
  // The tRNA is written as tRNA-Ser with the anticodon tga, which makes it trnS2, and its
  // complement location gives the minus.
  EXPECT_EQ(r.orders[0], "cox1 -trnS2");
  EXPECT_EQ(r.names[1].substr(0, r.names[1].find(',')), "Homo_sapiens_X56295_2");
  // the second record's ID line (the older form) says linear
  EXPECT_NE(r.report.find("note: 1 of 2 records declare a linear topology"), std::string::npos);
}

TEST(EmblRecords, BadInputNamesFileLineAndRecord) {
  const std::string id = "ID   X56295; SV 1; circular; genomic DNA; STD; HUM; 120 BP.\n";
  std::string bad_location = ena_record(id);
  bad_location.replace(bad_location.find("complement(61..120)"), 19, "complement(61..");
  std::string binary = ena_record(id);
  binary[binary.find("DE   ")] = '\x02';
  // Which line is named depends on the fault. A record that runs into the end of the text is
  // reported at its own first line, 1. One that runs into another record is reported at the next
  // ID line: 26 lines without the tail, so 27. Without an ID line there is no record to name, and
  // the message leaves it out.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {ena_record(id, ""), "test.txt, line 1, record X56295: record without // before the end of the text"},
      {ena_record(id, "") + ena_record(id), "test.txt, line 27, record X56295: record without // before the next ID line"},
      {bad_location, "test.txt, line 20, record X56295: location does not parse: complement(61.."},
      {binary, "test.txt, line 5, record X56295: bytes that are no text"},
      {"LOCUS       NC_1  10 bp  DNA\n//\n", "test.txt, line 1: no ID line: not an EMBL record"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(error_of(text, input_format::embl), message);
}

// --- feature tables -------------------------------------------------------------------------

TEST(FeatureTables, GiveTheGeneOrdersOfTheirGenbankRecords) {
  // two GenBank fixtures written as a feature table: a minus-strand tRNA across the origin and
  // a cox1 trans-spliced from both strands
  // a feature table holds no sequence: the records are compared without theirs
  const read_result tbl = read_text(read_fixture("NC_033971_NC_041549.tbl"), input_format::tbl);
  const read_result gb = read_text(without_sequence(read_fixture("NC_033971.gb") + read_fixture("NC_041549.gb")),
                                   input_format::genbank);
  ASSERT_EQ(tbl.orders.size(), 2u);
  EXPECT_EQ(tbl.orders, gb.orders);
  EXPECT_EQ(tbl.names, (std::vector<std::string>{"NC_033971.1", "NC_041549.1"}));
}

TEST(FeatureTables, StrandsPartsPartialMarksAndNames) {
  // The third argument 0 asks for linear orders, so genes come by position and not from cox1. In
  // the second table trnK starts at 4901 and follows nad1 at 200, although its other part lies at
  // 1..10. In the third the offset moves the CDS from 200..300 to 300..400, behind trnW at 250;
  // without it nad2 would come first.
  const read_result r = read_text(
      ">Feature lcl|contig_7\n"
      "<1\t1500\tgene\n"
      "\t\t\tgene\tCOX1\n"
      "<1\t1500\tCDS\n"
      "\t\t\tproduct\tcytochrome c oxidase subunit I\n"
      "\t\t\tcodon_start\t1\n"
      "1600\t1531\ttRNA\n"  // start > stop: minus strand
      "\t\t\tproduct\ttRNA-Leu\n"
      "\t\t\tcodon_recognized\tCUN\n"
      "\n"
      "1700\t2000\tD-loop\n"
      "\t\t\tnote\tcontrol region\n"
      "2100\t2400\trRNA\t\t\n"  // trailing tabs
      "\t\t\tproduct\t16S ribosomal RNA\r\n"
      ">Features gnl|mitos|second\n"  // the header as some pipelines write it
      "4901\t4960\ttRNA\n"  // across the origin of a 5060-base sequence
      "1\t10\n"
      "\t\t\tproduct\ttRNA-Lys\n"
      "200\t>900\tCDS\n"
      "\t\t\tgene\tnad1\n"
      "\t\t\tpseudo\n"
      ">Feature\tref|NC_000001.1|\n"
      "250\t260\ttRNA\n"
      "\t\t\tproduct\ttRNA-Trp\n"
      "[offset=100]\n"  // the CDS lies at 300..400
      "300\t200\tCDS\n"
      "\t\t\tgene\tND2\n",
      input_format::tbl, 0);
  // The name is the identifier without its database prefix: lcl|contig_7 gives contig_7,
  // gnl|mitos|second gives second, and the closing bar of ref|NC_000001.1| is dropped.
  EXPECT_EQ(r.names, (std::vector<std::string>{"contig_7", "second", "NC_000001.1"}));
  // The gene and the CDS of COX1 share one place and count once, the D-loop is no gene, and CUN
  // makes the leucine tRNA trnL1. A pseudo qualifier, which has no value, does not remove nad1.
  EXPECT_EQ(r.orders, (std::vector<std::string>{"cox1 -trnL1 rrnL", "nad1 trnK", "trnW -nad2"}));
  EXPECT_EQ(r.report.substr(r.report.find("read ")), "read 3 records (tbl): 3 gene orders, 0 left out\n");
}

TEST(FeatureTables, BadLinesNameFileLineAndWhatIsWrong) {
  const std::string head = ">Feature seq1\n1\t100\tCDS\n\t\t\tgene\tcox1\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1\t100\tCDS\n", "test.txt, line 1: no >Feature line before it: not a feature table"},
      {head + "1x\t200\ttRNA\n", "test.txt, line 4, record seq1: the start position is no number: '1x'"},
      {head + "150\t\ttRNA\n", "test.txt, line 4, record seq1: the stop position is no number: ''"},
      {head + "150 200 tRNA\n",
       "test.txt, line 4, record seq1: no tab in the line: the columns of a feature table are separated by tabs"},
      {head + "    gene cox2\n",
       "test.txt, line 4, record seq1: no tab in the line: the columns of a feature table are separated by tabs"},
      {head + "\tgene\tcox2\n",
       "test.txt, line 4, record seq1: neither a location (start, stop, key) nor a qualifier (three tabs, name, value)"},
      {head + "1\t100\tCDS\tgene\n", "test.txt, line 4, record seq1: a location line holds more than start, stop and key"},
      {">Feature seq1\n\t\t\tgene\tcox1\n", "test.txt, line 2, record seq1: a qualifier line before any feature"},
      {">Feature seq1\n5\t9\n",
       "test.txt, line 2, record seq1: a location line without a key, and no feature before it to continue"},
      {head + ">Feature\n", "test.txt, line 4: >Feature without a sequence id"},
      {head + ">Featured seq2\n", "test.txt, line 4: a line beginning with > that is no >Feature line"},
      {head + ">seq2\n", "test.txt, line 4, record seq1: a line beginning with > that is no >Feature line"},
      {head + "[offset=x]\n", "test.txt, line 4, record seq1: the offset is no whole number: 'x'"},
      {head + "0\t5\tgene\n", "test.txt, line 4, record seq1: the start position lies before the sequence: '0'"},
      {head + "\t\t\tnote\tbad\x01\n", "test.txt, line 4, record seq1: bytes that are no text"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(error_of(text, input_format::tbl), message);
}

TEST(InputFormat, EmblAndFeatureTablesDetectedFromTheirFirstLines) {
  // A >Feature line alone does not decide, since a gene-order file may use that word as a genome
  // name. The next line with content must be a location or an offset: 1, 100, CDS gives a feature
  // table, while cox1 cox2 nad1 gives gene orders. A byte order mark and blank lines are passed
  // over.
  const std::vector<std::pair<std::string, input_format>> cases = {
      {"ID   X56295; SV 1; circular; genomic DNA; STD; HUM; 16569 BP.\nXX\n", input_format::embl},
      {"\xEF\xBB\xBF\nID   HSMT       standard; circular DNA; HUM; 16569 BP.\n", input_format::embl},
      {">Feature ref|NC_012920.1|\n1\t16569\tsource\n", input_format::tbl},
      {">Feature seq1\r\n\r\n<1\t>1500\tCDS\r\n", input_format::tbl},
      {">Feature seq1\n[offset=100]\n", input_format::tbl},
      {">Features seq1\n1\t100\tCDS\n", input_format::tbl},
      {">Features\tseq1\n<1\t100\tCDS\n", input_format::tbl},
      // gene-order files whose first name begins alike
      {">Feature seq1\ncox1 cox2 nad1\n", input_format::orders},
      {">Feature\n", input_format::orders},
      {">Featured\n1\t100\tCDS\n", input_format::orders},
      {">Features seq1\ncox1 cox2 nad1\n", input_format::orders},
      {"ID   no semicolon\n", input_format::orders},
  };
  for (const auto& [head, format] : cases) EXPECT_EQ(detect_input_format(head), format) << head;
}

}  // namespace
