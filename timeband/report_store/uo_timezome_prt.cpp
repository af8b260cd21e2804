#include "timeband/report_store/uo_timezome_prt.h"

#include <array>
#include <optional>

#include "timeband/common/band_tables.h"
#include "timeband/common/entry_guard.h"
#include "timeband/common/master_tables.h"
#include "timeband/common/pc_name.h"
#include "timeband/common/period.h"
#include "timeband/common/request_checks.h"
#include "timeband/common/run_lock.h"
#include "timeband/common/sqlca.h"
#include "timeband/report_store/result_tables.h"

namespace tb {

namespace {

std::string time_tbl_of(const std::string& pcname, std::int16_t store) {
  return "mTime_" + pcname + "_" + std::to_string(store);
}

}  // namespace

uo_timezome_prt::uo_timezome_prt(rt::Host& host) : host_(host) {
  // The object is created in every case; failures of the set-up are shown or ignored.
  try {
    uf_temp_init();
  } catch (...) {
  }
  try {
    uf_tbl_create();
  } catch (...) {
    rollback_quietly(host_);
  }
}

std::int16_t uo_timezome_prt::uf_temp_init() {
  is_pcname = pc_name_part(host_);
  return 1;
}

std::int16_t uo_timezome_prt::uf_timetbl_insert(std::int16_t, std::int16_t, const std::string&, std::int32_t,
                                                std::string&) {
  return 0;
}

std::int16_t uo_timezome_prt::uf_timedata_delete(std::int16_t, std::int16_t, const std::string&, std::int32_t,
                                                 std::string&) {
  return 0;
}

std::int16_t uo_timezome_prt::uf_timedata_main(str_tm_parm prm_str_tm_parm, const std::string& prm_tblnm_base,
                                               const std::string& prm_tblnm_uri, const std::string& prm_tblnm_hen,
                                               const std::string& prm_tblnm_nbk, std::string& prm_errmsg) {
  str_tm_parm& p = prm_str_tm_parm;
  std::int16_t store = 0;
  std::optional<RunLock> lock;
  const std::int16_t checked = guarded_step(host_, prm_errmsg, [&]() -> std::int16_t {
    normalise_date(p.start_date);
    normalise_date(p.end_date);
    const std::array<std::string, 4> names = {prm_tblnm_base, prm_tblnm_uri, prm_tblnm_hen, prm_tblnm_nbk};
    if (auto err = result_table_name_error(names)) {
      prm_errmsg = *err;
      return -1;
    }
    if (auto err = store_code_error(p.tenpocd)) {
      prm_errmsg = *err;
      return -1;
    }
    store = static_cast<std::int16_t>(p.tenpocd);
    return take_run_lock(host_, lock, time_tbl_of(is_pcname, store), prm_errmsg);
  });
  if (checked != 0) return -1;

  std::string ls_time_tbl;
  std::string ls_timeseisan_tbl;
  const std::array<Step, 2> band_steps = {
      [&] { return uf_timetbl_create(store, ls_time_tbl, prm_errmsg); },
      [&] { return uf_timeseisantbl_create(store, ls_timeseisan_tbl, prm_errmsg); }};
  const std::array<Step, 5> later_steps = {
      [&] { return uf_timedata_create(prm_tblnm_base, prm_tblnm_uri, prm_tblnm_hen, prm_tblnm_nbk, prm_errmsg); },
      [&] {
        return uf_timedata_ins_base(store, prm_tblnm_base, p.datekbn, p.start_date, p.end_date, prm_errmsg);
      },
      [&] { return uf_timedata_ins_uri(store, prm_tblnm_uri, p.datekbn, p.start_date, p.end_date, prm_errmsg); },
      [&] { return uf_timedata_ins_hen(store, prm_tblnm_hen, p.datekbn, p.start_date, p.end_date, prm_errmsg); },
      [&] {
        return uf_timedata_ins_nebiki2(store, prm_tblnm_nbk, p.datekbn, p.start_date, p.end_date, prm_errmsg);
      }};
  return run_steps(host_, prm_errmsg, band_steps, later_steps, [this] { uf_timetbl_drop(); });
}

std::int16_t uo_timezome_prt::uf_timetbl_create(std::int16_t prm_itenpocd, std::string& prm_time_tbl,
                                                std::string& prm_serrmsg) {
  const std::string store = std::to_string(prm_itenpocd);
  is_time_tbl = time_tbl_of(is_pcname, prm_itenpocd);
  prm_time_tbl = is_time_tbl;

  rt::Transaction& t = sqlca_of(host_);
  return build_band_table(t, time_band_build(t.dialect(), is_time_tbl, "mReg.iTenpoCd = " + store), prm_serrmsg);
}

std::int16_t uo_timezome_prt::uf_timetbl_delete(const std::string&, const std::string&, const std::string&,
                                                const std::string&, std::string&) {
  return 0;
}

std::int16_t uo_timezome_prt::uf_timedata_create(const std::string& prm_tblnm_base, const std::string& prm_tblnm_uri,
                                                 const std::string& prm_tblnm_hen, const std::string& prm_tblnm_nbk,
                                                 std::string& prm_errmsg) {
  return create_result_tables(sqlca_of(host_), prm_tblnm_base, prm_tblnm_uri, prm_tblnm_hen, prm_tblnm_nbk,
                              prm_errmsg);
}

std::int16_t uo_timezome_prt::uf_tbl_create() {
  create_master_tables_of(host_, *this);
  return 0;
}

std::int16_t uo_timezome_prt::uf_timetbl_drop() {
  try {
    rt::Transaction& t = sqlca_of(host_);
    if (!drop_table_tested(t, is_time_tbl)) return -1;
    if (!drop_table_tested(t, is_timeseisan_tbl)) return -1;
    return 0;
  } catch (...) {
    rollback_quietly(host_);
    return -1;
  }
}

std::int16_t uo_timezome_prt::uf_tbl_create_mtime(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mTime, flg);
}

std::int16_t uo_timezome_prt::uf_tbl_create_mprtbumonh(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mPrtBumonH, flg);
}

std::int16_t uo_timezome_prt::uf_tbl_create_mprtbumonm(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mPrtBumonM, flg);
}

std::int16_t uo_timezome_prt::uf_tbl_create_mtimeseisan(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mTimeSeisan, flg);
}

std::int16_t uo_timezome_prt::uf_timeseisantbl_create(std::int16_t prm_itenpocd, std::string& prm_time_tbl,
                                                      std::string& prm_serrmsg) {
  const std::string store = std::to_string(prm_itenpocd);
  is_timeseisan_tbl = "mTimeSeisanSeisan_" + is_pcname + "_" + store;
  prm_time_tbl = is_timeseisan_tbl;

  rt::Transaction& t = sqlca_of(host_);
  return build_band_table(t, settlement_band_build(t.dialect(), is_timeseisan_tbl, "mReg.iTenpoCd = " + store),
                          prm_serrmsg);
}

}  // namespace tb
