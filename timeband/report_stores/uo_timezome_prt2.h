/*
 * Declares a report object built on ReportObject and tied to an rt::Host, whose functions each
 * return a 16-bit status and pass any error text back through a string out-parameter.
 * uf_timedata_create and uf_timedata_main take the same four table names, and uf_timedata_main
 * also takes a str_tm_parm2 parameter set. The two table-creating functions hand the chosen table
 * name back to the caller. The five insert functions share one shape: a store list, a target
 * table, a date type and a start and end date.
 */
#pragma once
// Time-band report tables of a list of stores for one period.
#include <cstdint>
#include <string>

#include "runtime/host.h"
#include "timeband/common/report_object.h"
#include "timeband/report_stores/str_tm_parm2.h"

namespace tb {

class uo_timezome_prt2 : public ReportObject {
 public:
  // Create event: runs the constructor (uf_temp_init, uf_tbl_create, the unpaid-amount switch).
  explicit uo_timezome_prt2(rt::Host& host);
  // Destroy event: drops the two band tables of this computer.
  ~uo_timezome_prt2();

  // Functions in declaration order, without those of ReportObject.
  [[nodiscard]] std::int16_t uf_timedata_create(const std::string& prm_tblnm_base, const std::string& prm_tblnm_uri,
                                  const std::string& prm_tblnm_hen, const std::string& prm_tblnm_nbk,
                                  std::string& prm_errmsg);
  // This is the only function here without [[nodiscard]], so callers may drop its status without a
  // compiler warning.
  std::int16_t uf_timetbl_drop();
  // The str_tm_parm2 argument is passed by value, so changes made to it inside the function never
  // reach the caller's copy.
  [[nodiscard]] std::int16_t uf_timedata_main(str_tm_parm2 prm_str_tm_parm, const std::string& prm_tblnm_base,
                                const std::string& prm_tblnm_uri, const std::string& prm_tblnm_hen,
                                const std::string& prm_tblnm_nbk, std::string& prm_errmsg);
  // prm_time_tbl is a non-const reference, so the created table's name comes back to the caller
  // through it, as it does in uf_timeseisantbl_create.
  [[nodiscard]] std::int16_t uf_timetbl_create(const Stores& prm_itenpocd, std::string& prm_time_tbl, std::string& prm_serrmsg);
  // prm_sdate and prm_edate bound the period, and prm_tblnm names the table that receives the
  // rows. uf_timedata_ins_base_siharai, uf_timedata_ins_hen, uf_timedata_ins_nebiki and
  // uf_timedata_ins_uri take the same arguments.
  [[nodiscard]] std::int16_t uf_timedata_ins_base(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                    std::int16_t prm_datetype, const Date& prm_sdate, const Date& prm_edate,
                                    std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_base_siharai(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                            std::int16_t prm_datetype, const Date& prm_sdate, const Date& prm_edate,
                                            std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_hen(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                   std::int16_t prm_datetype, const Date& prm_sdate, const Date& prm_edate,
                                   std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_nebiki(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                      std::int16_t prm_datetype, const Date& prm_sdate, const Date& prm_edate,
                                      std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timedata_ins_uri(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                   std::int16_t prm_datetype, const Date& prm_sdate, const Date& prm_edate,
                                   std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timeseisantbl_create(const Stores& prm_itenpocd, std::string& prm_time_tbl,
                                       std::string& prm_serrmsg);

  // Instance variables, after those of ReportObject.
  std::int16_t ii_ini_glu = 0;
};

}  // namespace tb
