// The readers' report of many records in a few lines, and whole with --show-records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "reader/report_summary.h"
#include "run_binary.h"

namespace {

// The limit is tested from both sides: 20 changed records come back unaltered, 24 are summarised.
TEST(ReportSummary, ManyRecordsByKindFewAsTheyAre) {
  std::string few;
  for (int i = 0; i < 20; ++i) few += "r" + std::to_string(i) + ": unknown gene name kept: orf" + std::to_string(i) + "\n";
  few += "read 20 records (genbank): 20 gene orders, 0 left out\n";
  EXPECT_EQ(summarised_report(few), few);

  std::string many = "note: 1 of 23 records declare a linear topology; all gene orders are read as circular\n";
  // Each of these records has two kinds of change and counts once under both. Its two dropped
  // copies of trnK still make one record.
  for (int i = 0; i < 12; ++i)
    many += "a" + std::to_string(i) + ": tRNA-Leu at " + std::to_string(100 + i) +
            " named trnL2 from its anticodon TAA; later copies dropped: trnK at 9, trnK at 90\n";
  for (int i = 0; i < 10; ++i) many += "b" + std::to_string(i) + ": later copies dropped: trnI at 2605\n";
  many += "c: left out: no gene among its 3 features\n";
  many += "read 23 records (genbank): 22 gene orders, 1 left out\n";
  // The renaming is reported on a line of its own, with the file name in front, and counts besides
  // the earlier line of a0.
  many += "x.gb: a0: another gene order of this name in an earlier file, named a0_2\n";
  // The 24 are the 12 a lines, 10 b lines, the c line and the renaming. The kinds add up to more,
  // as the a lines count twice: 12 + 10 = 22 with dropped copies and 12 named from the anticodon.
  // Larger counts come first, and the topology note and the closing total keep their places around
  // the list.
  EXPECT_EQ(summarised_report(many),
            "note: 1 of 23 records declare a linear topology; all gene orders are read as circular\n"
            "24 records were read with changes or left out (--show-records lists them):\n"
            "  later copies dropped: 22 records\n"
            "  tRNA named from its anticodon: 12 records\n"
            "  left out: 1 record\n"
            "  renamed, as an earlier file has its name: 1 record\n"
            "read 23 records (genbank): 22 gene orders, 1 left out\n");
}

// Over 20 files: one line per format and per topology note over all of them; 20 stay as they are.
TEST(ReportSummary, ManyFilesOneLinePerFormat) {
  std::string few, many;
  for (int i = 0; i < 20; ++i) few += "read 1 record (genbank): 1 gene order, 0 left out\n";
  EXPECT_EQ(summarised_report(few), few);
  // This line and the renaming at the end are just two changed records, so they stay in full while
  // the lines per file are merged.
  many = "a: later copies dropped: trnI at 2605\n";
  for (int i = 0; i < 10; ++i) many += "read 1 record (genbank): 1 gene order, 0 left out\n";
  many += "note: 2 of 3 records declare a linear topology; all gene orders are read as circular\n"
          "read 3 records (genbank): 2 gene orders, 1 left out\n"
          "note: 1 of 1 records declare a linear topology; all gene orders are read as circular\n";
  for (int i = 0; i < 10; ++i) many += "read 1 record (gff): 1 gene order, 0 left out\n";
  many += "x.gb: a: another gene order of this name in an earlier file, named a_2\n";
  // GenBank has 10 files of one record and one of three: 13 records from 11 files, 10 + 2 = 12
  // gene orders, 1 left out. With the 10 gff files that makes 21, one over the limit. The note
  // adds up the linear records, 2 + 1 = 3, but sets them against all 23 records read, including
  // those of files without a note.
  EXPECT_EQ(summarised_report(many),
            "a: later copies dropped: trnI at 2605\n"
            "note: 3 of 23 records declare a linear topology; all gene orders are read as circular\n"
            "read 13 records (genbank) from 11 files: 12 gene orders, 1 left out\n"
            "read 10 records (gff) from 10 files: 10 gene orders, 0 left out\n"
            "x.gb: a: another gene order of this name in an earlier file, named a_2\n");
}

// The GenBank fixtures three times over (the copies are renamed): over 20 records read with
// changes. They hold few genes in common, which --common-genes warns of.
TEST(ReportSummary, RealBatchOnTheCommandLine) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(ANNOTATION_DATA))
    if (entry.path().extension() == ".gb") files.push_back(entry.path().string());
  // Directory iteration has no fixed order; sorting gives the same batch on every machine.
  std::sort(files.begin(), files.end());
  std::string text;
  for (const std::string& file : files) text += read_whole_file(file);
  TempFile in(text + text + text);
  const RunResult summary = run_orvane2({"-f", in.path, "--common-genes", "-d"});
  // The two runs differ in --show-records alone, so their standard output has to match and just
  // the report may change.
  const RunResult every = run_orvane2({"-f", in.path, "--common-genes", "-d", "--show-records"});
  EXPECT_EQ(summary.status, 0);
  EXPECT_EQ(summary.out, every.out);
  // The text searched for starts after the number, so the count of changed records is left open.
  EXPECT_NE(summary.err.find(" records were read with changes or left out (--show-records lists them):\n"), std::string::npos)
      << summary.err;
  // These counts come from the .gb fixtures themselves; adding or changing one can shift them.
  EXPECT_NE(summary.err.find("\nwarning: --common-genes kept only 16 of the 38 genes of the batch; --core-genes 0.97 "
                             "keeps at least 19 (the genes of at least that share of the gene orders, leaving out the "
                             "gene orders that lack one)\n"),
            std::string::npos)
      << summary.err;
  // One record stands for the rest: its own line is in the full report and gone from the summary.
  EXPECT_NE(every.err.find("Scapharca_kagoshimensis_NC_025509: "), std::string::npos) << every.err;
  EXPECT_EQ(summary.err.find("Scapharca_kagoshimensis_NC_025509: "), std::string::npos) << summary.err;
}

}  // namespace
