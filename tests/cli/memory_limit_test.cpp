// Runs under a bound of the address space: whatever the bound, a run completes with every byte
// of the unbounded run, or ends with status 1 and one out-of-memory message after a whole prefix
// of that output, ending just before the pair it names. Never an abort, never a cut line.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

// Runs orvane2 with `args` under an address-space bound of `mib` MiB.
RunResult run_bounded(const std::vector<std::string>& args, unsigned mib) {
  return run_orvane2(args, [mib] {
    const rlimit bound{rlim_t{mib} << 20, rlim_t{mib} << 20};
    setrlimit(RLIMIT_AS, &bound);
  });
}

// The first lines of metazoa400: its first `genomes` gene orders.
std::string first_gene_orders(std::size_t genomes) {
  std::istringstream in(read_whole_file(std::string(ORVANE2_TEST_DIR) + "/../../bench/data/metazoa400.txt"));
  std::string text, line;
  std::size_t seen = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '>' && ++seen > genomes) break;
    text += line + '\n';
  }
  return text;
}

struct bounded_case {
  const char* name;
  std::vector<std::string> options;
  std::size_t genomes;
  std::vector<unsigned> mib;  // bounds tried, from too small to read the input to enough
  bool ends_inside = false;    // some bound ends the run inside the pairs (wide room for it)
};

class MemoryLimit : public ::testing::TestWithParam<bounded_case> {};

TEST_P(MemoryLimit, EndsCleanlyAfterAWholePrefix) {
#ifdef ORVANE2_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any bound here";
#endif
  const bounded_case& c = GetParam();
  const std::string input = write_temp_file(first_gene_orders(c.genomes));
  std::vector<std::string> args{"-f", input};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const RunResult full = run_orvane2(args);
  ASSERT_EQ(full.status, 0) << full.err;
  const std::regex warning("warning: [0-9]+ of the [0-9]+ worker threads could be started \\([^)]*\\); the run goes "
                           "on with [0-9]+\n");
  const std::regex pair_ended("error: out of memory while computing the pair (\\S+) -> (\\S+)\n");
  const std::regex ended("error: out of memory\n");
  bool ended_at_a_pair = false;
  for (unsigned mib : c.mib) {
    SCOPED_TRACE(std::to_string(mib) + " MiB");
    const RunResult r = run_bounded(args, mib);
    if (r.status == 127) continue;  // the dynamic loader found no room: nothing of ours ran
    // at most the warning of the threads, then at most one message
    std::string err = r.err;
    std::smatch m;
    if (std::regex_search(err, m, warning) && m.position(0) == 0) err = m.suffix();
    if (r.status == 0) {
      EXPECT_EQ(err, "");
      EXPECT_TRUE(r.out == full.out);
      continue;
    }
    ASSERT_EQ(r.status, 1) << r.err;
    ASSERT_TRUE(r.out.size() <= full.out.size() && full.out.compare(0, r.out.size(), r.out) == 0)
        << "not a prefix of the whole output";
    if (std::regex_match(err, ended)) {
      EXPECT_EQ(r.out, "");  // memory ran out before the pairs
      continue;
    }
    ASSERT_TRUE(std::regex_match(err, m, pair_ended)) << r.err;
    ended_at_a_pair = true;
    // the output stops at a line's end, and the next line of the whole output opens the named pair
    ASSERT_TRUE(r.out.empty() || r.out.back() == '\n');
    const std::string next = full.out.substr(r.out.size(), full.out.find('\n', r.out.size()) - r.out.size());
    const std::string a = m[1], b = m[2];
    EXPECT_TRUE(next.rfind(a + "\t" + b + "\t", 0) == 0 || next == a + " --> " + b + ":" || next == a + " == " + b)
        << next;
  }
  if (c.ends_inside) {
    EXPECT_TRUE(ended_at_a_pair) << "no bound ended the run inside the pairs";
  }
  unlink(input.c_str());
}

const std::vector<unsigned> bounds{8, 16, 25, 30, 35, 40, 50, 70};

INSTANTIATE_TEST_SUITE_P(
    Runs, MemoryLimit,
    ::testing::Values(bounded_case{"Distances", {"-d", "-t", "4"}, 400, bounds},
                      bounded_case{"Scenarios", {"-t", "4"}, 120, bounds, true}),
    [](const ::testing::TestParamInfo<bounded_case>& i) { return std::string(i.param.name); });

}  // namespace
