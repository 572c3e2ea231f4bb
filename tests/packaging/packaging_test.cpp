// What packagers take: the manual page (made from the README) names every option and renders
// without a warning, cmake --install puts the program and the page under the prefix, and the
// version is the same everywhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "run_binary.h"

namespace {

namespace fs = std::filesystem;

// What `command` writes on standard output (and its exit status).
std::string output_of(const std::string& command, int* status = nullptr) {
  std::string out;
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = pclose(p);
  if (status != nullptr) *status = st;
  return out;
}

TEST(ManualPage, RendersWithoutWarnings) {
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  const std::string warnings =
      output_of("MANWIDTH=80 man -l --warnings " + std::string(ORVANE2_MANPAGE) + " 2>&1 >/dev/null");
  EXPECT_EQ(warnings, "");
  const std::string page = output_of("MANWIDTH=80 man -l " + std::string(ORVANE2_MANPAGE) + " 2>/dev/null");
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "INPUT", "OPTIONS", "EXAMPLES", "EXIT STATUS"})
    EXPECT_NE(page.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
}

// Every long option the program takes is in the page, so in the README it is made from: an
// option added without its text fails here.
TEST(ManualPage, NamesEveryOption) {
  const std::string source = read_whole_file(std::string(ORVANE2_SOURCE_DIR) + "/src/driver/settings.cpp");
  const std::string page = read_whole_file(ORVANE2_MANPAGE);
  const std::regex option("\\{\"([a-zA-Z0-9-]+)\", (no|required|optional)_argument");
  std::size_t seen = 0;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), option); it != std::sregex_iterator(); ++it) {
    ++seen;
    std::string name = (*it)[1];
    std::string roff;  // the page writes every '-' of an option as "\-"
    for (char ch : "--" + name) roff += ch == '-' ? std::string("\\-") : std::string(1, ch);
    EXPECT_NE(page.find(roff), std::string::npos) << "--" << name << " is not in the README";
  }
  EXPECT_GT(seen, 0u) << "no option found in settings.cpp";
}

// As a terminal shows the page, at several widths: no option name is cut at a line's end (a
// search for it would miss it), every option is found whole, and the README's pictures leave
// no "!alt text" lines.
TEST(ManualPage, OptionsWholeAndNoPictureLines) {
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  const std::string source = read_whole_file(std::string(ORVANE2_SOURCE_DIR) + "/src/driver/settings.cpp");
  const std::regex option("\\{\"([a-zA-Z0-9-]{3,})\", (no|required|optional)_argument");
  const std::regex cut("(--[A-Za-z0-9-]*-|\xe2\x80\x90)$");  // ending in '-' or U+2010, the hyphen
  for (const char* width : {"60", "80", "120"}) {
    const std::string page =
        output_of("MANWIDTH=" + std::string(width) + " man -l " + std::string(ORVANE2_MANPAGE) + " 2>/dev/null");
    std::size_t b = 0;
    while (b < page.size()) {
      std::size_t e = page.find('\n', b);
      if (e == std::string::npos) e = page.size();
      const std::string line = page.substr(b, e - b);
      EXPECT_FALSE(std::regex_search(line, cut)) << "width " << width << ": " << line;
      EXPECT_EQ(line.find_first_not_of(' ') != std::string::npos && line[line.find_first_not_of(' ')] == '!', false)
          << "width " << width << ": " << line;
      b = e + 1;
    }
    for (auto it = std::sregex_iterator(source.begin(), source.end(), option); it != std::sregex_iterator(); ++it)
      EXPECT_NE(page.find("--" + (*it)[1].str()), std::string::npos) << "width " << width << ": --" << (*it)[1];
  }
}

TEST(Packaging, VersionIsTheSameEverywhere) {
  const RunResult r = run_orvane2({"--version"});
  EXPECT_EQ(r.out, std::string("orvane2 ") + ORVANE2_VERSION + "\n");
  EXPECT_NE(read_whole_file(ORVANE2_MANPAGE).find(std::string("\"orvane2 ") + ORVANE2_VERSION + "\""),
            std::string::npos);
  // the newest release the changelog describes is this one
  const std::string log = read_whole_file(std::string(ORVANE2_SOURCE_DIR) + "/CHANGELOG.md");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex("\n## ([0-9.]+)")));
  EXPECT_EQ(m[1], ORVANE2_VERSION);
}

TEST(Packaging, InstallPutsTheProgramAndItsPageUnderThePrefix) {
  char name[] = "/tmp/orvane2_prefix_XXXXXX";
  const std::string prefix = mkdtemp(name);
  int status = -1;
  const std::string log =
      output_of("cmake --install " + std::string(ORVANE2_BUILD_DIR) + " --prefix " + prefix + " 2>&1", &status);
  EXPECT_EQ(status, 0) << log;
  EXPECT_TRUE(fs::exists(prefix + "/bin/orvane2"));
  EXPECT_EQ(read_whole_file(prefix + "/share/man/man1/orvane2.1"), read_whole_file(ORVANE2_MANPAGE));
  const RunResult r = run_program(prefix + "/bin/orvane2", {"--version"});
  EXPECT_EQ(r.out, std::string("orvane2 ") + ORVANE2_VERSION + "\n");
  fs::remove_all(prefix);
}

}  // namespace
