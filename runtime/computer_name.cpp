/*
 * Derives the short host name: the system's name, cut at the first dot and kept to at most 29
 * bytes without splitting a UTF-8 character.
 */
#include "runtime/computer_name.h"

#include <unistd.h>

#include <climits>

namespace rt {

std::string computer_name_of(std::string name) {
  if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  if (name.size() > 29) {
    std::size_t n = 29;
    // Never cut a UTF-8 character in two.
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    name.resize(n);
  }
  return name;
}

std::string computer_name() {
  char buf[HOST_NAME_MAX + 1] = {};
  // Failure gives an empty string; the last byte stays zero, so the buffer is always terminated.
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return computer_name_of(buf);
}

}  // namespace rt
