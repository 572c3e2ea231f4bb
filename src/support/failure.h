// Fatal failures of the computation of a pair.
//
// By default a fatal failure writes its message and ends the process with status 1. While a
// `failures_throw` guard lives on a thread, the same failure is thrown as a `run_failure`
// instead, so that a worker of the pair loop never ends the process itself: the writer reports
// the failure after every line that comes before it.
#pragma once

#include <exception>
#include <sstream>
#include <string>
#include <vector>

// The message of a fatal failure: pieces of text, each for standard output or standard error,
// in the order they are to be written.
struct failure_text {
  struct piece {
    bool to_stdout = false;
    std::string text;
  };
  std::vector<piece> pieces;

  // Writes every piece to its stream, flushing each.
  void write() const;
};

class run_failure : public std::exception {
 public:
  explicit run_failure(failure_text text) : _text(std::move(text)) {}
  const failure_text& text() const { return _text; }
  const char* what() const noexcept override { return "fatal failure"; }

 private:
  failure_text _text;
};

// While alive, fatal failures of this thread are thrown rather than ending the process.
class failures_throw {
 public:
  failures_throw();
  ~failures_throw();
  failures_throw(const failures_throw&) = delete;
  failures_throw& operator=(const failures_throw&) = delete;

 private:
  bool _before;
};

// Builds a fatal failure message; raise() ends the process or throws.
class failure_message {
 public:
  std::ostream& err() { return part(false); }
  std::ostream& out() { return part(true); }
  [[noreturn]] void raise();

 private:
  std::ostream& part(bool to_stdout);
  void close_piece();

  failure_text _text;
  std::ostringstream _current;
  bool _current_stdout = false;
  bool _open = false;
};

// Shorthand: one line on standard error, then raise.
[[noreturn]] void raise_failure(const std::string& line);
