#pragma once
#include <string>

namespace rt {
// The host name as the system reports it, cut at the first '.', at most 29 bytes.
std::string computer_name();
}  // namespace rt
