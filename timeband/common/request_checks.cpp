#include "timeband/common/request_checks.h"

#include <array>
#include <string_view>

#include "runtime/strings.h"

namespace tb {

namespace {

constexpr std::size_t kMaxNameLength = 116;

constexpr std::array<std::string_view, 8> kSystemTables = {
    "dRegUriage", "dRegGluM", "mTenpo", "mReg", "mTime", "mTimeSeisan", "mPrtBumonH", "mPrtBumonM"};
// Band tables of every subsystem and the discount work tables.
constexpr std::array<std::string_view, 3> kSystemPrefixes = {"mTime_", "mTimeSeisan", "WK_NEBIKI_"};

bool istarts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && rt::iequal(s.substr(0, prefix.size()), prefix);
}

bool plain_identifier(std::string_view s) {
  if (s.empty() || s.size() > kMaxNameLength) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!(letter || (digit && i > 0))) return false;
  }
  return true;
}

bool system_table(std::string_view s) {
  for (auto t : kSystemTables)
    if (rt::iequal(s, t)) return true;
  for (auto p : kSystemPrefixes)
    if (istarts_with(s, p)) return true;
  return false;
}

std::string name_error(std::string_view name) {
  return "テーブル名が不正です(" + std::string(name) + ")。";
}

}  // namespace

std::optional<std::string> result_table_name_error(std::span<const std::string> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (!plain_identifier(name) || system_table(name)) return name_error(name);
    // Names that differ only in letter case name one table on the server.
    for (std::size_t j = 0; j < i; ++j)
      if (rt::iequal(names[j], name)) return name_error(name);
  }
  return std::nullopt;
}

std::optional<std::string> store_code_error(std::int64_t code) {
  if (code >= INT16_MIN && code <= INT16_MAX) return std::nullopt;
  return "店舗コードが不正です(" + std::to_string(code) + ")。";
}

}  // namespace tb
