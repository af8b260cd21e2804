/*
 * Reads the two colour numbers from the main INI file and hands each one to its list of painter
 * callbacks. Every heading target is painted before the body value is read.
 */
#include "frontend/set_color.h"

#include <string>

#include "runtime/strings.h"

namespace fe {

namespace {

constexpr std::int32_t kTitleColor = 12632256;
constexpr std::int32_t kMainColor = 15790320;

// The number written under `key`, or `fallback` when it is not a number.
std::int32_t ini_color(const rt::Host& host, const char* key, std::int32_t fallback) {
  std::string text = host.profile.ProfileString(host.g_dbini, "COLOR", key, std::to_string(fallback));
  // An absent key returns the fallback's own digits, so a missing key and a non-numeric value both
  // end at the fallback.
  return rt::IsNumber(text) ? rt::Long(text) : fallback;
}

}  // namespace

void paint_colors(const rt::Host& host, const std::vector<color_target>& heading,
                  const std::vector<color_target>& body) {
  const std::int32_t title = ini_color(host, "TITLE", kTitleColor);
  for (const auto& paint : heading) paint(title);
  const std::int32_t main = ini_color(host, "MAIN", kMainColor);
  for (const auto& paint : body) paint(main);
}

}  // namespace fe
