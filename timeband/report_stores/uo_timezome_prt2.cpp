#include "timeband/report_stores/uo_timezome_prt2.h"

#include <array>
#include <functional>
#include <optional>

#include "runtime/strings.h"
#include "timeband/common/band_tables.h"
#include "timeband/common/entry_guard.h"
#include "timeband/common/date_condition.h"
#include "timeband/common/hourglass.h"
#include "timeband/common/master_tables.h"
#include "timeband/common/pc_name.h"
#include "timeband/common/period.h"
#include "timeband/common/request_checks.h"
#include "timeband/common/run_lock.h"
#include "timeband/common/sqlca.h"
#include "timeband/common/statement_rule.h"
#include "timeband/common/store_list.h"
#include "timeband/report_store/base_totals.h"
#include "timeband/report_store/detail_tables.h"
#include "timeband/report_store/result_tables.h"
#include "timeband/report_stores/stores_statements.h"

namespace tb {

namespace {

std::string time_tbl_of(const std::string& pcname) { return "mTime_" + pcname; }

// How every fill step runs: the hourglass while it runs, the store-list and
// date conditions built once, then its statements in order, each by the
// statement rule; the first failure ends the step.
using StatementsOf =
    std::function<std::vector<std::string>(const rt::Dialect&, const std::string& stores, const std::string& dates)>;

std::int16_t fill_step(rt::Host& host, const uo_timezome_prt2& o, const uo_timezome_prt2::Stores& prm_itenpocd,
                       std::int16_t prm_datetype, const uo_timezome_prt2::Date& prm_sdate,
                       const uo_timezome_prt2::Date& prm_edate, std::string_view step_text,
                       const StatementsOf& statements, std::string& prm_serrmsg) {
  const Hourglass oldpointer(host.ui);
  rt::Transaction& sqlca = sqlca_of(host);
  const std::string ls_tenpojyoken = store_list_condition(prm_itenpocd, "dRegUriage.iTenpoCd", "AND ");
  const std::string ls_sqldatejyoken =
      date_condition(sqlca.dialect(), prm_datetype, prm_sdate, prm_edate, o.is_timeseisan_tbl);
  for (const std::string& ls_sqlstr : statements(sqlca.dialect(), ls_tenpojyoken, ls_sqldatejyoken))
    if (!run_statement(sqlca, ls_sqlstr, step_text, prm_serrmsg)) return -1;
  return 0;
}

std::int16_t fill_detail(rt::Host& host, const DetailKind& kind, const uo_timezome_prt2& o,
                         const uo_timezome_prt2::Stores& stores, const std::string& table, std::int16_t datetype,
                         const uo_timezome_prt2::Date& sdate, const uo_timezome_prt2::Date& edate,
                         std::string& errmsg) {
  return fill_step(host, o, stores, datetype, sdate, edate, kind.step_text,
                   [&](const rt::Dialect& d, const std::string& store_cond, const std::string& date_cond) {
                     return std::vector<std::string>{
                         detail_statement(d, kind, table, o.is_time_tbl, store_cond, date_cond)};
                   },
                   errmsg);
}

}  // namespace

uo_timezome_prt2::uo_timezome_prt2(rt::Host& host) : host_(host) {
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
  try {
    ii_ini_glu = rt::to_integer(std::int64_t{host_.profile.ProfileInt(host_.g_dbini, "REG", "GluInput", 0)});
  } catch (...) {
    ii_ini_glu = 0;
  }
}

uo_timezome_prt2::~uo_timezome_prt2() {
  if (is_time_tbl.empty()) {
    uf_timetbl_drop();
    return;
  }
  // Under the run lock: a run that builds tables of these names keeps them until it ends.
  try {
    const RunLock lock(sqlca_of(host_), is_time_tbl, host_.run_lock_wait);
    if (lock.held()) uf_timetbl_drop();
  } catch (...) {
    rollback_quietly(host_);
  }
}

std::int16_t uo_timezome_prt2::uf_temp_init() {
  is_pcname = pc_name_part(host_);
  return 1;
}

std::int16_t uo_timezome_prt2::uf_timetbl_insert(std::int16_t, std::int16_t, const std::string&, std::int32_t,
                                                 std::string&) {
  return 0;
}

std::int16_t uo_timezome_prt2::uf_timedata_delete(std::int16_t, std::int16_t, const std::string&, std::int32_t,
                                                  std::string&) {
  return 0;
}

std::int16_t uo_timezome_prt2::uf_timetbl_delete(const std::string&, const std::string&, const std::string&,
                                                 const std::string&, std::string&) {
  return 0;
}

std::int16_t uo_timezome_prt2::uf_timedata_create(const std::string& prm_tblnm_base, const std::string& prm_tblnm_uri,
                                                  const std::string& prm_tblnm_hen, const std::string& prm_tblnm_nbk,
                                                  std::string& prm_errmsg) {
  return create_result_tables(sqlca_of(host_), prm_tblnm_base, prm_tblnm_uri, prm_tblnm_hen, prm_tblnm_nbk, prm_errmsg,
                              stores_result_table_create);
}

std::int16_t uo_timezome_prt2::uf_tbl_create() {
  create_master_tables_of(host_, *this);
  return 0;
}

std::int16_t uo_timezome_prt2::uf_timetbl_drop() {
  try {
    rt::Transaction& t = sqlca_of(host_);
    // The second drop is tried also after the first failed; it alone decides the result.
    static_cast<void>(drop_table_tested(t, is_time_tbl));
    return drop_table_tested(t, is_timeseisan_tbl) ? 0 : -1;
  } catch (...) {
    rollback_quietly(host_);
    return -1;
  }
}

std::int16_t uo_timezome_prt2::uf_timedata_main(str_tm_parm2 prm_str_tm_parm, const std::string& prm_tblnm_base,
                                                const std::string& prm_tblnm_uri, const std::string& prm_tblnm_hen,
                                                const std::string& prm_tblnm_nbk, std::string& prm_errmsg) {
  str_tm_parm2& p = prm_str_tm_parm;
  Stores stores;
  std::optional<RunLock> lock;
  const std::int16_t checked = guarded_step(host_, prm_errmsg, [&]() -> std::int16_t {
    normalise_date(p.start_date);
    normalise_date(p.end_date);
    const std::array<std::string, 4> names = {prm_tblnm_base, prm_tblnm_uri, prm_tblnm_hen, prm_tblnm_nbk};
    if (auto err = result_table_name_error(names)) {
      prm_errmsg = *err;
      return -1;
    }
    for (std::int32_t code : p.tenpocd) {
      if (auto err = store_code_error(code)) {
        prm_errmsg = *err;
        return -1;
      }
      stores.push_back(static_cast<std::int16_t>(code));
    }
    return take_run_lock(host_, lock, time_tbl_of(is_pcname), prm_errmsg);
  });
  if (checked != 0) return -1;

  std::string ls_time_tbl;
  std::string ls_timeseisan_tbl;
  const std::array<Step, 2> band_steps = {
      [&] { return uf_timetbl_create(stores, ls_time_tbl, prm_errmsg); },
      [&] { return uf_timeseisantbl_create(stores, ls_timeseisan_tbl, prm_errmsg); }};
  const std::array<Step, 6> later_steps = {
      [&] { return uf_timedata_create(prm_tblnm_base, prm_tblnm_uri, prm_tblnm_hen, prm_tblnm_nbk, prm_errmsg); },
      [&] {
        return uf_timedata_ins_base(stores, prm_tblnm_base, p.datekbn, p.start_date, p.end_date, prm_errmsg);
      },
      [&] {
        return uf_timedata_ins_base_siharai(stores, prm_tblnm_base, p.datekbn, p.start_date, p.end_date, prm_errmsg);
      },
      [&] { return uf_timedata_ins_uri(stores, prm_tblnm_uri, p.datekbn, p.start_date, p.end_date, prm_errmsg); },
      [&] { return uf_timedata_ins_hen(stores, prm_tblnm_hen, p.datekbn, p.start_date, p.end_date, prm_errmsg); },
      [&] {
        return uf_timedata_ins_nebiki(stores, prm_tblnm_nbk, p.datekbn, p.start_date, p.end_date, prm_errmsg);
      }};
  return run_steps(host_, prm_errmsg, band_steps, later_steps, [this] { uf_timetbl_drop(); });
}

std::int16_t uo_timezome_prt2::uf_timetbl_create(const Stores& prm_itenpocd, std::string& prm_time_tbl,
                                                 std::string& prm_serrmsg) {
  const std::string ls_tenpojyoken = store_list_condition(prm_itenpocd, "mReg.iTenpoCd", "");
  is_time_tbl = time_tbl_of(is_pcname);
  prm_time_tbl = is_time_tbl;

  rt::Transaction& t = sqlca_of(host_);
  return build_band_table(t, time_band_build(t.dialect(), is_time_tbl, ls_tenpojyoken), prm_serrmsg);
}

std::int16_t uo_timezome_prt2::uf_timedata_ins_base(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                                    std::int16_t prm_datetype, const Date& prm_sdate,
                                                    const Date& prm_edate, std::string& prm_serrmsg) {
  // One statement per band piece.
  return fill_step(host_, *this, prm_itenpocd, prm_datetype, prm_sdate, prm_edate, kBaseTotalsStepText,
                   [&](const rt::Dialect& d, const std::string& store_cond, const std::string& date_cond) {
                     std::vector<std::string> out;
                     for (int li_cnt = 1; li_cnt <= 2; ++li_cnt)
                       out.push_back(stores_base_statement(d, prm_tblnm, is_time_tbl, li_cnt, store_cond, date_cond,
                                                           ii_ini_glu != 0));
                     return out;
                   },
                   prm_serrmsg);
}

std::int16_t uo_timezome_prt2::uf_timedata_ins_base_siharai(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                                            std::int16_t prm_datetype, const Date& prm_sdate,
                                                            const Date& prm_edate, std::string& prm_serrmsg) {
  // One statement per payment kind and band piece, the kinds outside.
  return fill_step(host_, *this, prm_itenpocd, prm_datetype, prm_sdate, prm_edate, kBaseTotalsStepText,
                   [&](const rt::Dialect& d, const std::string& store_cond, const std::string& date_cond) {
                     std::vector<std::string> out;
                     for (int kind = 1; kind <= 4; ++kind)
                       for (int li_cnt = 1; li_cnt <= 2; ++li_cnt)
                         out.push_back(stores_payment_statement(d, prm_tblnm, is_time_tbl, kind, li_cnt, store_cond,
                                                                date_cond));
                     return out;
                   },
                   prm_serrmsg);
}

std::int16_t uo_timezome_prt2::uf_timedata_ins_hen(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                                   std::int16_t prm_datetype, const Date& prm_sdate,
                                                   const Date& prm_edate, std::string& prm_errmsg) {
  return fill_detail(host_, kReturnsDetail, *this, prm_itenpocd, prm_tblnm, prm_datetype, prm_sdate, prm_edate,
                     prm_errmsg);
}

std::int16_t uo_timezome_prt2::uf_timedata_ins_nebiki(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                                      std::int16_t prm_datetype, const Date& prm_sdate,
                                                      const Date& prm_edate, std::string& prm_serrmsg) {
  return fill_detail(host_, kDiscountsDetail, *this, prm_itenpocd, prm_tblnm, prm_datetype, prm_sdate, prm_edate,
                     prm_serrmsg);
}

std::int16_t uo_timezome_prt2::uf_timedata_ins_uri(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                                   std::int16_t prm_datetype, const Date& prm_sdate,
                                                   const Date& prm_edate, std::string& prm_errmsg) {
  return fill_detail(host_, kSalesDetail, *this, prm_itenpocd, prm_tblnm, prm_datetype, prm_sdate, prm_edate,
                     prm_errmsg);
}

std::int16_t uo_timezome_prt2::uf_tbl_create_mprtbumonh(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mPrtBumonH, flg);
}

std::int16_t uo_timezome_prt2::uf_tbl_create_mprtbumonm(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mPrtBumonM, flg);
}

std::int16_t uo_timezome_prt2::uf_tbl_create_mtime(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mTime, flg);
}

std::int16_t uo_timezome_prt2::uf_tbl_create_mtimeseisan(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mTimeSeisan, flg);
}

std::int16_t uo_timezome_prt2::uf_timeseisantbl_create(const Stores& prm_itenpocd, std::string& prm_time_tbl,
                                                       std::string& prm_serrmsg) {
  const std::string ls_tenpojyoken = store_list_condition(prm_itenpocd, "mReg.iTenpoCd", "");
  is_timeseisan_tbl = "mTimeSeisan_" + is_pcname;
  prm_time_tbl = is_timeseisan_tbl;

  rt::Transaction& t = sqlca_of(host_);
  return build_band_table(t, settlement_band_build(t.dialect(), is_timeseisan_tbl, ls_tenpojyoken), prm_serrmsg);
}

}  // namespace tb
