#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tb {

// Parameters of one run of the store-list report object.
struct str_tm_parm2 {
  std::int16_t datekbn = 0;               // 1 sales date, any other value settlement date
  std::optional<std::string> start_date;  // yymmdd
  std::optional<std::string> end_date;    // yymmdd
  std::vector<std::int32_t> tenpocd;      // the store list, in the caller's order
};

}  // namespace tb
