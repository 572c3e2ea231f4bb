// Line handling shared by the annotation readers.
#pragma once

#include <cstddef>
#include <cstring>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "reader/annotation.h"

// Removes a carriage return at the end of `line` (CRLF files).
inline void drop_carriage_return(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}
inline void drop_carriage_return(std::string_view& line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
}

// Whether `line` holds a byte that no annotation text holds: NUL or another control
// character than tab, carriage return and form feed.
inline bool holds_binary(std::string_view line) {
  unsigned bad = 0;  // no branch per byte, so the loop runs on whole vectors
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    bad |=
        static_cast<unsigned>((u < 0x20) & (u != '\t') & (u != '\r') & (u != '\f')) | static_cast<unsigned>(u == 0x7f);
  }
  return bad != 0;
}

// The lines of a stream, read in large blocks: each line is a view into the block, valid
// until the next call, without its line end ('\n'; a '\r' before it stays).
class line_source {
 public:
  explicit line_source(std::istream& in) : _in(in), _buffer(1 << 16) {}

  bool next(std::string_view& line) {
    while (true) {
      const char* start = _buffer.data() + _begin;
      const void* nl = _begin < _end ? std::memchr(start, '\n', _end - _begin) : nullptr;
      if (nl != nullptr) {
        const size_t length = static_cast<size_t>(static_cast<const char*>(nl) - start);
        line = std::string_view(start, length);
        _begin += length + 1;
        ++_number;
        return true;
      }
      if (_eof) {
        if (_begin == _end) return false;
        line = std::string_view(start, _end - _begin);
        _begin = _end;
        ++_number;
        return true;
      }
      fill();
    }
  }

  size_t number() const { return _number; }  // of the last line given

 private:
  void fill() {
    if (_begin > 0) {
      std::memmove(_buffer.data(), _buffer.data() + _begin, _end - _begin);
      _end -= _begin;
      _begin = 0;
    }
    if (_end == _buffer.size()) _buffer.resize(_buffer.size() * 2);  // a line longer than the block
    _in.read(_buffer.data() + _end, static_cast<std::streamsize>(_buffer.size() - _end));
    const auto got = static_cast<size_t>(_in.gcount());
    _end += got;
    if (got == 0 || !_in) _eof = true;
  }

  std::istream& _in;
  std::vector<char> _buffer;
  size_t _begin = 0, _end = 0;
  size_t _number = 0;
  bool _eof = false;
};

// The message of an unreadable input: "<source>, line <n>, record <record>: <what>".
inline annotation_error input_error(const std::string& source, size_t line, std::string_view record,
                                    std::string_view what) {
  std::string msg = source + ", line " + std::to_string(line);
  if (!record.empty()) msg += ", record " + std::string(record);
  msg += ": ";
  msg += what;
  return annotation_error(msg);
}

// `text` with blanks as '_' (and commas, which end a gene order's short name, as '_' too).
inline std::string underscored(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ',') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out.push_back('_');
    blank = false;
    out.push_back(c);
  }
  return out;
}
