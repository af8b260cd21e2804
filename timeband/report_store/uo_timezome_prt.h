/*
 * Declares the single-store time-band report object. It inherits from ReportObject, and
 * uf_timedata_main drives the other members through one run for one store code. The create members
 * build band and result tables, the ins members fill them, and uf_timetbl_drop removes the band
 * tables.
 */
#pragma once
// Time-band report tables of one store for one period.
#include <cstdint>
#include <string>

#include "runtime/host.h"
#include "timeband/common/report_object.h"
#include "timeband/report_store/str_tm_parm.h"

namespace tb {

// The constructor only forwards the host to ReportObject; the members reach it as host_.
class uo_timezome_prt : public ReportObject {
 public:
  // Create event: runs the constructor (uf_temp_init, then uf_tbl_create).
  explicit uo_timezome_prt(rt::Host& host) : ReportObject(host) {}
  // Destroy event: drops nothing.
  ~uo_timezome_prt() = default;

  // Functions in declaration order, without those of ReportObject.
  [[nodiscard]] std::int16_t uf_timedata_main(str_tm_parm prm_str_tm_parm, const std::string& prm_tblnm_base,
                                const std::string& prm_tblnm_uri, const std::string& prm_tblnm_hen,
                                const std::string& prm_tblnm_nbk, std::string& prm_errmsg);
  // Writes the built band table's name into prm_time_tbl and errors into prm_serrmsg.
  [[nodiscard]] std::int16_t uf_timetbl_create(std::int16_t prm_itenpocd, std::string& prm_time_tbl, std::string& prm_serrmsg);
  // The four names are, in order, base, sales, returns and discount tables.
  [[nodiscard]] std::int16_t uf_timedata_create(const std::string& prm_tblnm_base, const std::string& prm_tblnm_uri,
                                  const std::string& prm_tblnm_hen, const std::string& prm_tblnm_nbk,
                                  std::string& prm_errmsg);
  // prm_datetype is the caller's date-basis code, passed through from str_tm_parm.
  [[nodiscard]] std::int16_t uf_timedata_ins_base(std::int16_t prm_itenpocd, const std::string& prm_tblnm, std::int16_t prm_datetype,
                                    const Date& prm_sdate, const Date& prm_edate, std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_hen(std::int16_t prm_itenpocd, const std::string& prm_tblnm, std::int16_t prm_datetype,
                                   const Date& prm_sdate, const Date& prm_edate, std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_uri(std::int16_t prm_itenpocd, const std::string& prm_tblnm, std::int16_t prm_datetype,
                                   const Date& prm_sdate, const Date& prm_edate, std::string& prm_errmsg);
  // Kept in the interface although uf_timedata_main never calls it.
  [[nodiscard]] std::int16_t uf_timedata_ins_nebiki(std::int16_t prm_itenpocd, const std::string& prm_tblnm,
                                      std::int16_t prm_datetype, const Date& prm_sdate, const Date& prm_edate,
                                      std::string& prm_serrmsg);
  // Lacks [[nodiscard]], so the drop callback of a run can ignore its status.
  std::int16_t uf_timetbl_drop();
  [[nodiscard]] std::int16_t uf_timeseisantbl_create(std::int16_t prm_itenpocd, std::string& prm_time_tbl,
                                       std::string& prm_serrmsg);
  // Fills the discount table during a run.
  [[nodiscard]] std::int16_t uf_timedata_ins_nebiki2(std::int16_t prm_itenpocd, const std::string& prm_tblnm,
                                       std::int16_t prm_datetype, const Date& prm_sdate, const Date& prm_edate,
                                       std::string& prm_serrmsg);
};

}  // namespace tb
