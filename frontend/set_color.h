#pragma once
// The colour routine both windows share: the heading colour ("TITLE") and the
// body colour ("MAIN") of section "COLOR" of the main INI file, each painted on
// its targets in order.
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/host.h"

namespace fe {

using color_target = std::function<void(std::int32_t)>;

void paint_colors(const rt::Host& host, const std::vector<color_target>& heading,
                  const std::vector<color_target>& body);

}  // namespace fe
