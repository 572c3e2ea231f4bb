/*
 * Gathers a failure's text as an ordered list of pieces, throws it as one exception, and writes it
 * where that is caught. Text joins the list only when the target stream changes or raise() closes
 * the last piece.
 */
#include "support/failure.h"

#include <cerrno>
#include <cstring>
#include <iostream>

void failure_text::write() const {
  for (const piece& p : pieces) {
    std::ostream& os = p.to_stdout ? std::cout : std::cerr;
    // Cleared so that a failed write is not explained by an older error.
    errno = 0;
    os << p.text;
    os.flush();
    // the run fails anyway; a text lost on standard output (a full disk) is said as well
    if (p.to_stdout && !os) {
      const int e = errno;
      std::cerr << "error: could not write the output: " << (e != 0 ? std::strerror(e) : "write failed") << std::endl;
      // Left set, the error state would keep later pieces off standard output.
      os.clear();
    }
  }
}

std::ostream& failure_message::part(bool to_stdout) {
  if (_open && _current_stdout != to_stdout) close_piece();
  _open = true;
  _current_stdout = to_stdout;
  return _current;
}

void failure_message::close_piece() {
  if (!_open) return;
  _text.pieces.push_back({_current_stdout, _current.str()});
  _current.str(std::string());
  _open = false;
}

void failure_message::raise(int status) {
  close_piece();
  throw run_failure(std::move(_text), status);
}

run_failure failure_line(const std::string& line) { return run_failure(failure_text{{{false, line + '\n'}}}); }

void raise_failure(const std::string& line) { throw failure_line(line); }
