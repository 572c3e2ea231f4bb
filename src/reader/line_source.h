// The bytes of an input (a file, standard input, a stream; gzip-compressed ones decompressed)
// and the lines of them, read in blocks with memory bounded whatever the lines' lengths.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The most bytes of one line that a reader holds whole; a longer line is given cut to it.
constexpr size_t max_line_bytes = size_t{16} << 20;
// How max_line_bytes is written in messages.
constexpr std::string_view max_line_text = "16 MiB";

// A failed read: what() says why ("Input/output error", "the gzip-compressed data ends early").
class read_failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A source of bytes read front to back.
class byte_source {
 public:
  virtual ~byte_source() = default;
  // Reads up to `size` bytes into `buffer` and returns how many; 0 only at the end. Throws
  // read_failure when the bytes cannot be read, std::bad_alloc when memory runs out.
  virtual size_t read(char* buffer, size_t size) = 0;
};

// The bytes of the open file descriptor `fd` (closed at the end when `owned`).
std::unique_ptr<byte_source> descriptor_bytes(int fd, bool owned);
// The bytes of `in`, which must outlive the source; a stream gone bad is a read_failure.
std::unique_ptr<byte_source> stream_bytes(std::istream& in);
// `head`, then the bytes of `rest`.
std::unique_ptr<byte_source> prefixed_bytes(std::string head, std::unique_ptr<byte_source> rest);
// The decompressed bytes of the gzip data of `compressed` (one or several members).
std::unique_ptr<byte_source> gunzipped_bytes(std::unique_ptr<byte_source> compressed);

// Whether `head` starts as gzip data does.
inline bool gzip_magic(std::string_view head) { return head.size() >= 2 && head[0] == '\x1f' && head[1] == '\x8b'; }

// Reads up to `size` bytes of `source` (fewer only at its end).
std::string read_head(byte_source& source, size_t size);

// The lines of a byte source. A line is given as a view into the block read, valid until the
// next call, without its line end: '\n', a lone '\r' (old Mac files) and "\r\n", the same for
// every input format; without `cr_ends_lines` only '\n' (a '\r' before it stays in the line).
// A UTF-8 byte-order mark at the start is dropped.
// A line longer than `max_line` is given cut to its first `max_line` bytes (cut() tells): the
// reader may take the rest of it in pieces with rest(), or leave it, and it is skipped unread.
// Memory stays about max_line plus one block however long the lines are. Failures (a failed
// read, memory running out while reading) are thrown as annotation_error naming the source and
// the line being read.
class line_source {
 public:
  struct options {
    bool cr_ends_lines = true;
    size_t max_line = max_line_bytes;
  };

  line_source(std::unique_ptr<byte_source> bytes, std::string name, options opts);
  line_source(std::unique_ptr<byte_source> bytes, std::string name) : line_source(std::move(bytes), std::move(name), options{}) {}
  // The lines of `in` (which must outlive the source).
  line_source(std::istream& in, std::string name, options opts) : line_source(stream_bytes(in), std::move(name), opts) {}
  line_source(std::istream& in, std::string name) : line_source(stream_bytes(in), std::move(name), options{}) {}

  // The next line; false at the end of the input.
  bool next(std::string_view& line);
  // Whether the line given last was longer than max_line and given cut.
  bool cut() const { return _cut; }
  // The next piece of the rest of a cut line (the view of the line given is then no longer
  // valid); false when the line is over.
  bool rest(std::string_view& piece);

  size_t number() const { return _number; }  // of the last line given
  const std::string& name() const { return _name; }
  size_t max_line() const { return _opts.max_line; }

  // "<name>, line <number>: <what>" as an annotation_error.
  [[noreturn]] void fail(std::string_view what) const;
  // The error of a cut line that the reader needs whole.
  [[noreturn]] void fail_too_long() const;

 private:
  void fill();  // reads more bytes after _end, moving the unread ones to the front first
  size_t line_end(size_t from) const;  // the first line end in [from, _end), or _end
  void end_of_line(size_t at);         // consumes the line end at `at`

  std::unique_ptr<byte_source> _bytes;
  std::string _name;
  options _opts;
  std::vector<char> _buffer;
  size_t _begin = 0, _end = 0;
  size_t _number = 0;
  bool _eof = false;
  bool _started = false;     // the byte-order mark has been looked for
  bool _cut = false;         // the line given last was cut
  bool _in_rest = false;     // the rest of a cut line is not yet read
  bool _pending_cr = false;  // a '\r' ended the last line: a '\n' right after it belongs to it
};
