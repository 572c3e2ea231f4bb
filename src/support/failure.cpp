#include "support/failure.h"

#include <cstdlib>
#include <iostream>

namespace {
thread_local bool throw_failures = false;
}

void failure_text::write() const {
  for (const piece& p : pieces) {
    std::ostream& os = p.to_stdout ? std::cout : std::cerr;
    os << p.text;
    os.flush();
  }
}

failures_throw::failures_throw() : _before(throw_failures) { throw_failures = true; }
failures_throw::~failures_throw() { throw_failures = _before; }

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

void failure_message::raise() {
  close_piece();
  if (throw_failures) throw run_failure(std::move(_text));
  _text.write();
  std::exit(1);
}

void raise_failure(const std::string& line) {
  failure_message m;
  m.err() << line << '\n';
  m.raise();
}
