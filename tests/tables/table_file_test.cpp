// Table files wait complete under their temporary names until the run's outputs are renamed
// together, and the process's list of temporary files holds any number of them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_binary.h"
#include "support/temporary_files.h"
#include "tables/table_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TableFile, CommittedTablesAppearTogetherWhenAllAreCommitted) {
  const ScratchDir d;
  const std::string a = d.path + "/a.tsv", b = d.path + "/b.tsv";
  {
    table_file first(a, "first table"), second(b, "second table");
    ASSERT_TRUE(first.write("one\n") && first.commit());
    ASSERT_TRUE(second.write("two\n") && second.commit());
  }
  // committed and out of scope, still under the temporary names only
  const std::vector<std::string> waiting = names_in(d.path);
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0].rfind("a.tsv.partial-", 0), 0u);
  EXPECT_EQ(waiting[1].rfind("b.tsv.partial-", 0), 0u);
  EXPECT_TRUE(commit_all_tables());
  EXPECT_EQ(names_in(d.path), (std::vector<std::string>{"a.tsv", "b.tsv"}));
  EXPECT_EQ(read_whole_file(a), "one\n");
  EXPECT_EQ(read_whole_file(b), "two\n");
  // a table not committed leaves nothing
  { table_file dropped(d.path + "/c.tsv", "table"); }
  EXPECT_TRUE(commit_all_tables());
  EXPECT_EQ(names_in(d.path), (std::vector<std::string>{"a.tsv", "b.tsv"}));
}

// Hundreds of files at once, some renamed into place and released (their entries then reused):
// the removal takes every other one and leaves the renamed ones. It ends the process's use of
// the list, so it runs in a child.
TEST(TemporaryFiles, RemovalTakesEveryListedFileHoweverMany) {
  const ScratchDir d;
  const auto child = [&] {
    std::vector<temporary_file> files;
    for (int k = 0; k < 300; ++k) {
      files.push_back(make_temporary_file(d.path + "/.t-"));
      if (files.back().fd < 0) std::_Exit(2);
      close(files.back().fd);
      if (k % 3 == 0) {
        if (std::rename(files.back().path.c_str(), (d.path + "/kept-" + std::to_string(k)).c_str()) != 0) std::_Exit(3);
        release_temporary_file(files.back().entry);
      }
    }
    remove_temporary_files();
    std::size_t left = 0;
    for (const auto& e : fs::directory_iterator(d.path)) left += e.path().filename().string().rfind("kept-", 0) == 0 ? 1 : 1000;
    std::_Exit(left == 100 ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// An abort (as the C library ends a process that has no memory left to record a thread's
// thread_local objects) still ends by SIGABRT, and leaves no temporary file.
TEST(TemporaryFiles, AbortLeavesNoTemporaryFile) {
  const ScratchDir d;
  const auto child = [&] {
    const temporary_file f = make_temporary_file(d.path + "/.t-");
    if (f.fd < 0) std::_Exit(2);
    std::abort();
  };
  EXPECT_EXIT(child(), ::testing::KilledBySignal(SIGABRT), "");
  EXPECT_TRUE(names_in(d.path).empty());
}

}  // namespace
