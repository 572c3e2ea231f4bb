/*
 * Opens a tree text, looks at its first two bytes to decide on decompression, and feeds it line by
 * line to the tree parser. Bytes pass through a chain of sources, each owning the one before, and
 * an adapter turns lines back into text pieces. Failures along the way are rethrown as one-line
 * errors naming the input.
 */
#include "driver/tree_file.h"

#include <fcntl.h>

#include <filesystem>
#include <memory>

#include "reader/annotation.h"
#include "reader/line_source.h"
#include "support/failure.h"

namespace {

// The lines of a line_source, each with its '\n'; a long line is given in pieces.
class line_pieces : public text_pieces {
 public:
  explicit line_pieces(line_source& lines) : _lines(lines) {}
  // At most one flag is set between calls: the newline goes out as its own piece, for a cut line
  // only once rest() has run dry.
  bool next(std::string_view& piece) override {
    if (_in_rest) {
      if (_lines.rest(piece)) return true;
      _in_rest = false;
      piece = "\n";
      return true;
    }
    if (_line_end) {
      _line_end = false;
      piece = "\n";
      return true;
    }
    if (!_lines.next(piece)) return false;
    if (_lines.cut()) {
      _in_rest = true;
    } else {
      _line_end = true;
    }
    return true;
  }

 private:
  line_source& _lines;
  bool _in_rest = false;
  bool _line_end = false;
};

// Lines held whole up to 64 KiB; longer ones come in pieces.
constexpr std::size_t tree_line_bytes = std::size_t{1} << 16;

}  // namespace

std::vector<phylo_tree> read_tree_file(const std::string& path, bool first_only) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? std::string("standard input") : path;
  int fd = 0;
  if (!standard_input) {
    std::error_code ec;
    // Opening a directory read-only succeeds on POSIX, so it is ruled out first.
    if (std::filesystem::is_directory(path, ec) || (fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0)
      raise_failure("error: cannot read the tree file " + path);
  }
  std::unique_ptr<byte_source> bytes = descriptor_bytes(fd, !standard_input);
  try {
    std::string magic = read_head(*bytes, 2);
    const bool compressed = gzip_magic(magic);
    // The two bytes are already consumed and standard input cannot be rewound, so they are put
    // back in front.
    bytes = prefixed_bytes(std::move(magic), std::move(bytes));
    if (compressed) bytes = gunzipped_bytes(std::move(bytes));
  } catch (const read_failure& e) {
    raise_failure("error: cannot read the tree file " + name + ": " + e.what());
  }
  // Declared outside the try block so that the handler below can still ask for the line number.
  line_source lines(std::move(bytes), name, {.cr_ends_lines = true, .max_line = tree_line_bytes});
  line_pieces pieces(lines);
  try {
    return read_trees(pieces, name, first_only);
  } catch (const annotation_error& e) {
    raise_failure(std::string("error: ") + e.what());
  } catch (const std::bad_alloc&) {
    raise_failure("error: " + name + ", line " + std::to_string(lines.number()) + ": out of memory while reading the tree");
  }
}
