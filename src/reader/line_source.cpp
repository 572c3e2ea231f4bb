/*
 * Byte sources are stacked, each pulling from the one it owns: a descriptor or stream at the
 * bottom, then optionally remembered bytes put back in front, then inflation. On top, line_source
 * keeps one buffer whose unread bytes lie in [_begin, _end); next() and rest() search it for a
 * line end and call fill() when none is there. Views handed out point into that buffer, so it is
 * refilled only inside a later call. A read of 0 bytes means the end throughout, so a short read
 * is never taken for it.
 */
#include "reader/line_source.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <system_error>

#include "reader/annotation.h"

namespace {

// 65536 bytes: the first size and the least growth of the line buffer, and the block in which
// compressed input is taken.
constexpr size_t block_bytes = size_t{1} << 16;

class descriptor_source : public byte_source {
 public:
  descriptor_source(int fd, bool owned) : _fd(fd), _owned(owned) {}
  ~descriptor_source() override {
    if (_owned) ::close(_fd);
  }
  // A copy of an owning source would close the same descriptor twice.
  descriptor_source(const descriptor_source&) = delete;
  descriptor_source& operator=(const descriptor_source&) = delete;

  size_t read(char* buffer, size_t size) override {
    while (true) {
      const ssize_t got = ::read(_fd, buffer, std::min<size_t>(size, SSIZE_MAX));
      if (got >= 0) return static_cast<size_t>(got);
      // A signal that interrupts the read before it got bytes is no failure, so the call is
      // repeated.
      if (errno == EINTR) continue;
      throw read_failure(std::error_code(errno, std::generic_category()).message());
    }
  }

 private:
  int _fd;
  bool _owned;
};

class stream_source : public byte_source {
 public:
  explicit stream_source(std::istream& in) : _in(in) {}
  size_t read(char* buffer, size_t size) override {
    if (_in.bad()) throw read_failure("the stream could not be read");
    // A stream that ended within the last read has its fail bit set but not its bad bit: that is
    // the end, not an error.
    if (!_in) return 0;
    // the bytes the stream holds already first: a read that fails loses the bytes it took
    const std::streamsize held = _in.rdbuf() != nullptr ? _in.rdbuf()->in_avail() : 0;
    // With 100 bytes held and 65536 asked for, only those 100 are taken; with none held the full
    // size is asked for.
    size = std::min<size_t>(size, held > 0 ? static_cast<size_t>(held) : INT_MAX);
    _in.read(buffer, static_cast<std::streamsize>(size));
    if (_in.bad()) throw read_failure("the stream could not be read");
    return static_cast<size_t>(_in.gcount());
  }

 private:
  std::istream& _in;
};

class prefixed_source : public byte_source {
 public:
  prefixed_source(std::string head, std::unique_ptr<byte_source> rest) : _head(std::move(head)), _rest(std::move(rest)) {}
  // One call never joins the head and the rest: with 2 head bytes left and room for 65536 it
  // returns 2, and the next call goes on to the rest.
  size_t read(char* buffer, size_t size) override {
    if (_pos < _head.size()) {
      const size_t n = std::min(size, _head.size() - _pos);
      std::memcpy(buffer, _head.data() + _pos, n);
      _pos += n;
      if (_pos == _head.size()) {  // no longer needed
        // Swapping with an empty string releases the memory, which clear() need not do.
        std::string().swap(_head);
        _pos = 0;
      }
      return n;
    }
    return _rest->read(buffer, size);
  }

 private:
  std::string _head;
  size_t _pos = 0;
  std::unique_ptr<byte_source> _rest;
};

// Inflates gzip members one after another; anything but a further member after one is damage.
class gzip_source : public byte_source {
 public:
  explicit gzip_source(std::unique_ptr<byte_source> in) : _in(std::move(in)), _input(block_bytes) {
    // 15 is the largest window, and adding 16 makes zlib expect a gzip header and trailer.
    if (inflateInit2(&_z, 15 + 16) != Z_OK) throw std::bad_alloc();
  }
  ~gzip_source() override { inflateEnd(&_z); }
  gzip_source(const gzip_source&) = delete;
  gzip_source& operator=(const gzip_source&) = delete;

  size_t read(char* buffer, size_t size) override {
    size = std::min<size_t>(size, UINT_MAX);
    _z.next_out = reinterpret_cast<Bytef*>(buffer);
    _z.avail_out = static_cast<uInt>(size);
    // Inflating goes on until at least one byte comes out, since headers and empty members give
    // none and returning 0 would tell the caller that the data is over.
    while (_z.avail_out == size && !_done) {
      if (_z.avail_in == 0 && !_in_eof) {
        const size_t got = _in->read(reinterpret_cast<char*>(_input.data()), _input.size());
        _in_eof = got == 0;
        _z.next_in = _input.data();
        _z.avail_in = static_cast<uInt>(got);
      }
      // After a member, one more byte or the end of the input is needed to decide: the end
      // finishes the data, a byte 0x1f starts a further member with the inflater reset.
      if (_member_over) {
        if (_z.avail_in == 0) {
          _done = _in_eof;
          continue;
        }
        if (_z.next_in[0] != 0x1f) throw read_failure("bytes that are no gzip data follow the gzip-compressed data");
        inflateReset(&_z);
        _member_over = false;
      }
      const int r = inflate(&_z, Z_NO_FLUSH);
      if (r == Z_STREAM_END) {
        _member_over = true;
      } else if (r == Z_MEM_ERROR) {
        throw std::bad_alloc();
      } else if (r == Z_DATA_ERROR || r == Z_NEED_DICT || r == Z_STREAM_ERROR) {
        throw read_failure(std::string("the gzip-compressed data is damaged (") +
                           (_z.msg != nullptr ? _z.msg : "invalid data") + ")");
      } else if (_z.avail_in == 0 && _in_eof && _z.avail_out == size) {
        throw read_failure("the gzip-compressed data ends early (a truncated file)");
      }
    }
    return size - _z.avail_out;
  }

 private:
  std::unique_ptr<byte_source> _in;
  std::vector<Bytef> _input;
  z_stream _z{};
  bool _in_eof = false, _member_over = false, _done = false;
};

}  // namespace

std::unique_ptr<byte_source> descriptor_bytes(int fd, bool owned) {
  return std::make_unique<descriptor_source>(fd, owned);
}
std::unique_ptr<byte_source> stream_bytes(std::istream& in) { return std::make_unique<stream_source>(in); }
std::unique_ptr<byte_source> prefixed_bytes(std::string head, std::unique_ptr<byte_source> rest) {
  return std::make_unique<prefixed_source>(std::move(head), std::move(rest));
}
std::unique_ptr<byte_source> gunzipped_bytes(std::unique_ptr<byte_source> compressed) {
  return std::make_unique<gzip_source>(std::move(compressed));
}

// Loops because a source may return fewer bytes than asked before its end. The bytes are consumed,
// so a caller that wants them read again must put them back with prefixed_bytes.
std::string read_head(byte_source& source, size_t size) {
  std::string head(size, '\0');
  size_t got = 0;
  while (got < size) {
    const size_t n = source.read(head.data() + got, size - got);
    if (n == 0) break;
    got += n;
  }
  head.resize(got);
  return head;
}

line_source::line_source(std::unique_ptr<byte_source> bytes, std::string name, options opts)
    : _bytes(std::move(bytes)), _name(std::move(name)), _opts(opts), _buffer(block_bytes) {
  // With a limit of 0, nonempty lines would be given as empty views marked cut.
  if (_opts.max_line == 0) _opts.max_line = 1;
}

void line_source::fail(std::string_view what) const {
  throw annotation_error(_name + ", line " + std::to_string(_number) + ": " + std::string(what));
}

void line_source::fail_too_long() const {
  fail("a line longer than " + std::string(max_line_text) + ", more than a line read whole may hold");
}

// Moves the unread bytes to the front, which invalidates views given earlier and changes _begin;
// callers keep offsets relative to _begin.
void line_source::fill() {
  // the line being read: the one given last while its rest is read, else the next
  const size_t line = _in_rest ? _number : _number + 1;
  auto failed = [&](const std::string& what) {
    throw annotation_error(_name + ", line " + std::to_string(line) + ": " + what);
  };
  if (_begin > 0) {
    std::memmove(_buffer.data(), _buffer.data() + _begin, _end - _begin);
    _end -= _begin;
    _begin = 0;
  }
  try {
    // A full buffer doubles until the line limit plus one block caps it: with 16 MiB it goes 64
    // KiB, 128 KiB and so on to 16 MiB, then 16 MiB + 64 KiB. Filled, that exceeds the limit, so
    // next() cuts the line instead of growing further.
    if (_end == _buffer.size()) _buffer.resize(std::max(_buffer.size() + block_bytes, std::min(_buffer.size() * 2, _opts.max_line + block_bytes)));
    const size_t got = _bytes->read(_buffer.data() + _end, _buffer.size() - _end);
    _end += got;
    if (got == 0) _eof = true;
  } catch (const read_failure& e) {
    failed(std::string("the input could not be read: ") + e.what());
  } catch (const std::bad_alloc&) {
    failed("out of memory while reading");
  }
}

size_t line_source::line_end(size_t from) const {
  const char* data = _buffer.data();
  const void* nl = std::memchr(data + from, '\n', _end - from);
  size_t stop = nl != nullptr ? static_cast<size_t>(static_cast<const char*>(nl) - data) : _end;
  // The '\r' is sought only before the '\n' found, so the earlier end wins: "a\rb\n" stops at 1,
  // not 3.
  if (_opts.cr_ends_lines && stop > from) {
    const void* cr = std::memchr(data + from, '\r', stop - from);
    if (cr != nullptr) stop = static_cast<size_t>(static_cast<const char*>(cr) - data);
  }
  return stop;
}

void line_source::end_of_line(size_t at) {
  _begin = at + 1;
  if (_buffer[at] != '\r') return;
  if (_begin < _end) {
    if (_buffer[_begin] == '\n') ++_begin;
  } else {
    // The '\r' is the last byte held, so whether a '\n' follows is unknown. Filling here would
    // move the bytes under the view just made, so next() settles it.
    _pending_cr = true;
  }
}

bool line_source::next(std::string_view& line) {
  std::string_view piece;
  while (_in_rest) rest(piece);
  _cut = false;
  // A source may give its first bytes singly, so three are gathered before comparing; a shorter
  // input is left as it is.
  if (!_started) {
    _started = true;
    while (_end - _begin < 3 && !_eof) fill();
    if (_end - _begin >= 3 && std::memcmp(_buffer.data() + _begin, "\xEF\xBB\xBF", 3) == 0) _begin += 3;
  }
  // Must come before the search, or the '\n' of a split "\r\n" would count as an extra empty line.
  if (_pending_cr) {
    if (_begin == _end && !_eof) fill();
    if (_begin < _end && _buffer[_begin] == '\n') ++_begin;
    _pending_cr = false;
  }
  size_t scanned = 0;  // bytes of the line already searched for its end
  while (true) {
    const size_t stop = line_end(_begin + scanned);
    const size_t length = stop - _begin;
    // A line of exactly max_line bytes is given whole. With a limit of 4, "abcdefg" gives "abcd"
    // here and leaves "efg" to rest().
    if (length > _opts.max_line) {
      line = std::string_view(_buffer.data() + _begin, _opts.max_line);
      _begin += _opts.max_line;
      _cut = _in_rest = true;
      ++_number;
      return true;
    }
    if (stop < _end) {
      line = std::string_view(_buffer.data() + _begin, length);
      end_of_line(stop);
      ++_number;
      return true;
    }
    if (_eof) {
      // Input ending in a line end yields no empty line after it; a last line without one is still
      // given.
      if (length == 0) return false;
      line = std::string_view(_buffer.data() + _begin, length);
      _begin = _end;
      ++_number;
      return true;
    }
    // Only the new bytes are searched after a fill, so a long line is not scanned again from its
    // start.
    scanned = length;
    fill();
  }
}

// The last piece returns true with _in_rest already cleared, so the following call gives false.
// Empty pieces are skipped, as when the line end is the first byte of a block.
bool line_source::rest(std::string_view& piece) {
  while (_in_rest) {
    if (_begin < _end) {
      const size_t stop = line_end(_begin);
      piece = std::string_view(_buffer.data() + _begin, stop - _begin);
      if (stop < _end) {
        end_of_line(stop);
        _in_rest = false;
      } else {
        _begin = _end;
      }
      if (!piece.empty()) return true;
      continue;
    }
    if (_eof) {
      _in_rest = false;
      break;
    }
    fill();
  }
  return false;
}
