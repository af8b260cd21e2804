#pragma once
// Time-band totals of one register batch (store, register, system date and
// serial number) stored in dTimeZoneBase, dTimeZoneUri, dTimeZoneHen and dTimeZoneNbk.
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/host.h"
#include "timeband/register_totals/register_statements.h"

namespace tb {

class uo_timezome {
 public:
  // Create event: the constructor derives the computer-name part.
  explicit uo_timezome(rt::Host& host);
  // Destroy event: drops nothing.
  ~uo_timezome() = default;
  uo_timezome(const uo_timezome&) = delete;
  uo_timezome& operator=(const uo_timezome&) = delete;

  // Functions in declaration order.
  std::int16_t uf_temp_init();
  [[nodiscard]] std::int16_t uf_timetbl_delete(std::int16_t prm_itenpocd, std::int16_t prm_irejino, const std::string& prm_ssysdate,
                                 std::int32_t prm_ltoshino, std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timetbl_insert(std::int16_t prm_itenpocd, std::int16_t prm_irejino, const std::string& prm_ssysdate,
                                 std::int32_t prm_ltoshino, std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timedata_delete(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                  const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                  std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_base(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                    const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                    std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timetbl_create(std::int16_t prm_itenpocd, std::int16_t prm_irejino, std::string& prm_time_tbl,
                                 std::string& prm_serrmsg);
  // The entry: 0 when every step succeeded, -1 with the failed step's text in prm_errmsg.
  [[nodiscard]] std::int16_t uf_timedata_main(std::int16_t prm_itenpocd, std::int16_t prm_irejino, const std::string& prm_ssysdate,
                                std::int32_t prm_ltoshino, std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_hen(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                   const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                   std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_nebiki(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                      const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                      std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_uri(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                   const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                   std::string& prm_errmsg);

  // Instance variables.
  std::string is_pcname;
  std::string is_time_tbl;

 private:
  // The batch with its sales dates, read once per run of the entry and once per
  // step called on its own.
  Batch batch_of(std::int16_t store, std::int16_t reg, const std::string& sysdate, std::int32_t toshino);

  rt::Host& host_;
  bool in_run_ = false;
  std::optional<Batch> run_batch_;
};

}  // namespace tb
