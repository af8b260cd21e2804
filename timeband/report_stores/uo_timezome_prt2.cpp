#include "timeband/report_stores/uo_timezome_prt2.h"

#include <array>
#include <exception>
#include <functional>

#include "runtime/strings.h"
#include "timeband/common/band_tables.h"
#include "timeband/common/date_condition.h"
#include "timeband/common/hourglass.h"
#include "timeband/common/master_tables.h"
#include "timeband/common/pc_name.h"
#include "timeband/common/period.h"
#include "timeband/common/request_checks.h"
#include "timeband/common/sqlca.h"
#include "timeband/common/statement_rule.h"
#include "timeband/common/store_list.h"
#include "timeband/report_store/detail_tables.h"
#include "timeband/report_store/result_tables.h"
#include "timeband/report_stores/stores_statements.h"

namespace tb {

namespace {

std::string unexpected_error_text(const char* what) {
  return std::string("予期しないエラーが発生しました。") + (what ? what : "");
}

// The store-list condition of the fill steps.
std::string journal_stores(const uo_timezome_prt2::Stores& stores) {
  return store_list_condition(stores, "dRegUriage.iTenpoCd", "AND ");
}

// One detail statement over the listed stores, by the statement rule.
std::int16_t fill_detail(rt::Host& host, const DetailKind& kind, const uo_timezome_prt2& o,
                         const uo_timezome_prt2::Stores& stores, const std::string& table, std::int16_t datetype,
                         const uo_timezome_prt2::Date& sdate, const uo_timezome_prt2::Date& edate,
                         std::string& errmsg) {
  const Hourglass oldpointer(host.ui);
  rt::Transaction& sqlca = sqlca_of(host);
  const std::string ls_tenpojyoken = journal_stores(stores);
  const std::string ls_sqldatejyoken = date_condition(sqlca.dialect(), datetype, sdate, edate, o.is_timeseisan_tbl);
  const std::string ls_sqlstr =
      detail_statement(sqlca.dialect(), kind, table, o.is_time_tbl, ls_tenpojyoken, ls_sqldatejyoken);
  return run_statement(sqlca, ls_sqlstr, kind.step_text, errmsg) ? 0 : -1;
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

uo_timezome_prt2::~uo_timezome_prt2() { uf_timetbl_drop(); }

std::int16_t uo_timezome_prt2::uf_temp_init() {
  is_pcname = pc_name_part(host_.computer_name ? host_.computer_name() : std::string());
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
  create_master_tables(host_, [this](MasterTable table, std::int16_t flg) -> std::int16_t {
    switch (table) {
      case MasterTable::mTime: return uf_tbl_create_mtime(flg);
      case MasterTable::mPrtBumonH: return uf_tbl_create_mprtbumonh(flg);
      case MasterTable::mPrtBumonM: return uf_tbl_create_mprtbumonm(flg);
      case MasterTable::mTimeSeisan: return uf_tbl_create_mtimeseisan(flg);
    }
    return -1;
  });
  return 0;
}

std::int16_t uo_timezome_prt2::uf_timetbl_drop() {
  try {
    rt::Transaction& t = sqlca_of(host_);
    // The second drop is tried also after the first failed; it alone decides the result.
    drop_table_tested(t, is_time_tbl);
    return drop_table_tested(t, is_timeseisan_tbl) ? 0 : -1;
  } catch (...) {
    rollback_quietly(host_);
    return -1;
  }
}

std::int16_t uo_timezome_prt2::uf_timedata_main(str_tm_parm2 prm_str_tm_parm, const std::string& prm_tblnm_base,
                                                const std::string& prm_tblnm_uri, const std::string& prm_tblnm_hen,
                                                const std::string& prm_tblnm_nbk, std::string& prm_errmsg) {
  // No exception leaves the entry: the step that threw is rolled back and fails with a text.
  const auto guarded = [&](const std::function<std::int16_t()>& step) -> std::int16_t {
    try {
      return step();
    } catch (const std::exception& e) {
      rollback_quietly(host_);
      prm_errmsg = unexpected_error_text(e.what());
    } catch (...) {
      rollback_quietly(host_);
      prm_errmsg = unexpected_error_text(nullptr);
    }
    return -1;
  };

  str_tm_parm2& p = prm_str_tm_parm;
  Stores stores;
  const std::int16_t checked = guarded([&]() -> std::int16_t {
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
    return 0;
  });
  if (checked != 0) return -1;

  std::string ls_time_tbl;
  std::string ls_timeseisan_tbl;
  if (guarded([&] { return uf_timetbl_create(stores, ls_time_tbl, prm_errmsg); }) != 0) return -1;
  if (guarded([&] { return uf_timeseisantbl_create(stores, ls_timeseisan_tbl, prm_errmsg); }) != 0) return -1;

  const std::array<std::function<std::int16_t()>, 6> later_steps = {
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
  for (const auto& step : later_steps) {
    if (guarded(step) != 0) {
      uf_timetbl_drop();
      return -1;
    }
  }
  return 0;
}

std::int16_t uo_timezome_prt2::uf_timetbl_create(const Stores& prm_itenpocd, std::string& prm_time_tbl,
                                                 std::string& prm_serrmsg) {
  const std::string ls_tenpojyoken = store_list_condition(prm_itenpocd, "mReg.iTenpoCd", "");
  is_time_tbl = "mTime_" + is_pcname;
  prm_time_tbl = is_time_tbl;

  rt::Transaction& t = sqlca_of(host_);
  return build_band_table(t, time_band_build(t.dialect(), is_time_tbl, ls_tenpojyoken), prm_serrmsg);
}

std::int16_t uo_timezome_prt2::uf_timedata_ins_base(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                                    std::int16_t prm_datetype, const Date& prm_sdate,
                                                    const Date& prm_edate, std::string& prm_serrmsg) {
  const Hourglass oldpointer(host_.ui);
  rt::Transaction& sqlca = sqlca_of(host_);
  const std::string ls_tenpojyoken = journal_stores(prm_itenpocd);
  const std::string ls_sqldatejyoken =
      date_condition(sqlca.dialect(), prm_datetype, prm_sdate, prm_edate, is_timeseisan_tbl);
  for (int li_cnt = 1; li_cnt <= 2; ++li_cnt) {
    const std::string ls_sqlstr = stores_base_statement(sqlca.dialect(), prm_tblnm, is_time_tbl, li_cnt,
                                                        ls_tenpojyoken, ls_sqldatejyoken, ii_ini_glu != 0);
    if (!run_statement(sqlca, ls_sqlstr, kStoresBaseStepText, prm_serrmsg)) return -1;
  }
  return 0;
}

std::int16_t uo_timezome_prt2::uf_timedata_ins_base_siharai(const Stores& prm_itenpocd, const std::string& prm_tblnm,
                                                            std::int16_t prm_datetype, const Date& prm_sdate,
                                                            const Date& prm_edate, std::string& prm_serrmsg) {
  const Hourglass oldpointer(host_.ui);
  rt::Transaction& sqlca = sqlca_of(host_);
  const std::string ls_tenpojyoken = journal_stores(prm_itenpocd);
  const std::string ls_sqldatejyoken =
      date_condition(sqlca.dialect(), prm_datetype, prm_sdate, prm_edate, is_timeseisan_tbl);
  for (int kind = 1; kind <= 4; ++kind) {
    for (int li_cnt = 1; li_cnt <= 2; ++li_cnt) {
      const std::string ls_sqlstr = stores_payment_statement(sqlca.dialect(), prm_tblnm, is_time_tbl, kind, li_cnt,
                                                             ls_tenpojyoken, ls_sqldatejyoken);
      if (!run_statement(sqlca, ls_sqlstr, kStoresBaseStepText, prm_serrmsg)) return -1;
    }
  }
  return 0;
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
