#pragma once
// The computer-name part of the per-computer work-table names.
#include <string>
#include <string_view>

namespace tb {

// Leading hyphens and one final hyphen dropped, every other hyphen made "_";
// then every character other than A-Z a-z 0-9 _ made "_", so that the part
// always fits into a plain table name.
std::string pc_name_part(std::string_view computer_name);

}  // namespace tb
