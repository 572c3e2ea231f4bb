// Names of parameterised test cases from their labels: every run of characters other than
// letters and digits becomes one underscore, as test names allow nothing else.
#pragma once

#include <cctype>
#include <string>

inline std::string test_name(const std::string& label) {
  std::string name;
  for (char ch : label) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}
