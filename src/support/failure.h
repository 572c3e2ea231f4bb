// The one way a run fails.
//
// Every failure that ends a run is thrown as a `run_failure`: the text to write, piece by piece
// to standard output or standard error in order, and the exit status. The library never ends
// the process itself. The pair loop catches a pair's failure and has the writer report it after
// every line that comes before it; `main` catches every other one, writes it and returns its
// status.
//
// The texts are output: stored runs and scripts compare them byte for byte, so they stay as they
// are, also where they name functions of an earlier version.
#pragma once

#include <exception>
#include <sstream>
#include <string>
#include <vector>

// The message of a failure: pieces of text, each for standard output or standard error, in the
// order they are to be written.
struct failure_text {
  struct piece {
    bool to_stdout = false;
    std::string text;
  };
  std::vector<piece> pieces;

  // Writes every piece to its stream, flushing each, so that the streams interleave as listed.
  void write() const;
};

class run_failure : public std::exception {
 public:
  explicit run_failure(failure_text text, int status = 1) : _text(std::move(text)), _status(status) {}
  const failure_text& text() const { return _text; }
  int status() const { return _status; }
  void write() const { _text.write(); }
  // Fixed output text: a pair's picture reports any exception by its what().
  const char* what() const noexcept override { return "fatal failure"; }

 private:
  failure_text _text;
  int _status;
};

// Builds a failure message piece by piece; raise() throws it.
class failure_message {
 public:
  std::ostream& err() { return part(false); }
  std::ostream& out() { return part(true); }
  [[noreturn]] void raise(int status = 1);

 private:
  std::ostream& part(bool to_stdout);
  void close_piece();

  failure_text _text;
  std::ostringstream _current;
  bool _current_stdout = false;
  bool _open = false;
};

// Shorthand: one line on standard error, status 1.
[[noreturn]] void raise_failure(const std::string& line);

// A run_failure of one line on standard error (the line without its newline), status 1.
run_failure failure_line(const std::string& line);
