// Outputs that never destroy an input nor leave a broken file under their name, and writes that
// fail with a message and status 1.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

namespace fs = std::filesystem;

const std::string examples = std::string(ORVANE2_TEST_DIR) + "/../../examples/metazoa.txt";

// A fresh directory holding in.txt (the example gene orders), a symbolic link and a hard link
// to it; removed at the end.
struct scratch_dir {
  scratch_dir() {
    // A writable array, not a pointer to a literal, because mkdtemp replaces the six X in place.
    char name[] = "/tmp/orvane2_outputs_XXXXXX";
    dir = mkdtemp(name);
    fs::copy_file(examples, dir + "/in.txt");
    // The target is relative, so it is resolved from the directory of the link and not from the
    // one the test runs in.
    fs::create_symlink("in.txt", dir + "/link.txt");
    // A hard link is a second name for the same file, with no target to follow. Resolving paths
    // cannot tie it to in.txt; comparing the identity of the files can.
    fs::create_hard_link(dir + "/in.txt", dir + "/hard.txt");
  }
  // The symbolic link is removed itself, not followed, so nothing outside the directory is
  // touched.
  ~scratch_dir() { fs::remove_all(dir); }
  std::string dir;
};

// Runs orvane2 in `dir` with standard output to `out_path`, files bounded to `file_bytes` when
// not 0 (a full disk: writes beyond fail, and the signal of the bound is ignored).
RunResult run_in(const std::string& dir, const std::vector<std::string>& args, const std::string& out_path,
                 rlim_t file_bytes = 0) {
  return run_orvane2(args, [&] {
    if (chdir(dir.c_str()) != 0) _exit(126);
    // Opened after the change of directory, so a relative out_path would land in dir; the callers
    // pass absolute ones.
    const int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out_fd, 1);
    if (file_bytes != 0) {
      // By default this signal would kill the run at the first write past the bound. Ignored,
      // which lasts across exec, it lets the write fail with an error that the program can report.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit bound{file_bytes, file_bytes};
      setrlimit(RLIMIT_FSIZE, &bound);
    }
  });
}

struct clash_case {
  const char* name;
  std::vector<std::string> args;  // after -f in.txt
  const char* err;
};

class OutputClash : public ::testing::TestWithParam<clash_case> {};

TEST_P(OutputClash, IsRefusedBeforeAnythingIsWritten) {
  const scratch_dir d;
  // Made beforehand so that pics/../t.txt can be resolved, and so that the check for an empty pics
  // below has a directory to look at.
  fs::create_directory(d.dir + "/pics");
  std::vector<std::string> args{"-f", "in.txt"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const std::vector<fs::path> before{fs::directory_iterator(d.dir), fs::directory_iterator()};
  // Standard output goes beside the scratch directory, not into it, so that it does not add to the
  // number of files compared below. The destructor of d does not reach it, hence the removal at
  // the end.
  const RunResult r = run_in(d.dir, args, d.dir + ".out");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, GetParam().err);
  EXPECT_EQ(read_whole_file(d.dir + "/in.txt"), read_whole_file(examples));
  const std::vector<fs::path> after{fs::directory_iterator(d.dir), fs::directory_iterator()};
  // Only the counts are compared, as a directory is listed in no fixed order.
  EXPECT_EQ(after.size(), before.size()) << "a file was made";
  EXPECT_TRUE(fs::is_empty(d.dir + "/pics"));
  EXPECT_EQ(read_whole_file(d.dir + ".out"), "");
  fs::remove(d.dir + ".out");
}

// The rows reach one file by its own name, by a symbolic link, by a hard link and by two spellings
// of a path. In the row with t.txt the file does not exist yet, so there is no file identity to
// compare and the paths themselves must be matched.
INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputClash,
    ::testing::Values(
        clash_case{"TableIsTheInput", {"--table", "in.txt"},
                   "error: --table 'in.txt' is the input file 'in.txt'; writing it would destroy the input\n"},
        clash_case{"MatrixThroughALink", {"--matrix", "link.txt"},
                   "error: --matrix 'link.txt' is the input file 'in.txt'; writing it would destroy the input\n"},
        clash_case{"GeneOrdersThroughAHardLink", {"--gene-orders", "./hard.txt"},
                   "error: --gene-orders './hard.txt' is the input file 'in.txt'; writing it would destroy the "
                   "input\n"},
        clash_case{"TwoSpellingsOfANewFile", {"--table", "t.txt", "--matrix", "pics/../t.txt"},
                   "error: --table 't.txt' and --matrix 'pics/../t.txt' are the same file; each output needs its "
                   "own\n"},
        clash_case{"PictureOverTheTable",
                   {"--select", "Homo_sapiens_J01415,Gallus_gallus_NC_001323", "--svg", "pics", "--table",
                    "pics/Homo_sapiens_J01415+Gallus_gallus_NC_001323.svg"},
                   "error: --svg would write the picture 'pics/Homo_sapiens_J01415+Gallus_gallus_NC_001323.svg' "
                   "over --table 'pics/Homo_sapiens_J01415+Gallus_gallus_NC_001323.svg'\n"}),
    [](const ::testing::TestParamInfo<clash_case>& i) { return std::string(i.param.name); });

TEST(OutputClash, InputNamedAsAPicture) {
  const scratch_dir d;
  fs::create_directory(d.dir + "/pics");
  // The name a picture gets for this pair: the two gene order names joined by +, inside the
  // directory given to --svg. Here the input itself sits under that name.
  const std::string picture = "pics/Homo_sapiens_J01415+Gallus_gallus_NC_001323.svg";
  fs::copy_file(examples, d.dir + "/" + picture);
  const RunResult r = run_in(d.dir, {"-f", picture, "--svg", "pics"}, "/dev/null");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: --svg would write the picture '" + picture + "' over the input file '" + picture + "'\n");
  EXPECT_EQ(read_whole_file(d.dir + "/" + picture), read_whole_file(examples));
}

// The names of the files of `dir`, hidden ones included.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  // Throws when dir does not exist, so a caller also fails if the directory was never made.
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

TEST(BrokenWrites, APictureThatCannotBeWrittenLeavesNothingUnderItsName) {
  const scratch_dir d;
  // every picture of the example is larger than this
  const RunResult r = run_in(d.dir, {"-f", "in.txt", "-d", "--svg", "pics"}, "/dev/null", 20000);
  EXPECT_EQ(r.status, 1);
  // Only the start of the message is compared, so the test does not depend on which picture fails
  // first.
  EXPECT_EQ(r.err.rfind("error: cannot write pics/", 0), 0u) << r.err;
  // The test does not make pics itself; the run has to make it before its first picture fails. A
  // leftover temporary file would show up here too.
  EXPECT_EQ(names_in(d.dir + "/pics"), std::vector<std::string>{});
}

TEST(BrokenWrites, VersionAndUsageOnAFullDevice) {
  const scratch_dir d;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"}, {"-h"}}) {
    SCOPED_TRACE(args[0]);
    // Opening /dev/full works but each write to it fails for lack of space. With buffered output
    // the error may come only at the flush, so status 1 shows that the result of the flush counts.
    const RunResult r = run_in(d.dir, args, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: could not write the output: No space left on device\n");
  }
}

TEST(FirstGeneration, AGeneOrderOfOneGeneIsRefusedBeforeAnyPair) {
  // The first two gene orders are valid and could be compared, so the empty output shows that all
  // sizes are checked before any pair is computed. The third header also shows how a name is cut:
  // coi, barcode is reported as coi.
  const std::string in = write_temp_file(">a\n1 2 3 4\n>b\n2 1 3 4\n>coi, barcode\n1\n>d\n4 3 2 1\n");
  const RunResult r = run_orvane2({"-f", in, "--orvane1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: --orvane1 needs at least two genes in every gene order, and coi has 1\n");
  unlink(in.c_str());
}

}  // namespace
