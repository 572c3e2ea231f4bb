// Fuzz target: gzip-compressed input on arbitrary bytes. The first byte picks the size of the
// reads (so that headers, blocks and members split anywhere) and the reader of the text; the
// rest is the compressed data. Decompressing may only fail with read_failure, and in reads of
// any size must give the bytes that one large read gives; the lines of the text, read through
// the decompressing source, are the lines of the decompressed text; the readers may only fail
// with their own errors.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "reader/annotation.h"
#include "reader/gene_order_reader.h"
#include "reader/input_format.h"
#include "reader/line_source.h"
#include "support/failure.h"

namespace {

// The bytes of `data`, at most `step` per read.
class pieces : public byte_source {
 public:
  pieces(std::string data, size_t step) : _data(std::move(data)), _step(step) {}
  size_t read(char* buffer, size_t size) override {
    const size_t n = std::min({size, _step, _data.size() - _pos});
    _data.copy(buffer, n, _pos);
    _pos += n;
    return n;
  }

 private:
  std::string _data;
  size_t _step, _pos = 0;
};

// The decompressed bytes of `data` in reads of `step`; false when decompressing fails.
bool gunzip(const std::string& data, size_t step, std::string& text) {
  text.clear();
  try {
    std::unique_ptr<byte_source> source = gunzipped_bytes(std::make_unique<pieces>(data, step));
    std::vector<char> block(step);
    for (size_t n; (n = source->read(block.data(), block.size())) > 0;) text.append(block.data(), n);
  } catch (const read_failure&) {
    return false;
  }
  return true;
}

// The lines of `source` joined by '\n'; a cut line is an error for this check.
std::string joined_lines(line_source& lines) {
  std::string out;
  std::string_view line;
  while (lines.next(line)) {
    if (lines.cut()) fuzz::fail("a short line given cut");
    out.append(line);
    out.push_back('\n');
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const size_t step = 1 + (flags & 15);
  const std::string compressed(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string whole, small;
  const bool ok = gunzip(compressed, 1 << 16, whole);
  if (gunzip(compressed, step, small) != ok) fuzz::fail("reads of another size change whether the data is read");
  if (!ok) return 0;
  if (small != whole) fuzz::fail("reads of another size change the bytes");

  // the lines through the decompressing source are those of the text
  std::string through;
  try {
    line_source lines(gunzipped_bytes(std::make_unique<pieces>(compressed, step)), "fuzz");
    through = joined_lines(lines);
  } catch (const annotation_error&) {
    fuzz::fail("data read once fails when read by lines");
  }
  std::istringstream plain_text(whole);
  line_source plain(plain_text, "fuzz");
  if (joined_lines(plain) != through) fuzz::fail("the lines differ from those of the decompressed text");

  // the text, read by a reader that the flags pick
  std::vector<gene_order> genomes;
  std::vector<std::string> names, nmap;
  std::ostringstream report;
  const unsigned reader = (flags >> 4) & 3;
  try {
    line_source lines(gunzipped_bytes(std::make_unique<pieces>(compressed, step)), "fuzz");
    if (reader == 0) {
      read_gene_orders(lines, genomes, names, 1, nmap, true, false, 1, report);
    } else {
      const input_format format = reader == 1 ? input_format::genbank : reader == 2 ? input_format::gff : input_format::bed;
      read_annotations(lines, format, 1, genomes, names, nmap, report);
    }
  } catch (const annotation_error&) {
    return 0;
  } catch (const run_failure&) {
    return 0;
  }
  if (genomes.size() != names.size()) fuzz::fail("as many names as gene orders");
  return 0;
}
