#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fe {

// One print request handed to the print module, by value.
struct str_prt_parm {
  std::int16_t datekbn = 0;               // 1 sales date, 2 settlement date
  std::optional<std::string> start_date;  // as the period input hands it back
  std::optional<std::string> end_date;
  std::int32_t tenpocd = 0;
  std::string tenponm;
  std::vector<std::int16_t> prtkomoku;    // [0] department group, [1] PLU/JAN, [2] time band: 1 on, 0 off
  std::int16_t prttype = 0;               // 1 print, 2 CSV, 3 preview
  bool operator==(const str_prt_parm&) const = default;
};

}  // namespace fe
