// The output files of a run appear together, and only when all of them are complete: a run that
// fails leaves every output as an older run left it, and a run ended by a signal leaves none of
// its temporary files, however many it has.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

namespace fs = std::filesystem;

const std::string examples = std::string(ORVANE2_TEST_DIR) + "/../../examples/";
const std::string bench_data = std::string(ORVANE2_TEST_DIR) + "/../../bench/data/";

// The files of `dir` whose names hold `part`, hidden ones included.
std::vector<std::string> files_with(const std::string& dir, const std::string& part) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.find(part) != std::string::npos) names.push_back(name);
  }
  return names;
}

struct failed_run_case {
  const char* name;
  std::vector<std::string> args;     // run in a scratch directory; outputs are named here
  std::vector<std::string> outputs;  // the files the run writes
  rlim_t file_bytes;                 // larger files cannot be written (a full disk)
};

class FailedRun : public ::testing::TestWithParam<failed_run_case> {};

// An older run's outputs stand in the directory; a later output that cannot be written fails the
// run, and every output, the ones complete before it too, keeps the older run's content. The
// same run with room replaces them all.
TEST_P(FailedRun, LeavesEveryOutputAsAnOlderRunLeftIt) {
  const failed_run_case& c = GetParam();
  const ScratchDir d;
  const std::string old = "an older run\n";
  for (const std::string& o : c.outputs) {
    std::ofstream(d.path + "/" + o) << old;
  }
  const auto run = [&](rlim_t bytes) {
    return run_orvane2(c.args, [&] {
      if (chdir(d.path.c_str()) != 0) _exit(126);
      const int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, 1);
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit bound{bytes, bytes};
      setrlimit(RLIMIT_FSIZE, &bound);
    });
  };
  const RunResult full = run(c.file_bytes);
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err.rfind("error: could not write the ", 0), 0u) << full.err;
  for (const std::string& o : c.outputs) EXPECT_EQ(read_whole_file(d.path + "/" + o), old) << o;
  EXPECT_EQ(files_with(d.path, ".partial-"), std::vector<std::string>{});

  const RunResult room = run(RLIM_INFINITY);
  EXPECT_EQ(room.status, 0) << room.err;
  for (const std::string& o : c.outputs) EXPECT_NE(read_whole_file(d.path + "/" + o), old) << o;
  EXPECT_EQ(files_with(d.path, ".partial-"), std::vector<std::string>{});
}

// Sizes in the vertebrate tree run: the gene orders, ancestors, tree and events files are a few
// KB, the table about 1 KB, the tree picture about 60 KB. In the metazoan pair run the gene orders
// are about 1.8 KB, the matrix 0.3 KB and the table 3.2 KB.
INSTANTIATE_TEST_SUITE_P(
    Outputs, FailedRun,
    ::testing::Values(
        failed_run_case{"TreePictureAfterTheOthers",
                        {"-d", "-f", examples + "vertebrates.txt", "--tree", examples + "vertebrates.nwk",
                         "--gene-orders", "g.txt", "--table", "tab.tsv", "--ancestors", "a.txt", "--tree-out",
                         "t.nwk", "--events", "e.tsv", "--tree-svg", "t.svg"},
                        {"g.txt", "tab.tsv", "a.txt", "t.nwk", "e.tsv", "t.svg"},
                        10000},
        failed_run_case{"TableAfterTheGeneOrders",
                        {"-d", "-f", examples + "metazoa.txt", "--gene-orders", "g.txt", "--matrix", "m.phy",
                         "--table", "tab.tsv"},
                        {"g.txt", "m.phy", "tab.tsv"},
                        2500}),
    [](const ::testing::TestParamInfo<failed_run_case>& i) { return std::string(i.param.name); });

// Starts orvane2 in `dir` (standard output to /dev/null, standard error to `errors`), waits
// until `ready` holds, sends SIGTERM and returns how the run ended (128 + signal number), or -1
// when the run ended before `ready` held.
int terminate_when(const std::string& dir, const std::vector<std::string>& args, const std::function<bool()>& ready,
                   const std::string& errors) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int null_fd = open("/dev/null", O_RDWR);
    const int errors_fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(errors_fd, 2);
    std::vector<char*> argv{const_cast<char*>(ORVANE2_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ORVANE2_BINARY, argv.data());
    _exit(127);
  }
  int wstatus = 0;
  while (!ready()) {
    if (waitpid(pid, &wstatus, WNOHANG) == pid) return -1;
    const timespec pause{0, 500000};
    nanosleep(&pause, nullptr);
  }
  kill(pid, SIGTERM);
  waitpid(pid, &wstatus, 0);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

// Tree mode on the 1730 metazoan gene orders, the tree of their lineages: the gene orders and
// the four tree outputs wait under temporary names while the ancestors are inferred (about a
// second), the table joins them for the branches.
TEST(Interrupted, TreeModeRemovesEveryTemporaryFile) {
  const ScratchDir d;
  const std::vector<std::string> args{"-d", "-f", bench_data + "metazoa37.txt", "--tree", "taxonomy",
                                      "--gene-orders", "g.txt", "--ancestors", "a.txt", "--tree-out", "t.nwk",
                                      "--events", "e.tsv", "--tree-svg", "t.svg", "--table", "tab.tsv"};
  const TempFile errors("");
  const int status =
      terminate_when(d.path, args, [&] { return files_with(d.path, ".partial-").size() >= 5; }, errors.path);
  ASSERT_NE(status, -1) << "the run ended before its five outputs were made";
  EXPECT_EQ(status, 128 + SIGTERM) << read_whole_file(errors.path);
  EXPECT_EQ(files_with(d.path, ""), std::vector<std::string>{});
}

// Pictures of 3540 pairs of small gene orders (each a few KB), written by four threads under
// temporary names: SIGTERM while they are written leaves finished pictures only, and the run ends
// by the signal, not by reporting a picture whose temporary file the ending removed under it.
TEST(Interrupted, PicturesLeaveNoTemporaryFile) {
  std::string text, names;
  unsigned seed = 12345;
  for (int k = 0; k < 60; ++k) {
    std::vector<int> genes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (std::size_t i = genes.size() - 1; i > 1; --i) {  // gene 1 stays first
      seed = seed * 1103515245u + 12345u;
      std::swap(genes[i], genes[1 + (seed >> 16) % i]);
    }
    text += ">o" + std::to_string(k) + "\n";
    for (int g : genes) {
      seed = seed * 1103515245u + 12345u;
      text += ((seed >> 20) % 3 == 0 && g != 1 ? "-g" : "g") + std::to_string(g) + " ";
    }
    text += "\n";
    names += (k == 0 ? "o" : ",o") + std::to_string(k);
  }
  const TempFile in(text);
  for (int attempt = 0; attempt < 4; ++attempt) {
    SCOPED_TRACE(attempt);
    const ScratchDir d;
    const std::string pics = d.path + "/pics";
    const std::vector<std::string> args{"-d", "-t", "4", "--select", names, "--svg", "pics", "-f", in.path};
    const std::size_t after = 100 + 150 * static_cast<std::size_t>(attempt);
    const TempFile errors("");
    const int status =
        terminate_when(d.path, args, [&] { return files_with(pics, ".svg").size() >= after; }, errors.path);
    ASSERT_NE(status, -1) << "the run ended before " << after << " pictures were written";
    EXPECT_EQ(status, 128 + SIGTERM) << read_whole_file(errors.path);
    EXPECT_EQ(files_with(pics, ".picture-"), std::vector<std::string>{});
  }
}

}  // namespace
