// The inputs of a run as the command line gives them: compressed, on standard input, several
// files, and the files that are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gzip_text.h"
#include "run_binary.h"

namespace {

std::string fixture(const std::string& name) { return std::string(ANNOTATION_DATA) + "/" + name; }

// Runs orvane2 with `args` and the file `input` as its standard input (through a shell, as
// run_program gives the program none).
RunResult run_with_input(const std::vector<std::string>& args, const std::string& input) {
  // After -c and the script, the shell takes the binary as $0 and the input path as $1; shift then
  // leaves just the program's own arguments in $@. Passing the path as a parameter keeps blanks in
  // it intact, and exec makes the exit status that of the program.
  std::vector<std::string> shell_args{"-c", "in=$1; shift; exec \"$0\" \"$@\" < \"$in\"", ORVANE2_BINARY, input};
  shell_args.insert(shell_args.end(), args.begin(), args.end());
  return run_program("/bin/sh", shell_args);
}

// Four lines, which the line numbers expected in later tests count on. The word after the comma is
// the lineage.
const std::string orders_a = ">x, A\nc1 c2 c3 c4\n>y, B\nc1 -c2 c3 c4\n";
// Repeats the name x and also holds x_2, so a renamed x has to skip to x_3.
const std::string orders_b = ">z, C\nc1 c3 c2 c4\n>x, D\nc4 c3 c2 c1\n>x_2\nc1 c2 -c3 c4\n";

// Each text is read once as a plain file for reference, then packed by path, plain on standard
// input and packed on standard input. Output, messages and status must not show which way was
// taken.
TEST(InputFiles, CompressedAndStandardInputReadAsThePlainFile) {
  const std::string genbank = read_whole_file(fixture("NC_012920.gb")) + read_whole_file(fixture("NC_002333.gb"));
  for (const std::string& text : {orders_a + orders_b, genbank}) {
    TempFile plain(text), packed(gzip_text(text));
    const RunResult expected = run_orvane2({"-d", "-f", plain.path});
    ASSERT_EQ(expected.status, 0);
    // Without this, runs that all print nothing would compare equal and pass.
    ASSERT_NE(expected.out, "");
    for (const RunResult& r : {run_orvane2({"-d", "-f", packed.path}), run_with_input({"-d", "-f", "-"}, plain.path),
                               run_with_input({"-d", "-"}, packed.path)}) {
      EXPECT_EQ(r.out, expected.out);
      EXPECT_EQ(r.err, expected.err);
      EXPECT_EQ(r.status, 0);
    }
  }
}

TEST(InputFiles, ByteOrderMarkAndOldMacLineEndsInEveryFormat) {
  // `gene orders` is no fixture file; it selects the text built from the constants above.
  for (const std::string name : {"NC_012920.gb", "NC_029888.gff3", "MITOS1_Tethya_citrina.bed", "gene orders"}) {
    const std::string text = name == "gene orders" ? orders_a + "# c\n" + orders_b : read_whole_file(fixture(name));
    std::string mac = text;
    for (char& c : mac)
      if (c == '\n') c = '\r';
    // The text is doubled, so that even NC_012920.gb with its single record gives two gene orders
    // to compare. The mark stands once, at the very start.
    TempFile plain(text + text), marked("\xEF\xBB\xBF" + text + text), old_mac(mac + mac);
    const RunResult expected = run_orvane2({"-d", "-f", plain.path});
    ASSERT_EQ(expected.status, 0) << name;
    for (const TempFile* f : {&marked, &old_mac}) {
      const RunResult r = run_orvane2({"-d", "-f", f->path});
      EXPECT_EQ(r.out, expected.out) << name;
      EXPECT_EQ(r.err, expected.err) << name;
    }
  }
  // a tree of the lineages on the name lines
  TempFile plain(orders_a + ">z, B\nc1 c3 c2 c4\n"), old_mac(">x, A\rc1 c2 c3 c4\r>y, B\rc1 -c2 c3 c4\r>z, B\rc1 c3 c2 c4\r");
  // Both files hold the same three gene orders, with lineages A, B and B, and differ only in their
  // line ends. Each lineage ends its line, right where the carriage return follows.
  const RunResult expected = run_orvane2({"-d", "--tree", "taxonomy", "-f", plain.path});
  ASSERT_EQ(expected.status, 0);
  ASSERT_NE(expected.out, "");
  const RunResult r = run_orvane2({"-d", "--tree", "taxonomy", "-f", old_mac.path});
  EXPECT_EQ(r.out, expected.out);
  EXPECT_EQ(r.err, expected.err);
  EXPECT_EQ(r.status, 0);
}

TEST(InputFiles, SeveralFilesShareOneGeneTableAndMakeNamesUnique) {
  TempFile a(orders_a), b(orders_b), both(orders_a + orders_b), annotation(read_whole_file(fixture("NC_012920.gb")));
  // the gene orders of the files in the order given; x of the second file is x_3 (it has an x_2)
  TempFile renamed(orders_a + ">z, C\nc1 c3 c2 c4\n>x_3, D\nc4 c3 c2 c1\n>x_2\nc1 c2 -c3 c4\n");
  // The reference is one file in which the names are already unique, so the runs over two files
  // must match it in gene numbering, order and names.
  const RunResult expected = run_orvane2({"-f", renamed.path});
  ASSERT_EQ(expected.status, 0);
  // Three ways to give two files: -f repeated, bare paths, and a path after `--`.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-f", a.path, "-f", b.path},
                                               {a.path, b.path}, {"-f", a.path, "--", b.path}}) {
    const RunResult r = run_orvane2(args);
    EXPECT_EQ(r.out, expected.out);
    EXPECT_EQ(r.err, b.path + ": x: another gene order of this name in an earlier file, named x_3\n");
    EXPECT_EQ(r.status, 0);
  }
  // within one gene-order file a repeated name stays as it is
  TempFile twice(orders_a + orders_a);
  // Both gene orders keep the name x, and being equal they have distance 0.
  EXPECT_EQ(run_orvane2({"-d", "-f", twice.path}).out.find("x\tx\t0\n") != std::string::npos, true);
  // an annotation and gene orders, each file with its report
  const RunResult r = run_orvane2({"-c", "-d", "-f", annotation.path, annotation.path, both.path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "read 1 record (genbank): 1 gene order, 0 left out\nread 1 record (genbank): 1 gene order, 0 left "
                   "out\n" + annotation.path +
                       ": Homo_sapiens_NC_012920: another gene order of this name in an earlier file, named "
                       "Homo_sapiens_NC_012920_2\n");
  EXPECT_NE(r.out.find("Homo_sapiens_NC_012920\tHomo_sapiens_NC_012920_2\t0\n"), std::string::npos);
  EXPECT_NE(r.out.find("x\ty\t"), std::string::npos);
}

TEST(InputFiles, LinesLongerThanTheBoundAreSkippedOrRefused) {
  // 16 MiB is 16 * 2^20 = 16777216 bytes; ten more put the line just over the bound.
  const std::string huge((size_t{16} << 20) + 10, 'q');
  TempFile comment(orders_a + "#" + huge + "\n" + orders_b), gene_line(orders_a + huge + "\n" + orders_b);
  TempFile short_comment(orders_a + "#\n" + orders_b);
  const RunResult skipped = run_orvane2({"-d", "-f", comment.path});
  EXPECT_EQ(skipped.status, 0);
  EXPECT_EQ(skipped.out, run_orvane2({"-d", "-f", short_comment.path}).out);
  const RunResult refused = run_orvane2({"-d", "-f", gene_line.path});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "error: " + gene_line.path + ", line 5: a line longer than 16 MiB, more than a line read whole may hold\n");
}

TEST(InputFiles, InputsThatCannotBeReadGiveOneMessage) {
  const std::string genbank = read_whole_file(fixture("NC_012920.gb")) + read_whole_file(fixture("NC_002333.gb"));
  const std::string packed = gzip_text(genbank);
  // Ends the messages for inputs refused for their kind; failures met while reading name a line
  // instead.
  const std::string give = "; give the gene orders or an annotation (GenBank, EMBL, GFF3, BED, feature table)\n";
  TempFile fasta(">NC_012920 Homo sapiens mitochondrion\nGATCACAGGTCTATCACCCTATTAACCACTCACGGGAGCTCTCCATGCAT\n"
                 "TTGGTATTTTCGTCTGGGGGGTATGCACGCGATAGCATTGCGAGACGCTG\n");
  // The explicit length 10 keeps the NUL bytes, and the literal is split because E would otherwise
  // be read as a further hex digit of \x7f.
  TempFile binary(std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + "code");
  // The first 10 bytes are the gzip header. The 0xff after it sets both block type bits, a
  // reserved type, hence `invalid block type`.
  TempFile truncated(packed.substr(0, packed.size() / 2)), junk(packed.substr(0, 10) + std::string(100, '\xff'));
  TempFile tab(">x\tA\nc1 c2\n>y\nc2 c1\n");
  // a NUL past the first 64 KiB, which detection reads, is refused where the reader meets it
  TempFile late_nul(orders_a + "#" + std::string(70000, 'q') + "\n" + std::string(">z\0w\nc1 c2 c3 c4\n", 17));
  TempFile genbank_nul(read_whole_file(fixture("NC_012920.gb")) + std::string(70000, '\n') +
                       std::string("LOCUS       X\0\n", 15));
  const struct {
    std::string path, err;
  } cases[] = {
      {"/tmp", "error: /tmp: this is a directory" + give},
      {fasta.path, "error: " + fasta.path + ": this is a FASTA file of sequences" + give},
      {binary.path, "error: " + binary.path + ": this is a binary file, not text" + give},
      {truncated.path, "error: " + truncated.path +
                           ", line 1258: the input could not be read: the gzip-compressed data ends early (a "
                           "truncated file)\n"},
      {junk.path, "error: " + junk.path +
                      ", line 1: the input could not be read: the gzip-compressed data is damaged (invalid block "
                      "type)\n"},
      {tab.path, "error: " + tab.path +
                     ", line 1: a tab in the name of a gene order, where the outputs separate fields by tabs; write a "
                     "blank instead\n"},
      {late_nul.path, "error: " + late_nul.path + ", line 6: a NUL byte: this is a binary file, not text\n"},
      {genbank_nul.path, "error: " + genbank_nul.path + ", line 71301: bytes that are no text\n"},
      {"/proc/self/mem", "error: /proc/self/mem, line 1: the input could not be read: Input/output error\n"},
  };
  // The whole of stderr is compared, so a second message would fail the test too, and a refused
  // input must leave stdout empty.
  for (const auto& c : cases) {
    const RunResult r = run_orvane2({"-d", "-f", c.path});
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
}

}  // namespace
