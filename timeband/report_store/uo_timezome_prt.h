#pragma once
// Time-band report tables of one store for one period.
#include <cstdint>
#include <string>

#include "runtime/host.h"
#include "timeband/report_store/str_tm_parm.h"

namespace tb {

class uo_timezome_prt {
 public:
  // Create event: runs the constructor (uf_temp_init, then uf_tbl_create).
  explicit uo_timezome_prt(rt::Host& host);
  // Destroy event: drops nothing.
  ~uo_timezome_prt() = default;
  uo_timezome_prt(const uo_timezome_prt&) = delete;
  uo_timezome_prt& operator=(const uo_timezome_prt&) = delete;

  // Functions in declaration order.
  std::int16_t uf_temp_init();
  [[nodiscard]] std::int16_t uf_timetbl_insert(std::int16_t prm_itenpocd, std::int16_t prm_irejino, const std::string& prm_ssysdate,
                                 std::int32_t prm_ltoshino, std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timedata_delete(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                  const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                  std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timedata_main(str_tm_parm prm_str_tm_parm, const std::string& prm_tblnm_base,
                                const std::string& prm_tblnm_uri, const std::string& prm_tblnm_hen,
                                const std::string& prm_tblnm_nbk, std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timetbl_create(std::int16_t prm_itenpocd, std::string& prm_time_tbl, std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timetbl_delete(const std::string& prm_tblnm_base, const std::string& prm_tblnm_uri,
                                 const std::string& prm_tblnm_hen, const std::string& prm_tblnm_nbk,
                                 std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timedata_create(const std::string& prm_tblnm_base, const std::string& prm_tblnm_uri,
                                  const std::string& prm_tblnm_hen, const std::string& prm_tblnm_nbk,
                                  std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_base(std::int16_t prm_itenpocd, const std::string& prm_tblnm, std::int16_t prm_datetype,
                                    const std::optional<std::string>& prm_sdate,
                                    const std::optional<std::string>& prm_edate, std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_hen(std::int16_t prm_itenpocd, const std::string& prm_tblnm, std::int16_t prm_datetype,
                                   const std::optional<std::string>& prm_sdate,
                                   const std::optional<std::string>& prm_edate, std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_uri(std::int16_t prm_itenpocd, const std::string& prm_tblnm, std::int16_t prm_datetype,
                                   const std::optional<std::string>& prm_sdate,
                                   const std::optional<std::string>& prm_edate, std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_nebiki(std::int16_t prm_itenpocd, const std::string& prm_tblnm,
                                      std::int16_t prm_datetype, const std::optional<std::string>& prm_sdate,
                                      const std::optional<std::string>& prm_edate, std::string& prm_serrmsg);
  std::int16_t uf_tbl_create();
  std::int16_t uf_timetbl_drop();
  [[nodiscard]] std::int16_t uf_tbl_create_mtime(std::int16_t flg);
  [[nodiscard]] std::int16_t uf_tbl_create_mprtbumonh(std::int16_t flg);
  [[nodiscard]] std::int16_t uf_tbl_create_mprtbumonm(std::int16_t flg);
  [[nodiscard]] std::int16_t uf_tbl_create_mtimeseisan(std::int16_t flg);
  [[nodiscard]] std::int16_t uf_timeseisantbl_create(std::int16_t prm_itenpocd, std::string& prm_time_tbl,
                                       std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_nebiki2(std::int16_t prm_itenpocd, const std::string& prm_tblnm,
                                       std::int16_t prm_datetype, const std::optional<std::string>& prm_sdate,
                                       const std::optional<std::string>& prm_edate, std::string& prm_serrmsg);

  // Instance variables.
  std::string is_pcname;
  std::string is_time_tbl;
  std::string is_timeseisan_tbl;

 private:
  rt::Host& host_;
};

}  // namespace tb
