#include "reader/trna_anticodon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Real tRNAs, 5' to 3' on their strand, with the anticodons their records state.
const std::string human_leu_uur =  // NC_012920 3230..3304
    "GTTAAGATGGCAGAGCCCGGTAATCGCATAAAACTTAAAACTTTACAGTCAGAGGTTCAATTCCTCTTCTTAACA";
const std::string human_leu_cun =  // NC_012920 12266..12336
    "ACTTTTAAAGGATAACAGCTATCCATTGGTCTTAGGCCCCAAAAATTTTGGTGCAACTCCAAATAAAAGTA";
const std::string human_ser_ucn =  // NC_012920 complement(7446..7514)
    "GAAAAAGTCATGGAGGCCATGGGGTTGGCTTGAAACCAGCTTTGGGGGGTTCGATTCCTTCCTTTTTTG";
const std::string human_ser_agy =  // NC_012920 12207..12265, no D-arm: the anticodon comes early
    "GAGAAAGCTCACAAGAACTGCTAACTCATGCCCCCATGTCTAACAACATGGCTTTCTCA";
const std::string zebrafish_leu_uur =  // NC_002333 3726..3802: a C before the anticodon
    "TGCTGGGATGGCAGAGCTCGGTAATTGCAAAAGGCCTAAGCCCTTTCACCCAAAGGTTCAAATCCTTTTCCCAGTTT";

std::string reverse_complement(std::string s) {
  std::reverse(s.begin(), s.end());
  for (char& c : s) c = c == 'A' ? 'T' : c == 'T' ? 'A' : c == 'C' ? 'G' : 'C';
  return s;
}

TEST(TrnaAnticodon, ReadInTheAnticodonStemLoop) {
  struct anticodon_case {
    std::string what, bases;
    char amino;
    std::string anticodon;
    int position, pairs;
  };
  const std::vector<anticodon_case> cases = {
      {"leucine UUR", human_leu_uur, 'L', "TAA", 36, 4},
      {"leucine CUN", human_leu_cun, 'L', "TAG", 33, 4},
      {"serine UCN", human_ser_ucn, 'S', "TGA", 31, 5},
      {"serine AGY without D-arm", human_ser_agy, 'S', "GCT", 20, 3},
      {"a C before the anticodon", zebrafish_leu_uur, 'L', "TAA", 37, 5},
      {"serine bases read for leucine hold no leucine anticodon", human_ser_agy, 'L', "", 0, 0},
      {"an amino acid of one family", human_leu_uur, 'F', "", 0, 0},
      {"no stem-loop", std::string(75, 'A'), 'L', "", 0, 0},
      {"too short for a stem-loop", "TTAAT", 'L', "", 0, 0},
  };
  for (const anticodon_case& c : cases) {
    const anticodon_reading r = read_anticodon(c.bases, c.amino);
    EXPECT_EQ(r.anticodon, c.anticodon) << c.what;
    EXPECT_EQ(r.position, c.position) << c.what;
    EXPECT_EQ(r.pairs, c.pairs) << c.what;
  }
}

TEST(TrnaAnticodon, StretchesKeepOnlyWhatIsAskedForAcrossTheOriginAndOnBothStrands) {
  // a 150-base circle: the human UUR tRNA at 40..114, written in GenBank's lines of 60
  const std::string circle = std::string(39, 'c') + human_leu_uur + std::string(36, 'g');
  sequence_stretches s;
  s.want(40, 114);
  s.want(141, 20);   // across the origin
  s.want(100, 200);  // past the end: never complete
  EXPECT_TRUE(s.wanted());
  for (size_t at = 0; at < circle.size(); at += 60)
    s.add_bases("      " + std::to_string(at + 1) + " " + circle.substr(at, 30) + " " + circle.substr(at + 30, 30));
  EXPECT_EQ(s.length(), 150);
  EXPECT_EQ(s.bases(40, 114, 1), human_leu_uur);
  EXPECT_EQ(s.bases(40, 114, -1), reverse_complement(human_leu_uur));
  EXPECT_EQ(s.bases(141, 20, 1), std::string(10, 'G') + std::string(20, 'C'));
  EXPECT_EQ(s.bases(141, 20, -1), std::string(20, 'G') + std::string(10, 'C'));
  EXPECT_EQ(s.bases(100, 200, 1), "");
  EXPECT_EQ(s.bases(30, 50, 1), "");  // never asked for
  s.add_bases("acgu");  // U read as T
  EXPECT_EQ(s.bases(150, 154, 1), "GACGT");
  s.clear();
  EXPECT_FALSE(s.wanted());
  EXPECT_EQ(s.length(), 0);
  // across the origin from beyond the bases read, and a stretch longer than any tRNA
  s.want(50, 5);
  s.want(1, sequence_stretches::max_stretch_bases + 1);
  s.add_bases(std::string(30, 'a'));
  EXPECT_EQ(s.bases(50, 5, 1), "");
  EXPECT_EQ(s.bases(50, 5, -1), "");
  EXPECT_EQ(s.bases(1, 5, 1), "AAAAA");  // the part after the origin is kept
}

}  // namespace
