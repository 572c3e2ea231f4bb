// Fuzz target: the option parser on arbitrary argument vectors (the input split at zero bytes
// into words). It must return an exit status or go on with settings the run can use, and a
// second parse of the same words must give the same result.
#include <getopt.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "driver/settings.h"
#include "fuzz_input.h"
#include "support/failure.h"

namespace {

// The settings as bytes of text, weights by their bit patterns (NaN compares equal to itself).
std::string settings_key(const run_settings& s) {
  std::ostringstream k;
  auto bits = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  k << s.inputs.size() << ':';
  for (const std::string& f : s.inputs) k << f.size() << ':' << f << ' ';
  k << s.circular << s.expand_alternatives << s.bps << s.first_generation
    << s.breakpoint_alternatives << ' ' << s.maxalt << ' ' << bits(s.weights.inversion) << ' '
    << bits(s.weights.transposition) << ' ' << bits(s.weights.inverse_transposition) << ' ' << bits(s.weights.tdrl)
    << ' ' << s.distance << ' ' << s.threads << ' ' << s.part << '/' << s.parts;
  return k.str();
}

struct parse_result {
  int status;
  std::string settings, out, err;
};

parse_result parse(const std::vector<std::string>& words) {
  // getopt_long permutes the vector and keeps pointers into it between calls: each parse gets
  // its own copy
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  run_settings s;
  std::ostringstream out, err;
  int status = -1;
  try {
    if (!parse_settings(static_cast<int>(copy.size()), argv.data(), s, out)) status = 0;
  } catch (const run_failure& f) {
    status = f.status();
    for (const failure_text::piece& p : f.text().pieces) (p.to_stdout ? out : err) << p.text;
  }
  return {status, settings_key(s), out.str(), err.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  opterr = 0;  // getopt_long's own diagnostics would only flood the log
  std::vector<std::string> words{"orvane2"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  if (size > 0) words.push_back(word);

  const parse_result first = parse(words);
  if (first.status != -1 && (first.status < 0 || first.status > 255)) fuzz::fail("exit status out of range");
  const parse_result again = parse(words);
  if (again.status != first.status || again.settings != first.settings || again.out != first.out ||
      again.err != first.err)
    fuzz::fail("a second parse of the same words differs");
  if (first.status != -1) return 0;

  run_settings s;
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::ostringstream out;
  parse_settings(static_cast<int>(copy.size()), argv.data(), s, out);
  for (float w : {s.weights.inversion, s.weights.transposition, s.weights.inverse_transposition, s.weights.tdrl})
    if (!std::isfinite(w)) fuzz::fail("a weight that is not finite was accepted");
  if (s.first_generation && s.bps) fuzz::fail("--orvane1 together with --bp was accepted");
  if (s.threads > max_threads) fuzz::fail("too many threads accepted");
  if (s.part < 1 || s.part > s.parts) fuzz::fail("a part outside 1..parts accepted");
  if (!out.str().empty()) fuzz::fail("a run that goes on wrote a message");
  return 0;
}
