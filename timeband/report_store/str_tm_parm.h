#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tb {

// Parameters of one run of the one-store report object.
struct str_tm_parm {
  std::int16_t datekbn = 0;               // 1 sales date, any other value settlement date
  std::optional<std::string> start_date;  // yymmdd
  std::optional<std::string> end_date;    // yymmdd
  std::int32_t tenpocd = 0;               // store code
};

}  // namespace tb
