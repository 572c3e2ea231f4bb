/*
 * Checks how bytes become lines: where lines end, how overlong ones are cut, and how failed reads
 * and gzip data are reported. A byte source that hands out a text in small portions stands in for
 * a file, so each case can be repeated with different read sizes and must give the same result.
 * The lines are joined into one marked string, which makes a whole run comparable at once.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gzip_text.h"
#include "reader/annotation.h"
#include "reader/line_source.h"

namespace {

// The bytes of `text`, at most `step` at a time, then a failed read when `fails`: line ends,
// byte-order marks and gzip headers split over reads.
class trickle : public byte_source {
 public:
  // `step` bounds each read; with `fails`, the end of the text is an error instead of a normal
  // end.
  trickle(std::string text, size_t step, bool fails = false) : _text(std::move(text)), _step(step), _fails(fails) {}
  size_t read(char* buffer, size_t size) override {
    // At the end of the text n is 0, which tells the caller that the data is over unless a failure
    // was asked for.
    const size_t n = std::min({size, _step, _text.size() - _pos});
    if (n == 0 && _fails) throw read_failure("Input/output error");
    _text.copy(buffer, n, _pos);
    _pos += n;
    return n;
  }

 private:
  std::string _text;
  size_t _step, _pos = 0;
  bool _fails;
};

// The lines of `source` with "|" after each; a cut line is marked "~" and, when `take_rest`,
// followed by its rest in "{...}".
std::string lines_of(line_source& lines, bool take_rest) {
  std::string out;
  std::string_view line;
  while (lines.next(line)) {
    out += line;
    if (lines.cut()) {
      out += '~';
      // When the rest is not taken, the following next() has to skip it: `abcdefghij` with a bound
      // of 4 gives `abcd~|` and then `xy|`.
      if (take_rest) {
        out += '{';
        std::string_view piece;
        while (lines.rest(piece)) out += piece;
        out += '}';
      }
    }
    out += '|';
  }
  return out;
}

// With cr_ends_lines, \r\n counts as one line end and a lone \r as another, so `c\r\r\nd\r` gives
// c, an empty line and d. A final line end opens no further line. A line of exactly max_line bytes
// is not cut.
TEST(LineSource, LinesWhateverTheReadsAndLineEnds) {
  const struct {
    std::string text;
    bool cr_ends_lines;
    size_t max_line;
    bool take_rest;
    std::string lines;
  } cases[] = {
      {"a\nbc\n\nd", false, 100, false, "a|bc||d|"},
      {"\xEF\xBB\xBF" "a\n\xEF\xBB\xBF", false, 100, false, "a|\xEF\xBB\xBF|"},  // a mark only at the start
      {"a\r\nb\rc\n", false, 100, false, "a\r|b\rc|"},
      {"a\r\nb\rc\r\r\nd\r", true, 100, false, "a|b|c||d|"},
      {"\r\n\r\n", true, 100, false, "||"},
      {"abcdefghij\nxy\nklmnop", false, 4, false, "abcd~|xy|klmn~|"},
      {"abcdefghij\nxy\nklmnop", false, 4, true, "abcd~{efghij}|xy|klmn~{op}|"},
      {"abcdef\r\nxy\rabcde\r", true, 4, true, "abcd~{ef}|xy|abcd~{e}|"},
      {"abcd\nabcde\n", false, 4, false, "abcd|abcd~|"},
  };
  for (const auto& c : cases) {
    // Reads of one byte split \r\n and the three-byte mark, while the largest step gives the text
    // in one read.
    for (const size_t step : {size_t{1}, size_t{2}, size_t{3}, size_t{1} << 20}) {
      line_source lines(std::make_unique<trickle>(c.text, step), "t", {c.cr_ends_lines, c.max_line});
      EXPECT_EQ(lines_of(lines, c.take_rest), c.lines) << c.text << " in reads of " << step;
    }
  }
}

TEST(LineSource, LinesLongerThanABlockStayWhole) {
  const std::string long_line(300000, 'x');
  // Each line of 300000 bytes spans several reads of at most 70000, and the second has no line
  // end.
  line_source lines(std::make_unique<trickle>(long_line + "\n" + long_line, 70000), "t");
  std::string_view line;
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(lines.next(line));
    EXPECT_FALSE(lines.cut());
    EXPECT_EQ(line, long_line);
  }
  EXPECT_FALSE(lines.next(line));
}

// A stream buffer whose reads fail after `good` bytes.
class failing_buffer : public std::streambuf {
 public:
  explicit failing_buffer(std::string good) : _good(std::move(good)) {
    // The get area points into the object's own string, so the good bytes are served first and
    // underflow is reached only after them.
    setg(_good.data(), _good.data(), _good.data() + _good.size());
  }

 protected:
  int_type underflow() override { throw std::runtime_error("device gone"); }

 private:
  std::string _good;
};

TEST(LineSource, AFailedReadIsAnErrorNamingTheLineNotTheEnd) {
  auto message = [](line_source& lines) {
    try {
      lines_of(lines, false);
    } catch (const annotation_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  line_source from_source(std::make_unique<trickle>("a\nb\nc", 1, true), "in.txt");
  EXPECT_EQ(message(from_source), "in.txt, line 3: the input could not be read: Input/output error");
  failing_buffer buffer("a\nb\n");
  std::istream in(&buffer);
  line_source from_stream(in, "in.txt");
  // The text is a general one, not the `device gone` of the exception.
  EXPECT_EQ(message(from_stream), "in.txt, line 3: the input could not be read: the stream could not be read");
}

TEST(LineSource, GzipDataIsDecompressedOrRefused) {
  const std::string text = "LOCUS x\n" + std::string(100000, 'a') + "\n//\n";
  const std::string packed = gzip_text(text);
  auto unpacked = [](const std::string& bytes, size_t step) {
    try {
      auto source = gunzipped_bytes(std::make_unique<trickle>(bytes, step));
      std::string out;
      char block[5000];
      // The request size varies with the step but stays within the block: steps 1, 7 and 2^20 ask
      // for 2, 8 and 3577 bytes.
      for (size_t n; (n = source->read(block, step % 5000 + 1)) > 0;) out.append(block, n);
      return out;
    } catch (const read_failure& e) {
      return std::string("failure: ") + e.what();
    }
  };
  // Cutting 3 bytes hits only the gzip trailer of checksum and length; the text itself is
  // complete, yet the data must be refused.
  const struct {
    std::string bytes, result;
  } cases[] = {
      {packed, text},
      {packed + packed, text + text},  // several members
      {packed.substr(0, packed.size() / 2), "failure: the gzip-compressed data ends early (a truncated file)"},
      {packed.substr(0, packed.size() - 3), "failure: the gzip-compressed data ends early (a truncated file)"},
      {packed.substr(0, 10) + std::string(200, '\xff'), "failure: the gzip-compressed data is damaged (invalid block type)"},
      {packed + "tail", "failure: bytes that are no gzip data follow the gzip-compressed data"},
  };
  for (const auto& c : cases)
    for (const size_t step : {size_t{1}, size_t{7}, size_t{1} << 20})
      EXPECT_EQ(unpacked(c.bytes, step), c.result) << "reads of " << step;
}

}  // namespace
