#include "runtime/value.h"

#include <charconv>
#include <cmath>

namespace rt {

std::optional<std::int64_t> as_int(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) {
    if (!std::isfinite(*d)) return std::nullopt;
    double t = std::trunc(*d);
    if (t < -9.2233720368547758e18 || t >= 9.2233720368547758e18) return std::nullopt;
    return static_cast<std::int64_t>(t);
  }
  if (const auto* s = std::get_if<std::string>(&v)) {
    // Numbers read back from char columns may carry the blanks of their width.
    std::string_view t(*s);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    std::int64_t n = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return std::nullopt;
    return n;
  }
  return std::nullopt;
}

std::optional<std::string> as_text(const Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, *d);  // shortest text that reads back the same
    return std::string(buf, ec == std::errc() ? p : buf);
  }
  return std::nullopt;
}

}  // namespace rt
