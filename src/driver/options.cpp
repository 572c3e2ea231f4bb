/*
 * Turns the command line into settings with getopt_long and prints the usage text. Long and short
 * options meet in one switch, because each long option returns the letter of its short form; the
 * table, the short option string and the switch therefore have to agree. The parser ends the
 * process itself on a bad option, and it looks for the forbidden pair of options once all of them
 * are read.
 */
#include "driver/options.h"

#include <getopt.h>

#include <cstdlib>
#include <iostream>

namespace {

// Adjacent literals without a comma between them join into one printed line, so a comma lost here
// would merge two lines of the text.
const char* const usage_lines[] = {
    "Orvane2 is an algorithm that aims to compute a weight-minimum sequence of rearrangements for arbitrary "
    "mitochondrial gene orders and the following types of weighted rearrangement operations: inversions, "
    "transpositions, inverse transpositions, and tandem duplication random loss. Orvane2 considers only "
    "rearrangement operations that preserve common intervals, i.e., groups of genes that form an interval in "
    "both given gene orders. If the common intervals of a problem instance are organized in a linear structure, "
    "then Orvane2 has a linear runtime. Otherwise, there are two modes for Orvane2. The first mode, called "
    "Orvane2-ILP, computes an exact weight-minimum rearrangement scenario within an exponential runtime (in "
    "worst case). The second mode, called Orvane2-APP, computes approximated solutions efficiently.",
    "",
    "Caution: This implementation does not contain the first mode of Orvane2! Therefore, only approximated "
    "solutions can be computed by either Orvane or Orvane2-APP.",
    "",
    "###### Orvane2 usage ######",
    "call:",
    "./orvane2 -f [gene_order_file] [OPTIONS]",
    "",
    "general options:",
    "--orvane1:\t-c: compute with Orvane1 (default Orvane2)",
    "--distance\t-d: calculate genomic distances/weights only ",
    "--file  -f: specify a filename (mandatory)",
    "--linear \t-l: handle genomes as linear (default: circular)",
    "",
    "Orvane2 options:",
    "--wI \t\t-I: weight of an inversion",
    "--wT \t\t-T: weight of a transposition",
    "--wiT \t\t-N: weight of an inverse transposition",
    "--wTDRL\t\t-D: weight of a TDRL",
    "",
    "Orvane1 options:",
    "--bp:\t\t-b: compute with breakpoint scenario [ZhaoBourque07]",
    "--noalt:\t-a: don't compute alternatives for T+iT",
    "",
};

// The null third field makes getopt_long return the letter in the fourth, so "--wT 2" and "-T 2"
// both reach case 'T' with "2" in optarg. The entry of nulls ends the table and has to stay last.
const option long_options[] = {
    {"noalt", no_argument, nullptr, 'a'},
    {"bp", no_argument, nullptr, 'b'},
    {"orvane1", no_argument, nullptr, 'c'},
    {"distance", no_argument, nullptr, 'd'},
    {"file", required_argument, nullptr, 'f'},
    {"linear", no_argument, nullptr, 'l'},
    {"primxalt", required_argument, nullptr, 'm'},
    {"prinobp", no_argument, nullptr, 'o'},
    {"wI", required_argument, nullptr, 'I'},
    {"wT", required_argument, nullptr, 'T'},
    {"wiT", required_argument, nullptr, 'N'},
    {"wTDRL", required_argument, nullptr, 'D'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// A colon says that the letter before it takes an argument. These letters (f, m, I, T, N, D) must
// be the ones marked required_argument in the table, or optarg would be null in a case that reads
// it.
const char short_options[] = "abcdf:lm:oI:T:N:D:h";

// strtod reads the longest leading number: "1.5x" gives 1.5, and text that starts with no number
// gives 0.
float to_float(const char* s) { return static_cast<float>(std::strtod(s, nullptr)); }

}  // namespace

void usage() {
  for (const char* line : usage_lines) std::cout << line << std::endl;
  std::exit(1);
}

void getoptions(int argc, char* argv[], std::string& fname, int& circular, bool& mkalt, bool& bps,
                bool& orvaneone, bool& orvanebps, unsigned& maxalt, float& wI, float& wT, float& wiT,
                float& wTDRL, bool& distance) {
  // Without this a second call would carry on from where the previous one stopped scanning.
  optind = 0;  // full re-initialisation of getopt's state
  int c;
  while ((c = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
    switch (c) {
      case 'a': mkalt = false; break;
      case 'b': bps = true; break;
      case 'c': orvaneone = true; break;
      case 'd': distance = true; break;
      // Options that take a value overwrite the setting each time they occur, so the last one
      // counts: "-T 1 -T 2" leaves wT at 2.
      case 'f': fname = optarg; break;
      case 'l': circular = 0; break;
      case 'm': maxalt = static_cast<unsigned>(std::strtol(optarg, nullptr, 10)); break;
      case 'o': orvanebps = false; break;
      case 'I': wI = to_float(optarg); break;
      case 'T': wT = to_float(optarg); break;
      case 'N': wiT = to_float(optarg); break;
      case 'D': wTDRL = to_float(optarg); break;
      case '?': std::exit(1);  // getopt_long has written its diagnostic
      // Reached by 'h', the one letter of the tables without its own case, so asking for help ends
      // with status 1 as well.
      default: usage();
    }
  }
  // Tested after the loop because the two options can come in either order.
  if (orvaneone && bps) {
    std::cerr << "the options --orvane1 and --bp must not be set simultaneously" << std::endl;
    std::exit(1);
  }
}
