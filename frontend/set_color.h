#pragma once
// The colour routine both windows share: the heading colour ("TITLE") and the
// body colour ("MAIN") of section "COLOR" of the main INI file, each painted on
// its targets in order.
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/host.h"

namespace fe {

inline constexpr std::int32_t kTitleColor = 12632256;
inline constexpr std::int32_t kMainColor = 15790320;

using color_target = std::function<void(std::int32_t)>;

// The number written under `key`, or `fallback` when it is not a number.
std::int32_t ini_color(const rt::Host& host, const char* key, std::int32_t fallback);
void paint_colors(const rt::Host& host, const std::vector<color_target>& heading,
                  const std::vector<color_target>& body);

}  // namespace fe
