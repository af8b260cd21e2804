// Discount details with unit prices: the last step of a one-store run.
#include "runtime/strings.h"
#include "timeband/common/detail_tables.h"
#include "timeband/common/hourglass.h"
#include "timeband/common/sqlca.h"
#include "timeband/common/statement_rule.h"
#include "timeband/report_store/discount_statements.h"
#include "timeband/report_store/u_create_nebiki_tbl.h"
#include "timeband/report_store/uo_timezome_prt.h"

namespace tb {

std::int16_t uo_timezome_prt::uf_timedata_ins_nebiki2(std::int16_t prm_itenpocd, const std::string& prm_tblnm,
                                                      std::int16_t prm_datetype,
                                                      const Date& prm_sdate, const Date& prm_edate,
                                                      std::string& prm_serrmsg) {
  const Hourglass oldpointer(host_.ui);
  u_create_nebiki_tbl luo_create_nebiki_tbl(host_);

  const std::string ls_nebikitbl = luo_create_nebiki_tbl.uf_wktbl_create();
  if (ls_nebikitbl.empty()) return -1;  // the work-table object has shown why

  if (luo_create_nebiki_tbl.uf_wktbl_ins(prm_sdate, prm_edate, prm_itenpocd, prm_datetype, is_timeseisan_tbl,
                                         prm_serrmsg) != 0) {
    // Details over a partial copy would pass for the whole: the step fails and
    // the work table stays for inspection.
    prm_serrmsg = "ワークテーブルの作成(" + ls_nebikitbl + ")に失敗しました。SQL=[" +
                  rt::String(std::int64_t{luo_create_nebiki_tbl.il_errcode}) + "]" + luo_create_nebiki_tbl.is_errtext;
    return -1;
  }

  rt::Transaction& sqlca = sqlca_of(host_);
  const std::string ls_sqlstr =
      discount::details_insert(sqlca.dialect(), prm_tblnm, ls_nebikitbl, is_time_tbl, prm_itenpocd);
  if (!run_statement(sqlca, ls_sqlstr, kDiscountsDetail.step_text, prm_serrmsg))
    return -1;  // the work table stays
  luo_create_nebiki_tbl.uf_wktbl_del();
  return 0;
}

}  // namespace tb
