// Threads, slices of the pairs, identical gene orders and the checks on the output streams:
// every form of a run must write exactly what one thread writes over all pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/pairloop.h"
#include "run_binary.h"

namespace {

std::string example(const std::string& name) {
  return read_whole_file(std::string(ORVANE2_TEST_DIR) + "/../../examples/" + name);
}

// The seven example gene orders, each again under a second name, plus an order reversed in
// direction (equal after normalisation): many pairs of identical gene orders.
std::string with_duplicates() {
  std::istringstream in(example("metazoa.txt"));
  std::string line, name, text, copies;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '>') {
      name = line.substr(1, line.find(',') - 1);
      text += line + "\n";
      continue;
    }
    text += line + "\n";
    copies += ">copy_of_" + name + "\n" + line + "\n";
  }
  return text + copies;
}

std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += "[" + a + "]";
  return out;
}

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Scale, ThreadsAndPartsWriteWhatOneThreadWrites) {
  TempFile dups(with_duplicates());
  TempFile loss(example("gene-loss.txt"));
  const std::vector<std::vector<std::string>> runs = {
      {"-f", dups.path},        {"-f", dups.path, "-d"},       {"-f", dups.path, "-c"},
      {"-f", dups.path, "-c", "-d"}, {"-f", dups.path, "-l", "-I", "2", "-D", "0.5"},
      {"-f", loss.path, "-c"},
  };
  for (const auto& base : runs) {
    const RunResult whole = run_orvane2(base);
    ASSERT_EQ(whole.status, 0) << joined(base) << whole.err;
    ASSERT_FALSE(whole.out.empty());
    for (const char* t : {"2", "8"}) {
      const RunResult r = run_orvane2(plus(base, {"-t", t}));
      EXPECT_EQ(r.out, whole.out) << joined(base) << " -t " << t;
      EXPECT_EQ(r.status, 0);
    }
    for (int parts : {2, 3, 11}) {
      std::string concatenated;
      for (int k = 1; k <= parts; ++k) {
        const std::string part = std::to_string(k) + "/" + std::to_string(parts);
        const RunResult r = run_orvane2(plus(base, {"--part", part, "-t", k % 2 == 0 ? "2" : "1"}));
        EXPECT_EQ(r.status, 0) << joined(base) << " --part " << part;
        concatenated += r.out;
      }
      EXPECT_EQ(concatenated, whole.out) << joined(base) << " in " << parts << " parts";
    }
  }
}

// A failing pair ends the run after every line before it, with threads as without.
TEST(Scale, FailureIsReportedInOrderUnderThreads) {
  // the gene orders and their copies ten times over: the first failing pair comes after more
  // pairs than a chunk of scenarios holds, so that the lines before it are made by several workers
  std::string text;
  for (int k = 0; k < 10; ++k) text += with_duplicates();
  text += example("gene-loss.txt");  // the nematode lacks a gene: the weighted method refuses it
  TempFile in(text);
  for (const std::vector<std::string>& base :
       std::vector<std::vector<std::string>>{{"-f", in.path, "-d"}, {"-f", in.path}}) {
    const RunResult one = run_orvane2(base);
    ASSERT_EQ(one.status, 1) << joined(base);
    ASSERT_NE(one.err.find("do not hold the same genes"), std::string::npos);
    ASSERT_FALSE(one.out.empty());
    for (const char* t : {"2", "8"}) {
      const RunResult r = run_orvane2(plus(base, {"-t", t}));
      EXPECT_EQ(r.out, one.out) << joined(base) << " -t " << t;
      EXPECT_EQ(r.err, one.err) << joined(base) << " -t " << t;
      EXPECT_EQ(r.status, 1) << joined(base) << " -t " << t;
    }
  }
}

TEST(Scale, BadThreadAndPartValues) {
  TempFile in(">a\nx y\n>b\ny x\n");
  const std::vector<std::vector<std::string>> bad = {
      {"-t", "x"},      {"-t", "-1"},     {"-t", "1.5"},   {"-t", ""},        {"--threads", "100000"},
      {"--part", "0/3"}, {"--part", "4/3"}, {"--part", "1"}, {"--part", "a/b"}, {"--part", "1/0"},
      {"--part", "1/2/3"}, {"--part", "-1/2"},
  };
  for (const auto& args : bad) {
    const RunResult r = run_orvane2(plus({"-f", in.path}, args));
    EXPECT_EQ(r.status, 1) << joined(args);
    EXPECT_EQ(r.out, "") << joined(args);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << joined(args) << r.err;
  }
}

TEST(Scale, SlicesCoverThePairsEvenly) {
  for (std::uint64_t pairs : {0ULL, 1ULL, 7ULL, 42ULL, 2991170ULL}) {
    for (std::uint64_t parts : {1ULL, 2ULL, 3ULL, 10ULL, 100ULL}) {
      std::uint64_t next = 0, smallest = pairs, largest = 0;
      for (std::uint64_t k = 1; k <= parts; ++k) {
        std::uint64_t first, last;
        part_slice(pairs, k, parts, first, last);
        EXPECT_EQ(first, next);
        smallest = std::min(smallest, last - first);
        largest = std::max(largest, last - first);
        next = last;
      }
      EXPECT_EQ(next, pairs);
      EXPECT_LE(largest - smallest, 1u) << pairs << " in " << parts;
    }
  }
}

// Writing into a full device is an error, not a silent success.
TEST(Scale, FailedWriteIsAnError) {
  TempFile in(example("metazoa.txt"));
  const RunResult r = run_program("/bin/sh", {"-c", std::string(ORVANE2_BINARY) + " -f " + in.path + " > /dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("could not write the output"), std::string::npos) << r.err;
}

}  // namespace
