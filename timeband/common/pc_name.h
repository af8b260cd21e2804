#pragma once
// The computer-name part of the per-computer work-table names.
#include <string>
#include <string_view>

#include "runtime/host.h"

namespace tb {

// Leading hyphens and one final hyphen dropped, every other hyphen made "_";
// then every character other than A-Z a-z 0-9 _ made "_", so that the part
// always fits into a plain table name.
std::string pc_name_part(std::string_view computer_name);

// The part for the host's machine; a host that cannot tell its name counts as an empty name.
std::string pc_name_part(const rt::Host& host);

}  // namespace tb
