#pragma once
// The store-list condition of the store-list report: the codes of the list as
// "3, 12", wrapped around a store column; empty for an empty list, which then
// limits nothing.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tb {

// The codes in list order, as decimal text joined by ", ".
std::string store_codes(std::span<const std::int16_t> stores);

// " " + column + " IN(" + codes + ")" + tail, or "" for an empty list.
// The fill steps use tail "AND ": " dRegUriage.iTenpoCd IN(3, 12)AND ".
std::string store_list_condition(std::span<const std::int16_t> stores, std::string_view column,
                                 std::string_view tail);

}  // namespace tb
