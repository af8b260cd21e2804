/*
 * Converts a Value to an integer or a text; an alternative that is neither a number nor a string
 * yields nullopt.
 */
#include "runtime/value.h"

#include <charconv>
#include <cmath>

#include "runtime/strings.h"

namespace rt {

std::optional<std::int64_t> as_int(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) {
    // Outside this range the truncated value has no int64 form.
    if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(*d));
  }
  if (const auto* s = std::get_if<std::string>(&v)) {
    std::string t = trim(std::string_view(*s));
    if (!IsNumber(t)) return std::nullopt;
    // IsNumber has accepted t, so it is not empty; a leading plus sign is skipped because
    // from_chars does not take one.
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    const char* last = t.data() + t.size();
    // Whole integers first, so large ones keep every digit.
    std::int64_t n = 0;
    // For example, 1.5e3 stops the integer parse at the dot and goes on as the double 1500.
    if (auto [ptr, ec] = std::from_chars(first, last, n); ec == std::errc() && ptr == last) return n;
    double d = 0;
    std::from_chars(first, last, d);
    // The double branch truncates toward zero and rejects magnitudes from 9.2e18 up.
    return as_int(Value{d});
  }
  return std::nullopt;
}

std::optional<std::string> as_text(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return String(*i);
  if (const auto* d = std::get_if<double>(&v)) return String(*d);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return std::nullopt;
}

}  // namespace rt
