/*
 * Builds the message of a search stopped at its memory bound.
 */
#include "support/search_memory.h"

#include <string>

namespace {

// Rounds up to whole MiB: 1 byte shows as 1 MiB, 1048577 bytes as 2 MiB.
std::string mib(std::size_t bytes) { return std::to_string((bytes + (std::size_t{1} << 20) - 1) >> 20) + " MiB"; }

}  // namespace

search_memory_exceeded::search_memory_exceeded(std::size_t bound, std::size_t wanted)
    : std::runtime_error("the search would hold more than " + mib(bound) + " (" + mib(wanted) + ")"),
      _bound(bound),
      _wanted(wanted) {}
