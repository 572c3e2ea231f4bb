/*
 * Runs the command-line program on annotation files and checks its exit status, standard output
 * and standard error. The main check is a round trip: as_gene_order_text reads an annotation file
 * inside the test and writes its genes as plain gene-order text, and the program must then print
 * the same for both files. The other tests cover the choice of the input format and a record that
 * is cut short.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reader/input_format.h"
#include "run_binary.h"

namespace {

std::string fixture(const std::string& name) { return std::string(ANNOTATION_DATA) + "/" + name; }

// The gene-order text of the gene orders read from annotation file `path`.
std::string as_gene_order_text(const std::string& path, input_format format) {
  std::ifstream in(path, std::ios::binary);
  std::vector<gene_order> genomes;
  std::vector<std::string> names, nmap;
  std::ostringstream report;
  read_annotations(in, path, format, 1, genomes, names, nmap, report);
  std::string text;
  for (size_t i = 0; i < genomes.size(); ++i) {
    text += ">" + names[i] + "\n";
    // A gene is a signed number: its absolute value is the index of its name in nmap, and a
    // negative value puts a minus before the name. With nmap[3] equal to cox1, -3 becomes -cox1.
    for (unsigned k = 0; k < genomes[i].size(); ++k)
      text += (k ? " " : "") + std::string(genomes[i][k] < 0 ? "-" : "") +
              nmap[static_cast<size_t>(std::abs(genomes[i][k]))];
    text += "\n";
  }
  return text;
}

TEST(AnnotationCli, GenbankInputGivesTheOutputOfItsGeneOrdersAndReportsOnStandardError) {
  TempFile records(read_whole_file(fixture("NC_012920.gb")) + read_whole_file(fixture("NC_002333.gb")) +
                   read_whole_file(fixture("NC_007789.gb")));
  TempFile orders(as_gene_order_text(records.path, input_format::genbank));
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-d"}, {"-l", "-d"}}) {
    std::vector<std::string> a = {"-f", records.path}, b = {"-f", orders.path};
    a.insert(a.end(), options.begin(), options.end());
    b.insert(b.end(), options.begin(), options.end());
    const RunResult from_records = run_orvane2(a), from_orders = run_orvane2(b);
    EXPECT_EQ(from_records.status, 0);
    EXPECT_EQ(from_records.out, from_orders.out);
    // Two runs that both print nothing would also agree, so the output must hold something.
    EXPECT_FALSE(from_records.out.empty());
    EXPECT_EQ(from_orders.err, "");
  }
  const RunResult r = run_orvane2({"-f", records.path, "-d"});
  EXPECT_EQ(r.err, "read 3 records (genbank): 3 gene orders, 0 left out\n");
}

TEST(AnnotationCli, InputFormatOverridesDetection) {
  // a BED file read as BED, and the same file forced through the gene-order reader
  const std::string bed = fixture("MITOS1_Tethya_citrina.bed");
  RunResult r = run_orvane2({"-f", bed, "--input-format", "bed", "-d"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("read 1 record (bed): 1 gene order, 0 left out"), std::string::npos);
  r = run_orvane2({"-f", bed, "--input-format", "orders"});
  EXPECT_EQ(r.status, 1);
  // The BED file has no > header line, so the gene-order reader refuses the same file that was
  // read as BED above.
  EXPECT_EQ(r.err, "error: missing header\n");
  r = run_orvane2({"-f", bed, "--input-format", "fasta"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: --input-format takes orders, genbank, embl, gff, bed or tbl, not 'fasta'\n");
  EXPECT_EQ(r.out, "");
  // GFF3 detected from its content
  r = run_orvane2({"-f", fixture("NC_029888.gff3"), "-d"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "read 1 record (gff): 1 gene order, 0 left out\n");
}

TEST(AnnotationCli, UnreadableAnnotationStopsBeforeAnyPair) {
  std::string text = read_whole_file(fixture("NC_012920.gb")) + read_whole_file(fixture("NC_002333.gb"));
  // Cuts from the last // to the end, so the first record stays whole and the second loses its end
  // mark. The reader meets the fault after a good record, yet nothing may reach standard output.
  text.erase(text.rfind("//"));
  TempFile truncated(text);
  const RunResult r = run_orvane2({"-f", truncated.path});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: " + truncated.path +
                       ", line 1301, record NC_002333: record without // before the end of the text\n");
}

}  // namespace
