/*
 * Shared base of the report objects. The constructor fills is_pcname and runs the master-table
 * creation, begin_run checks a request and takes its run lock, and the build methods store the
 * band-table names in is_time_tbl and is_timeseisan_tbl. The fill and drop methods read those two
 * names, so a run builds its bands before it fills or drops them. All database work goes through
 * the host's transaction from sqlca_of.
 */
#include "timeband/common/report_object.h"

#include "timeband/common/band_tables.h"
#include "timeband/common/date_condition.h"
#include "timeband/common/entry_guard.h"
#include "timeband/common/hourglass.h"
#include "timeband/common/master_tables.h"
#include "timeband/common/pc_name.h"
#include "timeband/common/period.h"
#include "timeband/common/request_checks.h"
#include "timeband/common/sqlca.h"
#include "timeband/common/statement_rule.h"

namespace tb {

namespace {

using BuildOf = BandTableBuild (*)(const rt::Dialect&, const std::string& table, const std::string& scope);

// The name reaches the member and prm_time_tbl before sqlca_of can throw, so both hold it even
// when no build runs. The build made from the member is run by build_band_table.
std::int16_t build_bands(rt::Host& host, BuildOf build, std::string& member, const std::string& name,
                         const std::string& scope, std::string& prm_time_tbl, std::string& errmsg) {
  member = name;
  prm_time_tbl = member;
  rt::Transaction& t = sqlca_of(host);
  return build_band_table(t, build(t.dialect(), member, scope), errmsg);
}

}  // namespace

BandTableNames band_table_names(const std::string& pcname, std::int16_t store) {
  const std::string code = std::to_string(store);
  return {"mTime_" + pcname + "_" + code, "mTimeSeisanSeisan_" + pcname + "_" + code};
}

// Names of either form begin with a prefix that result_table_name_error refuses, so a caller's
// result table can never be a band table.
BandTableNames band_table_names(const std::string& pcname) {
  return {"mTime_" + pcname, "mTimeSeisan_" + pcname};
}

// Each set-up step has its own handler. A throw from uf_temp_init leaves is_pcname empty and
// creation still runs, while a throw from uf_tbl_create rolls the transaction back.
ReportObject::ReportObject(rt::Host& host) : host_(host) {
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

std::int16_t ReportObject::uf_temp_init() {
  is_pcname = pc_name_part(host_);
  return 1;
}

std::int16_t ReportObject::uf_timetbl_insert(std::int16_t, std::int16_t, const std::string&, std::int32_t,
                                             std::string&) {
  return 0;
}

std::int16_t ReportObject::uf_timedata_delete(std::int16_t, std::int16_t, const std::string&, std::int32_t,
                                              std::string&) {
  return 0;
}

std::int16_t ReportObject::uf_timetbl_delete(const std::string&, const std::string&, const std::string&,
                                             const std::string&, std::string&) {
  return 0;
}

std::int16_t ReportObject::uf_tbl_create() {
  // Returns 0 whatever happened; only an exception shows a failure.
  create_master_tables_of(host_, *this);
  return 0;
}

std::int16_t ReportObject::uf_tbl_create_mtime(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mTime, flg);
}

std::int16_t ReportObject::uf_tbl_create_mprtbumonh(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mPrtBumonH, flg);
}

std::int16_t ReportObject::uf_tbl_create_mprtbumonm(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mPrtBumonM, flg);
}

std::int16_t ReportObject::uf_tbl_create_mtimeseisan(std::int16_t flg) {
  return create_master_table(host_, MasterTable::mTimeSeisan, flg);
}

std::int16_t ReportObject::begin_run(Date& start_date, Date& end_date, const std::array<std::string, 4>& names,
                                     std::span<const std::int32_t> codes, Stores& stores,
                                     const std::function<std::string(const Stores&)>& band_table,
                                     std::optional<RunLock>& lock, std::string& errmsg) {
  // The dates are normalised in place first, so they change even when a later check fails. The
  // lock is taken only after every check passes, so a refused request never waits on it.
  return guarded_step(host_, errmsg, [&]() -> std::int16_t {
    normalise_date(start_date);
    normalise_date(end_date);
    if (auto err = result_table_name_error(names)) {
      errmsg = *err;
      return -1;
    }
    // On a bad code, the good ones before it stay in stores. The cast cannot overflow, since
    // store_code_error admits only 0 to 32767; 40000 is refused first.
    for (std::int32_t code : codes) {
      if (auto err = store_code_error(code)) {
        errmsg = *err;
        return -1;
      }
      stores.push_back(static_cast<std::int16_t>(code));
    }
    // The lock lives in the caller's optional and outlasts this call until the caller resets or
    // destroys it.
    return take_run_lock(host_, lock, band_table(stores), errmsg);
  });
}

std::int16_t ReportObject::build_time_bands(const std::string& name, const std::string& scope,
                                            std::string& prm_time_tbl, std::string& errmsg) {
  return build_bands(host_, time_band_build, is_time_tbl, name, scope, prm_time_tbl, errmsg);
}

std::int16_t ReportObject::build_settlement_bands(const std::string& name, const std::string& scope,
                                                  std::string& prm_time_tbl, std::string& errmsg) {
  return build_bands(host_, settlement_band_build, is_timeseisan_tbl, name, scope, prm_time_tbl, errmsg);
}

// With StopAtFailure, a failed first drop returns -1 without trying the second. Any exception
// rolls back and gives -1.
std::int16_t ReportObject::drop_band_tables(DropRule rule) {
  try {
    rt::Transaction& t = sqlca_of(host_);
    const bool first = drop_table_tested(t, is_time_tbl);
    if (!first && rule == DropRule::StopAtFailure) return -1;
    return drop_table_tested(t, is_timeseisan_tbl) ? 0 : -1;
  } catch (...) {
    rollback_quietly(host_);
    return -1;
  }
}

std::int16_t ReportObject::fill_step(std::int16_t datetype, const Date& sdate, const Date& edate,
                                     std::string_view step_text, const StatementsOf& statements,
                                     std::string& errmsg) {
  const Hourglass oldpointer(host_.ui);
  rt::Transaction& sqlca = sqlca_of(host_);
  const std::string ls_sqldatejyoken = date_condition(sqlca.dialect(), datetype, sdate, edate, is_timeseisan_tbl);
  // Each statement commits on its own, so after a failure the earlier ones stay applied and the
  // later ones never run. An empty list gives 0.
  for (const std::string& ls_sqlstr : statements(sqlca.dialect(), ls_sqldatejyoken))
    if (!run_statement(sqlca, ls_sqlstr, step_text, errmsg)) return -1;
  return 0;
}

std::int16_t ReportObject::fill_detail(const DetailKind& kind, const std::string& store_cond,
                                       const std::string& table, std::int16_t datetype, const Date& sdate,
                                       const Date& edate, std::string& errmsg) {
  return fill_step(datetype, sdate, edate, kind.step_text,
                   [&](const rt::Dialect& d, const std::string& date_cond) {
                     return std::vector<std::string>{
                         detail_statement(d, kind, table, is_time_tbl, store_cond, date_cond)};
                   },
                   errmsg);
}

}  // namespace tb
