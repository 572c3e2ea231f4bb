/*
 * Turns a command line into a run_settings, or throws a run_failure that carries the text to
 * print. getopt_long splits the arguments, and a switch stores the options as they come, testing
 * single values on the spot. Rules between options are tested after the loop, when the whole line
 * is known. Refusals are first written to one string stream, which refuse then throws. Weights
 * take a path of their own: they are read leniently at once, while their texts are kept aside and
 * tested at the end. No input file is opened here.
 */
#include "driver/settings.h"

#include "driver/version.h"

#include <getopt.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "support/failure.h"

namespace {

// Fixed output text: the usage text lists only some of the options, and scripts compare it.
const char* const usage_lines[] = {
    ("Orvane2 is an algorithm that aims to compute a weight-minimum sequence of rearrangements for arbitrary "
    "mitochondrial gene orders and the following types of weighted rearrangement operations: inversions, "
    "transpositions, inverse transpositions, and tandem duplication random loss. Orvane2 considers only "
    "rearrangement operations that preserve common intervals, i.e., groups of genes that form an interval in "
    "both given gene orders. If the common intervals of a problem instance are organized in a linear structure, "
    "then Orvane2 has a linear runtime. Otherwise, there are two modes for Orvane2. The first mode, called "
    "Orvane2-ILP, computes an exact weight-minimum rearrangement scenario within an exponential runtime (in "
    "worst case). The second mode, called Orvane2-APP, computes approximated solutions efficiently."),
    "",
    ("Caution: This implementation does not contain the first mode of Orvane2! Therefore, only approximated "
     "solutions can be computed by either Orvane or Orvane2-APP."),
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

// What --help adds after the usage text: the options the usage text leaves out.
const char* const further_options[] = {
    "further options:",
    "-f FILE ...\t\tinputs: gene orders or annotations (GenBank, EMBL, GFF3, BED, .tbl)",
    "--input-format F\torders|genbank|embl|gff|bed|tbl, not recognised from the content",
    "--select NAMES\t\tonly these gene orders",
    "--common-genes\t\tkeep the genes every gene order has",
    "--core-genes SHARE\tkeep the genes of at least SHARE of the gene orders",
    "--gene-orders FILE\twrite the gene orders read (- for standard output)",
    "--show-records\t\tlist every record the readers changed, however many",
    "--threads N\t-t: worker threads (default 1; 0: one per core)",
    "--part K/N\t\tthe K-th of N slices of the pairs",
    "--matrix FILE\t\tPHYLIP distance matrix (--phylip-strict: 10-character names)",
    "--table FILE\t\tone TSV row per pair",
    "--svg DIR\t\tone picture per pair",
    "--exact\t\t-e: weight-minimum scenarios (--exact-limit K, --exact-seconds S)",
    "--search-memory MiB\tthe memory of one pair's --orvane1 search, at most",
    "--tree FILE|taxonomy\ttree mode: ancestral gene orders on a tree (--root NAMES roots it)",
    "--ancestors, --tree-out, --events, --tree-svg, --report FILE\ttree mode's outputs",
    "--tree-itol, --tree-itol-events FILE\tiTOL datasets of the gene orders and the events",
    "--version\t\tthe version",
    "",
    "Every option, the input formats and the outputs: man orvane2 (or README.md)",
};

// The codes getopt_long returns for long options without a letter. They start at 1000, above the
// value of a short option's character, so the switch in parse_settings can tell the two kinds
// apart. opt_threads is the exception: it equals 't', so that -t and --threads reach the same
// case.
enum long_only : int {
  opt_threads = 't',
  opt_part = 1000,
  opt_select,
  opt_input_format,
  opt_matrix,
  opt_table,
  opt_phylip_strict,
  opt_version,
  opt_svg,
  opt_search_memory,
  opt_exact_limit,
  opt_exact_seconds,
  opt_gene_orders,
  opt_common_genes,
  opt_tree,
  opt_root,
  opt_ancestors,
  opt_tree_out,
  opt_events,
  opt_tree_svg,
  opt_core_genes,
  opt_report,
  opt_tree_itol,
  opt_tree_itol_events,
  opt_show_records,
  opt_deletion_weight,
  opt_insertion_weight,
};

// With a null third field, getopt_long returns the fourth one, which must therefore have a case in
// parse_settings. Rows that share a code are synonyms there. The row of zeros ends the table and
// has to stay last.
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
    {"threads", required_argument, nullptr, opt_threads},
    {"part", required_argument, nullptr, opt_part},
    {"select", required_argument, nullptr, opt_select},
    {"input-format", required_argument, nullptr, opt_input_format},
    {"svg", required_argument, nullptr, opt_svg},
    {"search-memory", required_argument, nullptr, opt_search_memory},
    {"exact", no_argument, nullptr, 'e'},
    {"exact-limit", required_argument, nullptr, opt_exact_limit},
    {"exact-seconds", required_argument, nullptr, opt_exact_seconds},
    {"matrix", required_argument, nullptr, opt_matrix},
    {"table", required_argument, nullptr, opt_table},
    {"phylip-strict", no_argument, nullptr, opt_phylip_strict},
    {"version", no_argument, nullptr, opt_version},
    {"gene-orders", required_argument, nullptr, opt_gene_orders},
    {"common-genes", no_argument, nullptr, opt_common_genes},
    {"tree", required_argument, nullptr, opt_tree},
    {"root", required_argument, nullptr, opt_root},
    {"ancestors", required_argument, nullptr, opt_ancestors},
    {"tree-out", required_argument, nullptr, opt_tree_out},
    {"events", required_argument, nullptr, opt_events},
    {"tree-svg", required_argument, nullptr, opt_tree_svg},
    {"core-genes", required_argument, nullptr, opt_core_genes},
    {"report", required_argument, nullptr, opt_report},
    {"tree-itol", required_argument, nullptr, opt_tree_itol},
    {"tree-itol-events", required_argument, nullptr, opt_tree_itol_events},
    {"show-records", no_argument, nullptr, opt_show_records},
    {"wDel", required_argument, nullptr, opt_deletion_weight},
    {"wGain", required_argument, nullptr, opt_insertion_weight},
    // --c and --co abbreviated --common-genes before --core-genes began alike; an exact name
    // wins over abbreviations, so they still do
    {"c", no_argument, nullptr, opt_common_genes},
    {"co", no_argument, nullptr, opt_common_genes},
    // and --r abbreviated --root before --report
    {"r", required_argument, nullptr, opt_root},
    {nullptr, 0, nullptr, 0},
};

// The leading '-' has getopt_long hand over the arguments that are no option in their place
// (as option 1), so that input files keep the order of the command line.
const char short_options[] = "-abcdef:lm:oI:T:N:D:ht:";


// A whole non-negative decimal number, without sign or blanks; false otherwise.
bool read_count(const std::string& s, std::uint64_t limit, std::uint64_t& value) {
  // Nineteen digits is the most that cannot overflow: 9999999999999999999 is still below 2^64,
  // about 1.8e19, while twenty digits might wrap round and slip under the limit. Leading zeros
  // count towards the length.
  if (s.empty() || s.size() > 19) return false;
  std::uint64_t v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  // The caller's value is written only on success, so after a refusal it still holds what it held
  // before.
  if (v > limit) return false;
  value = v;
  return true;
}

// A non-negative decimal number of digits with at most one point (no sign, exponent or
// blanks), at most `limit`; false otherwise.
bool read_decimal(const std::string& s, double limit, double& value) {
  // Digits and points are counted before strtod sees the text, because strtod alone would also
  // accept signs, exponents, blanks, "inf" and "nan".
  int digits = 0, points = 0;
  for (char ch : s) {
    if (ch == '.') {
      ++points;
    } else if (ch >= '0' && ch <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  // At least one digit is required, which refuses "" and "." but lets ".5" and "5." through.
  // "1.2.3" fails on its two points.
  if (digits == 0 || points > 1 || s.size() > 30) return false;
  const double v = std::strtod(s.c_str(), nullptr);
  // Written as a negated <= so that a value that does not compare at all would be refused too. As
  // in read_count, the output stays untouched on failure.
  if (!(v <= limit)) return false;
  value = v;
  return true;
}

// The texts of the four weights as last given, for the check after parsing.
struct weight_texts {
  // Indexed like weight_option: 0 inversion, 1 transposition, 2 inverse transposition, 3 TDRL. The
  // texts are copies, since optarg moves on with the next option.
  std::string text[4];
  bool given[4] = {false, false, false, false};
};

// The order must match the numbers that the cases 'I', 'T', 'N' and 'D' pass in parse_settings, or
// a message would name the wrong option.
const char* const weight_option[4] = {"-I (--wI)", "-T (--wT)", "-N (--wiT)", "-D (--wTDRL)"};

// The value of a weight's text as it has always been read: its longest leading number (0 when
// none). Callers rely on that value, so a text that is not wholly a number keeps it, with a
// warning on standard error naming the option and the text.
float read_weight(int k, const char* text) {
  // strtod leaves end at the start of the text when it finds no number, and otherwise just behind
  // the number. "1.5x" is thus read as 1.5 and "abc" as 0, both with the warning; "1.5" stops at
  // the final null character and gives none.
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0')
    std::cerr << "warning: the weight " << weight_option[k] << " '" << text << "' is not wholly a number; it is read as "
              << static_cast<float>(v) << std::endl;
  return static_cast<float>(v);
}

// A weight must be finite and below 1e30 in magnitude, or sums of weights overflow past the
// value that marks a candidate as not applicable.
bool check_weights(const weight_texts& w, std::ostream& err) {
  // Weights that were not given keep their preset value and are passed over. The text is read
  // again as a double, so the test sees the number before it is narrowed to float: "1e400" becomes
  // infinity and is refused, as are "nan" and "1e30" itself, while "-2" passes.
  for (int k = 0; k < 4; ++k) {
    if (!w.given[k]) continue;
    const double v = std::strtod(w.text[k].c_str(), nullptr);
    if (!std::isfinite(v) || std::fabs(v) >= 1e30) {
      err << "error: the weight " << weight_option[k] << " must be a finite number below 1e30 in magnitude, not '"
          << w.text[k] << "'" << std::endl;
      return false;
    }
  }
  return true;
}

// Throws the error written to `err`, for standard error.
[[noreturn]] void refuse(const std::ostringstream& err) { throw run_failure(failure_text{{{false, err.str()}}}); }

// An empty input name beside other inputs, and standard input named twice (the second reading
// would find it empty), are refused.
void check_input_names(const std::vector<std::string>& inputs, bool empty_input, std::ostringstream& err) {
  // An empty name on its own passes and leaves the input list empty; what no input means is left
  // to the caller.
  if (empty_input && !inputs.empty()) {
    err << "error: an input file name is empty (-f ''); name every input, or give - for standard input" << std::endl;
    refuse(err);
  }
  if (std::count(inputs.begin(), inputs.end(), "-") > 1) {
    err << "error: standard input (-) is named as an input more than once; it can be read only once" << std::endl;
    refuse(err);
  }
}

// Tree mode: its outputs need a tree, and the run computes every branch of it with the
// weighted method.
void check_tree_settings(const run_settings& s, std::ostringstream& err) {
  // Without a tree, an option that only tree mode uses is refused rather than ignored. The table
  // decides which one is named when several are given: --root comes before --report, whatever
  // their order on the command line.
  if (!s.tree_mode()) {
    // --root has a flag of its own, so that an empty --root '' is noticed as well. The outputs
    // need none, because parse_settings refuses empty names for them.
    const std::pair<bool, const char*> needs_tree[] = {{s.root_given, "--root"},
                                                       {!s.ancestors.empty(), "--ancestors"},
                                                       {!s.tree_out.empty(), "--tree-out"},
                                                       {!s.events.empty(), "--events"},
                                                       {!s.tree_svg.empty(), "--tree-svg"},
                                                       {!s.report.empty(), "--report"},
                                                       {!s.tree_itol.empty(), "--tree-itol"},
                                                       {!s.tree_itol_events.empty(), "--tree-itol-events"}};
    for (const auto& [given, name] : needs_tree) {
      if (!given) continue;
      err << "error: " << name << " needs --tree FILE, the tree whose branches it describes" << std::endl;
      refuse(err);
    }
    return;
  }
  if (s.first_generation) {
    err << "error: --tree infers ancestors with the weighted method's weights and cannot be combined with --orvane1"
        << std::endl;
    refuse(err);
  }
  // --part 1/1 is the whole run and passes; a real slice such as 1/2 does not.
  if (s.parts > 1) {
    err << "error: --tree needs every branch of the tree and cannot be combined with --part" << std::endl;
    refuse(err);
  }
  if (!s.matrix.empty()) {
    err << "error: --tree computes the branches of the tree, not every pair, and cannot be combined with --matrix"
        << std::endl;
    refuse(err);
  }
  // Standard input can be read through once, so the tree and the gene orders cannot share it. Two
  // inputs named - were already refused by check_input_names.
  if (s.tree == "-" && std::find(s.inputs.begin(), s.inputs.end(), "-") != s.inputs.end()) {
    err << "error: --tree - and -f - cannot both read standard input; give one of them as a file" << std::endl;
    refuse(err);
  }
}

}  // namespace

// Writes the fixed usage text to any stream; the callers here pass a string stream, so that the
// text travels inside the exception.
void write_usage(std::ostream& out) {
  for (const char* line : usage_lines) out << line << std::endl;
}

// Does not return: the usage text leaves as a run_failure. Its flag is true, where refuse passes
// false for text meant for standard error.
void usage() {
  std::ostringstream text;
  write_usage(text);
  throw run_failure(failure_text{{{true, text.str()}}});
}

// Returns true when the run should go on and false once --version has been written to `out`; help,
// usage and errors leave as a run_failure. `s` is filled in as the options come, so after an
// exception it may be partly changed. A repeated option replaces its earlier value, except that
// input names add up. getopt_long keeps its position in global variables, so two calls must not
// run at the same time.
bool parse_settings(int argc, char* argv[], run_settings& s, std::ostream& out) {
  std::ostringstream err;  // an error is written here, then thrown by refuse
  // Without this a second call in the same process would carry on from where the first one
  // stopped.
  optind = 0;  // full re-initialisation of getopt's state
  weight_texts weights;
  // Stores the value for the run and the text for check_weights. With "-I 1 -I 2" the second call
  // replaces both, so the final check sees just the last text, while read_weight has judged the
  // two in turn.
  auto weight = [&weights](int k, float& w) {
    w = read_weight(k, optarg);
    weights.text[k] = optarg;
    weights.given[k] = true;
  };
  bool empty_input = false;  // an empty file name: alone it means no input, as it always has
  int c;
  while ((c = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
    switch (c) {
      case 'a': s.expand_alternatives = false; break;
      case 'b': s.bps = true; break;
      case 'c': s.first_generation = true; break;
      case 'd': s.distance = true; break;
      // Code 1 is an argument without an option. Sharing the case with -f lets "-f a b -l c"
      // collect a, b and c in that order.
      case 1:
      case 'f':
        if (*optarg != '\0') {
          s.inputs.emplace_back(optarg);
        } else {
          // Only noted here, because whether an empty name is an error depends on the other
          // inputs, which may still follow.
          empty_input = true;
        }
        break;
      case 'l': s.circular = 0; break;
      case 'm': {
        const long m = std::strtol(optarg, nullptr, 10);
        // The sign is tested before the cast to unsigned, which would turn -1 into a huge number
        // of alternatives. A text that does not start with a number is read by strtol as 0.
        if (m < 0) {
          err << "error: -m (--primxalt) takes a non-negative whole number of alternatives, not '" << optarg << "'"
              << std::endl;
          refuse(err);
        }
        s.maxalt = static_cast<unsigned>(m);
        break;
      }
      case 'o': s.breakpoint_alternatives = false; break;
      case 'I': weight(0, s.weights.inversion); break;
      case 'T': weight(1, s.weights.transposition); break;
      case 'N': weight(2, s.weights.inverse_transposition); break;
      case 'D': weight(3, s.weights.tdrl); break;
      case opt_threads: {
        // Read into a 64-bit variable first and narrowed after the range test. A 0 is stored as it
        // is; the number of cores is not looked up here.
        std::uint64_t t = 0;
        if (!read_count(optarg, max_threads, t)) {
          err << "error: --threads takes a whole number from 0 (one per core) to " << max_threads << ", not '"
              << optarg << "'" << std::endl;
          refuse(err);
        }
        s.threads = static_cast<unsigned>(t);
        break;
      }
      case opt_part: {
        const std::string v = optarg;
        const size_t slash = v.find('/');
        std::uint64_t k = 0, n = 0;
        const std::uint64_t limit = 1000000000000ULL;
        // The test for a missing slash has to come first, since npos + 1 wraps to 0 and the second
        // substr would then take the whole text. "3/8" gives k = 3 and n = 8; "/8" fails on its
        // empty first half, "1/2/3" because "2/3" is not a number, and "9/8" because k exceeds n.
        if (slash == std::string::npos || !read_count(v.substr(0, slash), limit, k) ||
            !read_count(v.substr(slash + 1), limit, n) || k < 1 || n < 1 || k > n) {
          err << "error: --part takes K/N, two whole numbers with 1 <= K <= N, not '" << v << "'" << std::endl;
          refuse(err);
        }
        s.part = k;
        s.parts = n;
        break;
      }
      case opt_select:
        s.select = optarg;
        // The flag tells --select '' apart from no --select at all, which the text alone could
        // not.
        s.select_given = true;
        break;
      case opt_input_format: {
        bool ok = false;
        // The result means something only when ok is true; otherwise refuse throws before the
        // settings can be used.
        s.input = input_format_of(optarg, ok);
        if (!ok) {
          err << "error: --input-format takes orders, genbank, embl, gff, bed or tbl, not '" << optarg << "'" << std::endl;
          refuse(err);
        }
        break;
      }
      case opt_svg:
        s.svg_dir = optarg;
        s.svg_given = true;
        break;
      case opt_search_memory: {
        std::uint64_t mib = 0;
        // Zero passes read_count, so it needs a test of its own to keep the lower bound of 1.
        if (!read_count(optarg, max_search_memory_mib, mib) || mib == 0) {
          err << "error: --search-memory takes a whole number of MiB from 1 to " << max_search_memory_mib << ", not '"
              << optarg << "'" << std::endl;
          refuse(err);
        }
        s.search_memory_mib = mib;
        break;
      }
      case opt_matrix:
      case opt_table:
        // An empty string in these settings means that the output was not asked for, as the checks
        // after the loop rely on. An empty name would therefore drop the output silently.
        if (*optarg == '\0') {
          err << "error: " << (c == opt_matrix ? "--matrix" : "--table")
              << " takes a file name, or - for standard output" << std::endl;
          refuse(err);
        }
        (c == opt_matrix ? s.matrix : s.table) = optarg;
        break;
      case opt_phylip_strict: s.phylip_strict = true; break;
      case opt_show_records: s.show_records = true; break;
      case opt_gene_orders:
        if (*optarg == '\0') {
          err << "error: --gene-orders takes a file name, or - for standard output" << std::endl;
          refuse(err);
        }
        s.gene_orders = optarg;
        break;
      case opt_common_genes: s.common_genes = true; break;
      case opt_tree:
        // Tree mode would otherwise be in doubt: an empty tree name is refused here so that --tree
        // cannot be given without naming a tree.
        if (*optarg == '\0') {
          err << "error: --tree takes a Newick file, or taxonomy for the tree of the names' lineages" << std::endl;
          refuse(err);
        }
        s.tree = optarg;
        break;
      case opt_root:
        s.root = optarg;
        s.root_given = true;
        break;
      case opt_ancestors:
      case opt_tree_out:
      case opt_events:
      case opt_tree_svg:
      case opt_report: {
        // This chain and the one that picks the target field below must agree. Both end in
        // --tree-svg without testing for it, so a further option added to the case labels alone
        // would be stored as the picture's file name.
        const char* name = c == opt_ancestors ? "--ancestors" : c == opt_tree_out ? "--tree-out"
                           : c == opt_events  ? "--events"
                           : c == opt_report  ? "--report"
                                              : "--tree-svg";
        // Unlike --matrix and --table, these outputs do not accept - for standard output, where it
        // would mix with the branches.
        if (*optarg == '\0' || std::string(optarg) == "-") {
          err << "error: " << name << " takes a file name (standard output holds the branches)" << std::endl;
          refuse(err);
        }
        (c == opt_ancestors ? s.ancestors : c == opt_tree_out ? s.tree_out : c == opt_events ? s.events
         : c == opt_report  ? s.report
                            : s.tree_svg) = optarg;
        break;
      }
      case opt_tree_itol:
      case opt_tree_itol_events: {
        const char* name = c == opt_tree_itol ? "--tree-itol" : "--tree-itol-events";
        if (*optarg == '\0' || std::string(optarg) == "-") {
          err << "error: " << name << " takes a file name (standard output holds the branches)" << std::endl;
          refuse(err);
        }
        (c == opt_tree_itol ? s.tree_itol : s.tree_itol_events) = optarg;
        break;
      }
      case opt_core_genes:
        // read_decimal lets 0 through, so the second test excludes it. That also lets the check
        // against --common-genes below take a share above 0 as the sign that this option was
        // given.
        if (!read_decimal(optarg, 1.0, s.core_genes) || !(s.core_genes > 0)) {
          err << "error: --core-genes takes the share of the gene orders that a kept gene is in, a number above 0 "
                 "and at most 1 (such as 0.95), not '"
              << optarg << "'" << std::endl;
          refuse(err);
        }
        break;
      // written to the stream's buffer: the caller flushes it and reports a failed write
      case opt_version: out << "orvane2 " << orvane2_version << '\n'; return false;
      case 'e': s.exact = true; break;
      case opt_exact_limit: {
        std::uint64_t k = 0;
        // Zero is accepted here, unlike for --search-memory; the upper bound keeps the value well
        // inside an unsigned.
        if (!read_count(optarg, 1000000, k)) {
          err << "error: --exact-limit takes a whole number of children, not '" << optarg << "'" << std::endl;
          refuse(err);
        }
        s.exact_limit = static_cast<unsigned>(k);
        break;
      }
      case opt_exact_seconds:
        // Stored straight into the settings, as read_decimal writes there only on success. Zero
        // and fractions such as 0.5 are allowed.
        if (!read_decimal(optarg, 1e6, s.exact_seconds)) {
          err << "error: --exact-seconds takes a non-negative number of seconds, not '" << optarg << "'" << std::endl;
          refuse(err);
        }
        break;
      case opt_deletion_weight:
      case opt_insertion_weight: {
        double w = 0;
        // One flag chooses both the wording of the error and the field that is written, so the two
        // options cannot get out of step.
        const bool del = c == opt_deletion_weight;
        // These weights are held to a stricter form than -I, -T, -N and -D: "2x" is an error here
        // and not a warning, and signs and exponents are refused. They therefore need no part in
        // check_weights.
        if (!read_decimal(optarg, 1e6, w) || !(w > 0)) {
          err << "error: " << (del ? "--wDel" : "--wGain") << " takes the weight of one "
              << (del ? "deletion" : "insertion") << " in tree mode, a number above 0 and at most 1000000, not '"
              << optarg << "'" << std::endl;
          refuse(err);
        }
        (del ? s.weights.deletion : s.weights.insertion) = static_cast<float>(w);
        break;
      }
      // The failure carries no text of its own, so nothing is added to the message already
      // printed.
      case '?': throw run_failure(failure_text{});  // getopt_long has written its diagnostic
      case 'h': {
        std::ostringstream text;
        write_usage(text);
        for (const char* line : further_options) text << line << '\n';
        throw run_failure(failure_text{{{true, text.str()}}});
      }
      // Reached when getopt_long returns a code that has no case above, for example after a row
      // was added to long_options without one.
      default: {
        std::ostringstream text;
        write_usage(text);
        throw run_failure(failure_text{{{true, text.str()}}});
      }
    }
  }
  // getopt_long stops at "--" and leaves optind on the argument behind it. The rest are taken as
  // input names even when they begin with a dash, so "-- -x.txt" reads the file -x.txt.
  for (int i = optind; i < argc; ++i) {  // after "--"
    if (*argv[i] != '\0') {
      s.inputs.emplace_back(argv[i]);
    } else {
      empty_input = true;
    }
  }
  // From here on the checks concern combinations. The first one that fails is the one reported, so
  // their order decides which message a command line with several conflicts gets.
  if (s.first_generation && s.bps) {
    err << "the options --orvane1 and --bp must not be set simultaneously" << std::endl;
    refuse(err);
  }
  if (!check_weights(weights, err)) refuse(err);
  if (s.exact && s.first_generation) {
    err << "error: --exact computes weighted scenarios and cannot be combined with --orvane1" << std::endl;
    refuse(err);
  }
  // Tested ahead of the general comparison below, which would also catch two dashes but would
  // speak of a file called '-'.
  if (s.matrix == "-" && s.table == "-") {
    err << "error: --matrix and --table cannot both write to standard output (-); give one of them a file"
        << std::endl;
    refuse(err);
  }
  // The test for an empty name is needed because two outputs that were not asked for are equal as
  // well.
  if (!s.matrix.empty() && s.matrix == s.table) {
    err << "error: --matrix and --table must be written to different files, not both to '" << s.matrix << "'"
        << std::endl;
    refuse(err);
  }
  if (s.gene_orders == "-" && s.tree_mode()) {
    err << "error: --gene-orders - writes the gene orders only and computes no branch, so it cannot be combined with "
           "--tree"
        << std::endl;
    refuse(err);
  }
  // --svg is tested by its flag, so it conflicts here whatever directory name came with it.
  if (s.gene_orders == "-" && (!s.matrix.empty() || !s.table.empty() || s.svg_given)) {
    err << "error: --gene-orders - writes the gene orders only and computes no pair, so it cannot be combined with "
           "--matrix, --table or --svg"
        << std::endl;
    refuse(err);
  }
  // A shared - for standard output has been refused above, so what remains is a shared file name.
  // When both others are equal to it, the check of --matrix against --table has already thrown.
  if (!s.gene_orders.empty() && (s.gene_orders == s.matrix || s.gene_orders == s.table)) {
    err << "error: --gene-orders must be written to its own file, not to '" << s.gene_orders << "' with "
        << (s.gene_orders == s.matrix ? "--matrix" : "--table") << std::endl;
    refuse(err);
  }
  if (s.common_genes && s.core_genes > 0) {
    err << "error: --common-genes and --core-genes cannot be combined: --core-genes also drops the genes that a "
           "remaining gene order lacks"
        << std::endl;
    refuse(err);
  }
  // A matrix needs the distances of all pairs, and a slice computes just some of them. --part 1/1
  // leaves parts at 1 and is allowed.
  if (!s.matrix.empty() && s.parts > 1) {
    err << "error: --matrix needs every pair and cannot be combined with --part" << std::endl;
    refuse(err);
  }
  // These come last because they need the complete input list, including the names behind "--".
  check_input_names(s.inputs, empty_input, err);
  check_tree_settings(s, err);
  return true;
}
