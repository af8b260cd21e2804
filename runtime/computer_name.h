#pragma once
#include <string>

namespace rt {
// The host name as the system reports it, cut at the first '.', at most 29 bytes.
std::string computer_name();
// The same cut applied to a given host name.
std::string computer_name_of(std::string host_name);
}  // namespace rt
