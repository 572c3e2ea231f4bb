// The shipped workflow: its parts, concatenated, are byte for byte the single run, and a part
// that fails or is interrupted leaves no concatenation and no temporary file.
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

// Runs the workflow `flow` in `dir` with `config` after the input's, as on a machine where
// orvane2 is not installed (PATH of the system's programs only, no ORVANE2 unless `env`
// sets it); its exit status.
int run_workflow(const std::string& dir, const std::string& config, const std::string& env = "",
                 const std::string& flow = snakefile) {
  const std::string command = "cd " + dir + " && env -u ORVANE2 PATH=/usr/bin:/bin " + env + " snakemake -s " + flow +
                              " --cores 2 --quiet --config input=" + examples + " out=all.txt " + config +
                              " >log.txt 2>&1";
  return std::system(command.c_str());
}

TEST(Workflow, PartsConcatenatedAreTheSingleRun) {
  if (std::system("command -v snakemake >/dev/null 2>&1") != 0) GTEST_SKIP() << "snakemake is not installed";
  const work_dir w;
  ASSERT_EQ(run_workflow(w.dir, "orvane2=" + std::string(ORVANE2_BINARY) + " parts=3 'options=-d'"), 0)
      << read_whole_file(w.dir + "/log.txt");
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
  EXPECT_NE(run_workflow(w.dir, "orvane2=" + program + " parts=3 'options=-d'"), 0);
  EXPECT_FALSE(fs::exists(w.dir + "/all.txt"));
  EXPECT_FALSE(fs::exists(w.dir + "/orvane2-parts/part-2.txt"));
  EXPECT_FALSE(fs::exists(w.dir + "/orvane2-parts/part-2.txt.tmp"));
}

// An interrupted workflow leaves no temporary part: the program writes some of its part and
// waits, and the workflow is interrupted then.
TEST(Workflow, AnInterruptedPartLeavesNoTemporaryFile) {
  if (std::system("command -v snakemake >/dev/null 2>&1") != 0) GTEST_SKIP() << "snakemake is not installed";
  const work_dir w;
  const std::string program = w.dir + "/waiting-orvane2";
  std::ofstream(program) << "#!/bin/sh\necho half\n: > '" << w.dir << "/started'\nexec sleep 30\n";
  fs::permissions(program, fs::perms::owner_all);
  // once its parts run, SIGINT to snakemake and its jobs, as a terminal's Ctrl-C sends it
  const std::string driver =
      "import os, signal, subprocess, sys, time\n"
      "p = subprocess.Popen(sys.argv[1:], stdout=open('log.txt', 'w'), stderr=subprocess.STDOUT,\n"
      "                     start_new_session=True,\n"
      "                     preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))\n"
      "for _ in range(600):\n"
      "    if os.path.exists('started') or p.poll() is not None: break\n"
      "    time.sleep(0.1)\n"
      "os.killpg(p.pid, signal.SIGINT)\n"
      "sys.exit(p.wait() != 0)\n";
  const std::string command = "cd " + w.dir + " && env -u ORVANE2 PATH=/usr/bin:/bin /usr/bin/python3 -c \"" + driver +
                              "\" snakemake -s " + snakefile + " --cores 2 --quiet --config input=" + examples +
                              " out=all.txt orvane2=" + program + " parts=2";
  EXPECT_NE(std::system(command.c_str()), 0);
  ASSERT_TRUE(fs::exists(w.dir + "/started")) << read_whole_file(w.dir + "/log.txt");
  for (const char* part : {"1", "2"}) {
    EXPECT_FALSE(fs::exists(w.dir + "/orvane2-parts/part-" + std::string(part) + ".txt.tmp")) << read_whole_file(w.dir + "/log.txt");
    EXPECT_FALSE(fs::exists(w.dir + "/orvane2-parts/part-" + std::string(part) + ".txt"));
  }
  EXPECT_FALSE(fs::exists(w.dir + "/all.txt"));
}

// Without orvane2 on PATH: the program that `make demo` builds in the workflow's repository,
// or the one ORVANE2 names; with neither, one message saying how to give it.
TEST(Workflow, FindsTheProgramBuiltButNotInstalled) {
  if (std::system("command -v snakemake >/dev/null 2>&1") != 0) GTEST_SKIP() << "snakemake is not installed";
  const RunResult single = run_orvane2({"-d", "-f", examples});
  ASSERT_EQ(single.status, 0);
  // a clone with workflow/Snakefile and the program where a release build or make test alone
  // put it
  for (const std::string build : {"release", "test"}) {
    SCOPED_TRACE(build);
    const work_dir w;
    fs::create_directories(w.dir + "/clone/workflow");
    fs::create_directories(w.dir + "/clone/build/" + build);
    fs::copy_file(snakefile, w.dir + "/clone/workflow/Snakefile");
    fs::create_symlink(ORVANE2_BINARY, w.dir + "/clone/build/" + build + "/orvane2");
    ASSERT_EQ(run_workflow(w.dir, "parts=2 'options=-d'", "", w.dir + "/clone/workflow/Snakefile"), 0)
        << read_whole_file(w.dir + "/log.txt");
    EXPECT_TRUE(read_whole_file(w.dir + "/all.txt") == single.out);
  }
  {
    const work_dir w;
    ASSERT_EQ(run_workflow(w.dir, "parts=2 'options=-d'", "ORVANE2=" + std::string(ORVANE2_BINARY)), 0)
        << read_whole_file(w.dir + "/log.txt");
    EXPECT_TRUE(read_whole_file(w.dir + "/all.txt") == single.out);
  }
  {
    const work_dir w;  // a workflow file without a build beside it
    fs::copy_file(snakefile, w.dir + "/Snakefile");
    EXPECT_NE(run_workflow(w.dir, "parts=2", "", w.dir + "/Snakefile"), 0);
    EXPECT_NE(read_whole_file(w.dir + "/log.txt")
                  .find("orvane2 not found: build it (make demo builds build/release/orvane2), or give its path "
                        "with --config orvane2=PATH or ORVANE2=PATH"),
              std::string::npos)
        << read_whole_file(w.dir + "/log.txt");
  }
}

}  // namespace
