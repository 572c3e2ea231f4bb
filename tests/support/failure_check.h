// Checks of the failures the library throws: the pieces main would write, their streams and the
// exit status.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/failure.h"

// The failure as main writes it: each piece prefixed by "out:" or "err:" so that both the
// streams and their order are compared.
inline std::string written(const run_failure& f) {
  std::string s;
  for (const failure_text::piece& p : f.text().pieces) s += (p.to_stdout ? "out:" : "err:") + p.text;
  return s;
}

// Runs `body`, which must throw a run_failure of `status` written as `expected` (see written).
template <class F>
::testing::AssertionResult fails_writing(F&& body, const std::string& expected, int status = 1) {
  try {
    body();
  } catch (const run_failure& f) {
    if (written(f) == expected && f.status() == status) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "failure written as\n"
                                         << written(f) << "\nstatus " << f.status() << ", expected\n"
                                         << expected << "\nstatus " << status;
  }
  return ::testing::AssertionFailure() << "no run_failure thrown";
}

// The same for a failure that writes exactly `err` to standard error and nothing to standard
// output.
template <class F>
::testing::AssertionResult fails_with(F&& body, const std::string& err, int status = 1) {
  return fails_writing(std::forward<F>(body), "err:" + err, status);
}
