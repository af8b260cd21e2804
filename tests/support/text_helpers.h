#pragma once
// Looking into statement texts.
#include <string>

namespace fx {

// How often `part` occurs in `text`, overlapping occurrences counted.
inline int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

}  // namespace fx
