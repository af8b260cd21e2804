// Fill steps built on other branches; they succeed without doing anything until those land.
#include "timeband/report_store/uo_timezome_prt.h"

namespace tb {

// This overload takes the dates as optional text and is separate from the Date overload that
// builds the base totals. All of its arguments go unused, and prm_serrmsg is left as the caller
// passed it.
std::int16_t uo_timezome_prt::uf_timedata_ins_base(std::int16_t, const std::string&, std::int16_t,
                                                   const std::optional<std::string>&,
                                                   const std::optional<std::string>&, std::string&) {
  return 0;
}

// Returns 0 with no statement run and no message set.
std::int16_t uo_timezome_prt::uf_timedata_ins_hen(std::int16_t, const std::string&, std::int16_t,
                                                  const std::optional<std::string>&,
                                                  const std::optional<std::string>&, std::string&) {
  return 0;
}

// Returns 0 without reading any argument.
std::int16_t uo_timezome_prt::uf_timedata_ins_uri(std::int16_t, const std::string&, std::int16_t,
                                                  const std::optional<std::string>&,
                                                  const std::optional<std::string>&, std::string&) {
  return 0;
}

// Returns 0 without reading any argument.
std::int16_t uo_timezome_prt::uf_timedata_ins_nebiki(std::int16_t, const std::string&, std::int16_t,
                                                     const std::optional<std::string>&,
                                                     const std::optional<std::string>&, std::string&) {
  return 0;
}

}  // namespace tb
