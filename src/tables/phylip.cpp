/*
 * Prepares what the distance matrix prints: a checked name for every gene order and exact halves
 * for the averaged distances. matrix_names drives the naming: it converts each short name, rejects
 * empty and then coinciding names by throwing, and only for the strict format shortens them
 * through phylip_ids. That order matters, because phylip_ids can tell names apart by number only
 * if the full names were distinct to begin with.
 */
#include "tables/phylip.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "phylo/phylo_tree.h"
#include "support/failure.h"

namespace phylip_detail {

void append_count(std::string& out, std::uint64_t v) {
  // Twenty digits hold the largest 64-bit value. They are produced lowest first and copied out
  // backwards; the do-while makes 0 print as "0".
  char digits[20];
  std::size_t len = 0;
  do {
    digits[len++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (len > 0) out += digits[--len];
}

}  // namespace phylip_detail

// Stays in integers so that no large sum is rounded: 7 gives "3.5", 8 gives "4".
void append_half(std::string& out, std::uint64_t sum) {
  phylip_detail::append_count(out, sum / 2);
  if (sum % 2 != 0) out += ".5";
}

namespace {

// The longest start of `s` of at most `width` bytes that does not cut a UTF-8 character.
std::string utf8_start(const std::string& s, std::size_t width) {
  if (s.size() <= width) return s;
  // `s[end]` is the first byte cut off; while it is a continuation byte (10xxxxxx) the cut lies
  // inside a character. With width 10 and a two-byte character at bytes 9 and 10, `end` moves back
  // to 9.
  std::size_t end = width;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xc0) == 0x80) --end;
  return s.substr(0, end);
}

}  // namespace

std::string matrix_name(const std::string& short_name) { return plain_name(short_name); }

std::vector<std::string> phylip_ids(const std::vector<std::string>& names) {
  std::vector<std::string> ids;
  ids.reserve(names.size());
  std::map<std::string, unsigned> users;
  for (const std::string& m : names) {
    ids.push_back(utf8_start(m, phylip_name_width));
    ++users[ids.back()];
  }
  std::set<std::string> taken;
  // All cut names are taken from the start, the shared ones too, so a numbered name cannot collide
  // with a cut name further down the list, and every member of a group gets a number, the first
  // included.
  for (const std::string& id : ids) taken.insert(id);
  // a cut name that several share: its members, in file order, get the first free of the name
  // cut shorter with 1, 2, ... appended
  std::map<std::string, unsigned> next;
  for (std::string& id : ids) {
    if (users[id] < 2) continue;
    const std::string cut = id;
    // The counter is kept per cut name, so the next member goes on after the last number tried.
    unsigned& k = next.emplace(cut, 1).first->second;
    for (;; ++k) {
      const std::string number = std::to_string(k);
      // The number replaces as many bytes as it needs: "Drosophila" gives "Drosophil1", and from
      // 10 on "Drosophi10". The min keeps the unsigned subtraction from wrapping.
      std::string candidate = utf8_start(cut, phylip_name_width - std::min(number.size(), phylip_name_width)) + number;
      if (taken.insert(candidate).second) {
        id = std::move(candidate);
        ++k;
        break;
      }
    }
  }
  return ids;
}

std::vector<std::string> matrix_names(const std::vector<std::string>& short_names, bool strict) {
  std::vector<std::string> names;
  names.reserve(short_names.size());
  for (std::size_t i = 0; i < short_names.size(); ++i) {
    std::string m = matrix_name(short_names[i]);
    if (m.empty()) {
      std::ostringstream msg;
      msg << "error: gene order " << i + 1 << " of the file has an empty name; the distance matrix needs a name "
          << "for every gene order";
      throw failure_line(msg.str());
    }
    names.push_back(std::move(m));
  }
  duplicate_matrix_names(short_names, names);
  if (strict) {
    names = phylip_ids(names);
    // The ids have at most 10 bytes, so this only pads and never cuts.
    for (std::string& m : names) m.resize(phylip_name_width, ' ');
  }
  return names;
}

void duplicate_matrix_names(const std::vector<std::string>& short_names, const std::vector<std::string>& names) {
  // every group of gene orders that share a matrix name, in file order
  std::map<std::string, std::vector<std::size_t>> users;
  for (std::size_t i = 0; i < names.size(); ++i) users[names[i]].push_back(i);
  std::vector<const std::vector<std::size_t>*> groups;
  for (const auto& [name, who] : users) {
    if (who.size() > 1) groups.push_back(&who);
  }
  if (groups.empty()) return;
  // The map yields the groups by name. Indexes were added in ascending order, so `front()` is a
  // group's first member and sorting by it restores file order.
  std::sort(groups.begin(), groups.end(), [](const auto* a, const auto* b) { return a->front() < b->front(); });
  std::ostringstream msg;
  msg << "error: gene orders share a name in the distance matrix; a tree needs distinct leaf names:";
  for (const auto* who : groups) {
    msg << "\n  '" << names[who->front()] << "':";
    // Lists the short names, since different ones can become the same matrix name.
    for (std::size_t i : *who) msg << " '" << short_names[i] << "'";
  }
  throw failure_line(msg.str());
}
