// The shipped workflow: its parts, concatenated, are byte for byte the single run, and a part
// that fails leaves no concatenation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_binary.h"

namespace {

namespace fs = std::filesystem;

const std::string snakefile = std::string(ORVANE2_SOURCE_DIR) + "/workflow/Snakefile";
const std::string examples = std::string(ORVANE2_SOURCE_DIR) + "/examples/metazoa.txt";

struct work_dir {
  work_dir() {
    char name[] = "/tmp/orvane2_workflow_XXXXXX";
    dir = mkdtemp(name);
  }
  ~work_dir() { fs::remove_all(dir); }
  std::string dir;
};

// Runs the workflow in `dir` with the program `program`; its exit status.
int run_workflow(const std::string& dir, const std::string& program, const std::string& config) {
  const std::string command = "cd " + dir + " && snakemake -s " + snakefile + " --cores 2 --quiet --config input=" +
                              examples + " orvane2=" + program + " out=all.txt " + config + " >log.txt 2>&1";
  return std::system(command.c_str());
}

TEST(Workflow, PartsConcatenatedAreTheSingleRun) {
  if (std::system("command -v snakemake >/dev/null 2>&1") != 0) GTEST_SKIP() << "snakemake is not installed";
  const work_dir w;
  ASSERT_EQ(run_workflow(w.dir, ORVANE2_BINARY, "parts=3 'options=-d'"), 0) << read_whole_file(w.dir + "/log.txt");
  const RunResult single = run_orvane2({"-d", "-f", examples});
  ASSERT_EQ(single.status, 0);
  EXPECT_TRUE(read_whole_file(w.dir + "/all.txt") == single.out);
}

TEST(Workflow, AFailedPartLeavesNoConcatenation) {
  if (std::system("command -v snakemake >/dev/null 2>&1") != 0) GTEST_SKIP() << "snakemake is not installed";
  const work_dir w;
  // the program fails on part 2 after writing some of it
  const std::string program = w.dir + "/failing-orvane2";
  std::ofstream(program) << "#!/bin/sh\ncase \"$*\" in *'--part 2/3'*) echo half; exit 1;; esac\nexec "
                         << ORVANE2_BINARY << " \"$@\"\n";
  fs::permissions(program, fs::perms::owner_all);
  EXPECT_NE(run_workflow(w.dir, program, "parts=3 'options=-d'"), 0);
  EXPECT_FALSE(fs::exists(w.dir + "/all.txt"));
  EXPECT_FALSE(fs::exists(w.dir + "/orvane2-parts/part-2.txt"));
}

}  // namespace
