/*
 * Builds the store-list condition text: store_codes joins codes in list order with ", ", and
 * store_list_condition wraps them as " column IN(...)" plus tail, or "" when empty.
 */
#include "timeband/common/store_list.h"

namespace tb {

// Example: codes {3, 12} give "3, 12", and an empty span gives "".
std::string store_codes(std::span<const std::int16_t> stores) {
  std::string s;
  for (std::int16_t code : stores) {
    if (!s.empty()) s += ", ";
    s += std::to_string(code);
  }
  return s;
}

std::string store_list_condition(std::span<const std::int16_t> stores, std::string_view column,
                                 std::string_view tail) {
  const std::string codes = store_codes(stores);
  if (codes.empty()) return "";
  return " " + std::string(column) + " IN(" + codes + ")" + std::string(tail);
}

}  // namespace tb
