#include "timeband/common/pc_name.h"

namespace tb {

namespace {

// Cuts at the hyphens. A hyphen byte never occurs inside a multi-byte
// character, so byte and character positions cut at the same places.
std::string join_hyphen_pieces(std::string_view rest) {
  std::string built;
  while (!rest.empty()) {
    const auto pos = rest.find('-');
    if (pos == std::string_view::npos) {
      if (!built.empty()) built += '_';
      built += rest;
      break;
    }
    const std::string_view piece = rest.substr(0, pos);
    if (built.empty()) {
      built = piece;
    } else {
      built += '_';
      built += piece;
    }
    rest.remove_prefix(pos + 1);
  }
  return built;
}

bool plain(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// One "_" per character that is not plain; a multi-byte character is one character.
std::string plain_characters(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (plain(c)) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    out += '_';
    ++i;
    if (c >= 0xC0) {
      while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

}  // namespace

std::string pc_name_part(std::string_view computer_name) {
  return plain_characters(join_hyphen_pieces(computer_name));
}

std::string pc_name_part(const rt::Host& host) {
  return pc_name_part(host.computer_name ? host.computer_name() : std::string());
}

}  // namespace tb
