#include "tables/phylip.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "support/failure.h"

namespace phylip_detail {

void append_count(std::string& out, std::uint64_t v) {
  char digits[20];
  std::size_t len = 0;
  do {
    digits[len++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (len > 0) out += digits[--len];
}

}  // namespace phylip_detail

void append_half(std::string& out, std::uint64_t sum) {
  phylip_detail::append_count(out, sum / 2);
  if (sum % 2 != 0) out += ".5";
}

namespace {

// Blanks split names in PHYLIP readers; brackets, colons, semicolons, commas and quotes end or
// quote a leaf name in the Newick trees that tree builders write from the matrix.
bool breaks_a_name(char ch) {
  switch (ch) {
    case ' ': case '\t': case '(': case ')': case '[': case ']': case ':': case ';': case ',': case '\'': case '"':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::vector<std::string> matrix_names(const std::vector<std::string>& short_names, bool strict) {
  std::vector<std::string> names;
  names.reserve(short_names.size());
  for (std::size_t i = 0; i < short_names.size(); ++i) {
    std::string m = short_names[i];
    std::replace_if(m.begin(), m.end(), breaks_a_name, '_');
    if (m.empty()) {
      std::ostringstream msg;
      msg << "error: gene order " << i + 1 << " of the file has an empty name; the distance matrix needs a name "
          << "for every gene order";
      throw failure_line(msg.str());
    }
    if (strict) m.resize(phylip_name_width, ' ');
    names.push_back(std::move(m));
  }

  // every group of gene orders that share a matrix name, in file order
  std::map<std::string, std::vector<std::size_t>> users;
  for (std::size_t i = 0; i < names.size(); ++i) users[names[i]].push_back(i);
  std::vector<const std::vector<std::size_t>*> groups;
  for (const auto& [name, who] : users) {
    if (who.size() > 1) groups.push_back(&who);
  }
  if (groups.empty()) return names;
  std::sort(groups.begin(), groups.end(), [](const auto* a, const auto* b) { return a->front() < b->front(); });
  std::ostringstream msg;
  msg << "error: gene orders share a name in the distance matrix"
      << (strict ? " (names cut to PHYLIP's 10-character field)" : "") << "; a tree needs distinct leaf names:";
  for (const auto* who : groups) {
    std::string shown = names[who->front()];
    shown.erase(shown.find_last_not_of(' ') + 1);
    msg << "\n  '" << shown << "':";
    for (std::size_t i : *who) msg << " '" << short_names[i] << "'";
  }
  throw failure_line(msg.str());
}
