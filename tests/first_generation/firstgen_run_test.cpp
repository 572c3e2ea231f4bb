#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

// Number of lines of `s` that contain `part`.
size_t count_lines_with(const std::string& s, const std::string& part) {
  std::istringstream in(s);
  size_t n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
  return n;
}

std::string gene_token(int x) { return (x < 0 ? "-g" : "g") + std::to_string(std::abs(x)); }

// `count` gene orders evolved from the identity of n genes by a few inversions and
// transpositions each, with some genes lost and a few new ones gained.
std::string evolved_set(unsigned seed, int n, int count) {
  std::mt19937 rng(seed);
  std::ostringstream file;
  int next_gene = n + 1;
  for (int k = 0; k < count; ++k) {
    std::vector<int> g(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) g[static_cast<size_t>(i)] = i + 1;
    for (int step = 0; step < 4; ++step) {
      const size_t sz = g.size();
      size_t a = rng() % sz, b = rng() % sz;
      if (a > b) std::swap(a, b);
      switch (rng() % 4) {
        case 0:  // inversion
          std::reverse(g.begin() + static_cast<long>(a), g.begin() + static_cast<long>(b) + 1);
          for (size_t i = a; i <= b; ++i) g[i] = -g[i];
          break;
        case 1:  // transposition
          std::rotate(g.begin() + static_cast<long>(a), g.begin() + static_cast<long>((a + b) / 2),
                      g.begin() + static_cast<long>(b) + 1);
          break;
        case 2:  // loss
          if (sz > 3) g.erase(g.begin() + static_cast<long>(a));
          break;
        default:  // gain
          g.insert(g.begin() + static_cast<long>(a), next_gene++);
      }
    }
    file << ">o" << k << ",taxon " << k << "\n";
    for (int x : g) file << gene_token(x) << " ";
    file << "\n";
  }
  return file.str();
}

// `count` random signed permutations of n genes.
std::string random_set(unsigned seed, int n, int count) {
  std::mt19937 rng(seed);
  std::ostringstream file;
  for (int k = 0; k < count; ++k) {
    std::vector<int> g(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) g[static_cast<size_t>(i)] = i + 1;
    std::shuffle(g.begin(), g.end(), rng);
    file << ">r" << k << "\n";
    for (int x : g) file << gene_token(rng() % 2 ? -x : x) << " ";
    file << "\n";
  }
  return file.str();
}

// Every pair passes the method's own check, in both output modes and with every bound on the
// alternatives at prime nodes. The gene orders share only part of their genes.
TEST(FirstGenRun, EveryPairPassesTheSelfCheck) {
  const TempFile file(evolved_set(1, 12, 4) + evolved_set(7, 9, 2) + random_set(3, 7, 3));
  const size_t pairs = 9 * 8;
  const std::vector<std::vector<std::string>> options = {
      {}, {"-d"}, {"-o", "-l"}, {"-m", "0", "-d"}, {"-m", "1"}, {"-m", "5", "-o", "-d"}};
  for (const auto& opt : options) {
    std::vector<std::string> args = {"-c", "-f", file.path};
    args.insert(args.end(), opt.begin(), opt.end());
    const bool dist = std::find(opt.begin(), opt.end(), "-d") != opt.end();
    const RunResult r = run_orvane2(args);
    std::string what;
    for (const auto& o : opt) what += o + " ";
    ASSERT_EQ(r.status, 0) << what << r.err;
    EXPECT_EQ(r.err, "") << what;
    if (dist) {
      EXPECT_EQ(count_lines_with(r.out, "\t"), pairs) << what;
    } else {
      EXPECT_EQ(count_lines_with(r.out, " -> "), pairs) << what;
      EXPECT_EQ(count_lines_with(r.out, "scenario: "), pairs) << what;
      // the data exercise deletions, insertions and prime nodes
      for (const char* kind : {"inDel(", "Indel(", "tdrl(", "alternative("})
        EXPECT_GT(count_lines_with(r.out, kind), 0u) << what << kind;
    }
  }
}

// Gene content differs between the pairs: the names of later pairs must not show the
// temporary numbering of earlier ones.
TEST(FirstGenRun, NamesInLaterPairs) {
  const TempFile file(">x,1\na b c d\n>y,2\na d c e\n>z\nb a c d\n");
  const RunResult r = run_orvane2({"-c", "-l", "-f", file.path});
  ASSERT_EQ(r.status, 0) << r.err;
  // the rearrangement works on renumbered common genes; every pair must still print its own names
  const std::string expected =
      "x -> y:\nscenario: unordered{\n\tordered[\n\t\tinDel(a ,b ,c d ,)\n,\t\ttransposition(c ,d ,)\n"
      ",\t\tIndel(a c d ,e ,,)\n\t] complete=1\n,} complete=1\n\n"
      "x -> z:\nscenario: unordered{\n\ttransposition(a ,b ,)\n,} complete=1\n\n"
      "y -> x:\nscenario: unordered{\n\tordered[\n\t\tinDel(a c d ,e ,,)\n,\t\ttransposition(c ,d ,)\n"
      ",\t\tIndel(a ,b ,c d ,)\n\t] complete=1\n,} complete=1\n\n"
      "y -> z:\nscenario: unordered{\n\tordered[\n\t\tinDel(a c d ,e ,,)\n,\t\ttransposition(c ,d ,)\n"
      ",\t\tIndel(,b ,a c d ,)\n\t] complete=1\n,} complete=1\n\n"
      "z -> x:\nscenario: unordered{\n\ttransposition(a ,b ,)\n,} complete=1\n\n"
      "z -> y:\nscenario: unordered{\n\tordered[\n\t\tinDel(,b ,a c d ,)\n,\t\ttransposition(c ,d ,)\n"
      ",\t\tIndel(a c d ,e ,,)\n\t] complete=1\n,} complete=1\n\n";
  EXPECT_EQ(r.out, expected);

  const RunResult d = run_orvane2({"-c", "-l", "-d", "-f", file.path});
  EXPECT_EQ(d.out, "x\ty\t3\nx\tz\t1\ny\tx\t3\ny\tz\t3\nz\tx\t1\nz\ty\t3\n");
}

TEST(FirstGenRun, IdenticalGeneOrders) {
  const TempFile file(">a,1\nu v w\n>b,2\nu v w\n");
  const RunResult r = run_orvane2({"-c", "-f", file.path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "a -> b:\nscenario: unordered{\n} complete=1\n\nb -> a:\nscenario: unordered{\n} complete=1\n\n");
  EXPECT_EQ(run_orvane2({"-c", "-d", "-f", file.path}).out, "a\tb\t0\nb\ta\t0\n");
}

TEST(FirstGenRun, GeneOrderOfOneGene) {
  const TempFile file(">a\nu\n>b\nu v\n");
  const RunResult r = run_orvane2({"-c", "-f", file.path});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: --orvane1 needs at least two genes in every gene order, and a has 1\n");
}

// Running out of memory on a pair is a message naming the pair, never an abort. The address
// space limit does not work under the sanitizers, which reserve far more of it up front.
#ifndef ORVANE2_SANITIZED
TEST(FirstGenRun, OutOfMemoryNamesThePair) {
  const std::string file = std::string(ORVANE2_TEST_DIR) + "/large-prime-pair.txt";
  const RunResult r = run_program(
      "/bin/sh", {"-c", "ulimit -v 600000; exec " + std::string(ORVANE2_BINARY) + " --orvane1 -m 0 -f " + file});
  ASSERT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err,
            "error: out of memory while computing the pair Lumbricus_terrestris_NC_001673 -> "
            "Phytoseiulus_persimilis_GQ222414; bound the alternatives kept at prime nodes with -m (for example -m 1) "
            "or use the weighted method\n");
  EXPECT_EQ(r.out, "");
}
#endif

// A pair whose search passes its memory bound stops the run with a message naming the pair.
TEST(FirstGenRun, SearchMemoryBoundNamesThePair) {
  const std::string file = std::string(ORVANE2_TEST_DIR) + "/large-prime-pair.txt";
  const RunResult r = run_orvane2({"--orvane1", "-m", "0", "--search-memory", "20", "-f", file});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "error: the search of the pair Lumbricus_terrestris_NC_001673 -> Phytoseiulus_persimilis_GQ222414 would "
            "hold more than 20 MiB (--search-memory); use -m 1 or the weighted method\n");
  for (const char* bad : {"0", "-5", "x", "2000000000"}) {
    const RunResult b = run_orvane2({"--orvane1", "--search-memory", bad, "-f", file});
    EXPECT_EQ(b.status, 1) << bad;
    EXPECT_EQ(b.out, "") << bad;
  }
}

}  // namespace
