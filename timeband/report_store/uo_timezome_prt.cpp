/*
 * Builds the time-band report tables of a single store for one period. uf_timedata_main checks the
 * run through begin_run, passing the store code as a one-element list. It then hands run_steps two
 * arrays of steps plus uf_timetbl_drop as a cleanup callback. The band steps build the time-band
 * and settlement-band tables, and the later steps create and fill the four result tables. Every
 * step shares the store code, and each writes failures into prm_errmsg.
 */
#include "timeband/report_store/uo_timezome_prt.h"

#include <array>
#include <optional>

#include "timeband/common/entry_guard.h"
#include "timeband/common/result_tables.h"
#include "timeband/common/sqlca.h"

namespace tb {

namespace {

// Scopes band building to one store in mReg; for example, store 12 gives "mReg.iTenpoCd = 12".
std::string store_scope(std::int16_t store) { return "mReg.iTenpoCd = " + std::to_string(store); }

}  // namespace

std::int16_t uo_timezome_prt::uf_timedata_main(str_tm_parm prm_str_tm_parm, const std::string& prm_tblnm_base,
                                               const std::string& prm_tblnm_uri, const std::string& prm_tblnm_hen,
                                               const std::string& prm_tblnm_nbk, std::string& prm_errmsg) {
  str_tm_parm& p = prm_str_tm_parm;
  Stores stores;
  // Passed to begin_run by reference, so its lifetime covers the whole run, up to the return from
  // run_steps.
  std::optional<RunLock> lock;
  // The lambda names the store's time-band table from is_pcname and the first store code, e.g. for
  // the lock; any nonzero result ends the run with -1 before any step exists.
  if (begin_run(p.start_date, p.end_date, {prm_tblnm_base, prm_tblnm_uri, prm_tblnm_hen, prm_tblnm_nbk},
                std::span(&p.tenpocd, 1), stores,
                [this](const Stores& s) { return band_table_names(is_pcname, s.front()).time; }, lock,
                prm_errmsg) != 0)
    return -1;
  // stores was filled by begin_run from the one-element span, so its front is the only store.
  const std::int16_t store = stores.front();

  // Out-parameters of the two band steps; the lambdas capture them by reference, and they live
  // until run_steps returns.
  std::string ls_time_tbl;
  std::string ls_timeseisan_tbl;
  const std::array<Step, 2> band_steps = {
      [&] { return uf_timetbl_create(store, ls_time_tbl, prm_errmsg); },
      [&] { return uf_timeseisantbl_create(store, ls_timeseisan_tbl, prm_errmsg); }};
  // The result tables are created before the four fills that write into them; discounts use
  // uf_timedata_ins_nebiki2.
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
  // The drop callback discards uf_timetbl_drop's status, so only run_steps' result reaches the
  // caller.
  return run_steps(host_, prm_errmsg, band_steps, later_steps, [this] { uf_timetbl_drop(); });
}

std::int16_t uo_timezome_prt::uf_timetbl_create(std::int16_t prm_itenpocd, std::string& prm_time_tbl,
                                                std::string& prm_serrmsg) {
  // Table name depends on is_pcname and the store, so two stores get separate band tables.
  return build_time_bands(band_table_names(is_pcname, prm_itenpocd).time, store_scope(prm_itenpocd), prm_time_tbl,
                          prm_serrmsg);
}

std::int16_t uo_timezome_prt::uf_timedata_create(const std::string& prm_tblnm_base, const std::string& prm_tblnm_uri,
                                                 const std::string& prm_tblnm_hen, const std::string& prm_tblnm_nbk,
                                                 std::string& prm_errmsg) {
  // Given no statement builder, unlike the store-list object, which supplies
  // stores_result_table_create.
  return create_result_tables(sqlca_of(host_), prm_tblnm_base, prm_tblnm_uri, prm_tblnm_hen, prm_tblnm_nbk,
                              prm_errmsg);
}

std::int16_t uo_timezome_prt::uf_timedata_ins_hen(std::int16_t prm_itenpocd, const std::string& prm_tblnm,
                                                  std::int16_t prm_datetype, const Date& prm_sdate,
                                                  const Date& prm_edate, std::string& prm_errmsg) {
  return fill_detail(kReturnsDetail, one_store_condition(prm_itenpocd), prm_tblnm, prm_datetype, prm_sdate, prm_edate,
                     prm_errmsg);
}

std::int16_t uo_timezome_prt::uf_timedata_ins_uri(std::int16_t prm_itenpocd, const std::string& prm_tblnm,
                                                  std::int16_t prm_datetype, const Date& prm_sdate,
                                                  const Date& prm_edate, std::string& prm_errmsg) {
  return fill_detail(kSalesDetail, one_store_condition(prm_itenpocd), prm_tblnm, prm_datetype, prm_sdate, prm_edate,
                     prm_errmsg);
}

// Not called by the run: the discount table is filled with unit prices by uf_timedata_ins_nebiki2.
std::int16_t uo_timezome_prt::uf_timedata_ins_nebiki(std::int16_t prm_itenpocd, const std::string& prm_tblnm,
                                                     std::int16_t prm_datetype, const Date& prm_sdate,
                                                     const Date& prm_edate, std::string& prm_serrmsg) {
  return fill_detail(kDiscountsDetail, one_store_condition(prm_itenpocd), prm_tblnm, prm_datetype, prm_sdate,
                     prm_edate, prm_serrmsg);
}

// StopAtFailure is the drop rule of this single-store object; the store-list object uses
// SecondDecides.
std::int16_t uo_timezome_prt::uf_timetbl_drop() { return drop_band_tables(DropRule::StopAtFailure); }

std::int16_t uo_timezome_prt::uf_timeseisantbl_create(std::int16_t prm_itenpocd, std::string& prm_time_tbl,
                                                      std::string& prm_serrmsg) {
  return build_settlement_bands(band_table_names(is_pcname, prm_itenpocd).settlement, store_scope(prm_itenpocd),
                                prm_time_tbl, prm_serrmsg);
}

}  // namespace tb
