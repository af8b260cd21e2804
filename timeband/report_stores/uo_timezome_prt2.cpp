/*
 * Builds time-band report tables for a list of stores over one period. The constructor reads the
 * GluInput setting, which decides whether base totals include the unpaid amount. uf_timedata_main
 * checks the run with the whole store list, then runs two band steps and six later steps. The
 * later steps create the result tables, insert base totals, add payment breakdowns to those base
 * rows, and fill sales, returns and discounts. Every fill shares the store-list condition built by
 * fill_condition. The destructor drops the band tables, under the run lock when a band table name
 * is known.
 */
#include "timeband/report_stores/uo_timezome_prt2.h"

#include <array>
#include <optional>

#include "runtime/strings.h"
#include "timeband/common/entry_guard.h"
#include "timeband/common/result_tables.h"
#include "timeband/common/sqlca.h"
#include "timeband/common/store_list.h"
#include "timeband/report_stores/stores_statements.h"

namespace tb {

namespace {

// Condition on sales lines ending in "AND ", so generated WHERE text can append further conditions
// after it.
std::string fill_condition(const uo_timezome_prt2::Stores& stores) {
  return store_list_condition(stores, "dRegUriage.iTenpoCd", "AND ");
}

// Same list tested on mReg, with no trailing "AND ", to scope band building.
std::string band_scope(const uo_timezome_prt2::Stores& stores) {
  return store_list_condition(stores, "mReg.iTenpoCd", "");
}

}  // namespace

// Any failure reading or converting the GluInput setting leaves ii_ini_glu at 0, which omits the
// unpaid amount.
uo_timezome_prt2::uo_timezome_prt2(rt::Host& host) : ReportObject(host) {
  try {
    ii_ini_glu = rt::to_integer(std::int64_t{host_.profile.ProfileInt(host_.g_dbini, "REG", "GluInput", 0)});
  } catch (...) {
    ii_ini_glu = 0;
  }
}

// With no band table name recorded there is no run lock to take, so tables are dropped directly.
uo_timezome_prt2::~uo_timezome_prt2() {
  if (is_time_tbl.empty()) {
    uf_timetbl_drop();
    return;
  }
  // Under the run lock: a run that builds tables of these names keeps them until it ends.
  try {
    // Waits up to host_.run_lock_wait; if the lock is not held, nothing is dropped.
    const RunLock lock(sqlca_of(host_), is_time_tbl, host_.run_lock_wait);
    if (lock.held()) uf_timetbl_drop();
  } catch (...) {
    // Exceptions are swallowed here, because a destructor must not throw.
    rollback_quietly(host_);
  }
}

std::int16_t uo_timezome_prt2::uf_timedata_create(const std::string& prm_tblnm_base, const std::string& prm_tblnm_uri,
                                                  const std::string& prm_tblnm_hen, const std::string& prm_tblnm_nbk,
                                                  std::string& prm_errmsg) {
  // stores_result_table_create keys sales and returns by unit price as well, so one row is written
  // per price.
  return create_result_tables(sqlca_of(host_), prm_tblnm_base, prm_tblnm_uri, prm_tblnm_hen, prm_tblnm_nbk, prm_errmsg,
                              stores_result_table_create);
}

std::int16_t uo_timezome_prt2::uf_timetbl_drop() { return drop_band_tables(DropRule::SecondDecides); }

std::int16_t uo_timezome_prt2::uf_timedata_main(str_tm_parm2 prm_str_tm_parm, const std::string& prm_tblnm_base,
                                                const std::string& prm_tblnm_uri, const std::string& prm_tblnm_hen,
                                                const std::string& prm_tblnm_nbk, std::string& prm_errmsg) {
  str_tm_parm2& p = prm_str_tm_parm;
  Stores stores;
  std::optional<RunLock> lock;
  // The lambda ignores the list, so every store list shares one band table name per is_pcname.
  if (begin_run(p.start_date, p.end_date, {prm_tblnm_base, prm_tblnm_uri, prm_tblnm_hen, prm_tblnm_nbk}, p.tenpocd,
                stores, [this](const Stores&) { return band_table_names(is_pcname).time; }, lock, prm_errmsg) != 0)
    return -1;

  std::string ls_time_tbl;
  std::string ls_timeseisan_tbl;
  const std::array<Step, 2> band_steps = {
      [&] { return uf_timetbl_create(stores, ls_time_tbl, prm_errmsg); },
      [&] { return uf_timeseisantbl_create(stores, ls_timeseisan_tbl, prm_errmsg); }};
  // Base insert must come before the payment step, whose UPDATEs only add to base rows already
  // written.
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
  return build_time_bands(band_table_names(is_pcname).time, band_scope(prm_itenpocd), prm_time_tbl, prm_serrmsg);
}

std::int16_t uo_timezome_prt2::uf_timedata_ins_base(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                                    std::int16_t prm_datetype, const Date& prm_sdate,
                                                    const Date& prm_edate, std::string& prm_serrmsg) {
  // One statement per band piece.
  const std::string store_cond = fill_condition(prm_itenpocd);
  // The generator receives the dialect and the date-basis condition that fill_step derives from
  // the date type and range.
  return fill_step(prm_datetype, prm_sdate, prm_edate, kBaseTotalsStepText,
                   [&](const rt::Dialect& d, const std::string& date_cond) {
                     std::vector<std::string> out;
                     // Pieces 1 and 2 give two INSERTs, both into the same base table.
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
  const std::string store_cond = fill_condition(prm_itenpocd);
  return fill_step(prm_datetype, prm_sdate, prm_edate, kBaseTotalsStepText,
                   [&](const rt::Dialect& d, const std::string& date_cond) {
                     std::vector<std::string> out;
                     // Kinds 1 to 4 times pieces 1 and 2 give eight UPDATEs, ordered kind 1 piece
                     // 1, kind 1 piece 2, kind 2 piece 1, and so on; each kind adds only to its
                     // own twenty columns.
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
  return fill_detail(kReturnsDetail, fill_condition(prm_itenpocd), prm_tblnm, prm_datetype, prm_sdate, prm_edate,
                     prm_errmsg);
}

std::int16_t uo_timezome_prt2::uf_timedata_ins_nebiki(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                                      std::int16_t prm_datetype, const Date& prm_sdate,
                                                      const Date& prm_edate, std::string& prm_serrmsg) {
  // The store-list run fills discounts through this member; there is no separate unit-price
  // variant here.
  return fill_detail(kDiscountsDetail, fill_condition(prm_itenpocd), prm_tblnm, prm_datetype, prm_sdate, prm_edate,
                     prm_serrmsg);
}

std::int16_t uo_timezome_prt2::uf_timedata_ins_uri(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                                   std::int16_t prm_datetype, const Date& prm_sdate,
                                                   const Date& prm_edate, std::string& prm_errmsg) {
  return fill_detail(kSalesDetail, fill_condition(prm_itenpocd), prm_tblnm, prm_datetype, prm_sdate, prm_edate,
                     prm_errmsg);
}

std::int16_t uo_timezome_prt2::uf_timeseisantbl_create(const Stores& prm_itenpocd, std::string& prm_time_tbl,
                                                       std::string& prm_serrmsg) {
  // Settlement bands are built for all listed stores into one table named from is_pcname.
  return build_settlement_bands(band_table_names(is_pcname).settlement, band_scope(prm_itenpocd), prm_time_tbl,
                                prm_serrmsg);
}

}  // namespace tb
