#include "timeband/report_store/u_create_nebiki_tbl.h"

#include <vector>

#include "runtime/strings.h"
#include "timeband/common/date_condition.h"
#include "timeband/common/sqlca.h"
#include "timeband/common/statement_rule.h"
#include "timeband/report_store/discount_statements.h"

namespace tb {

namespace {

std::optional<std::string> text_of(const rt::Value& v) { return rt::as_text(v); }
std::optional<std::int16_t> small_of(const rt::Value& v) {
  if (auto n = rt::as_int(v)) return rt::to_integer(*n);
  return std::nullopt;
}
std::optional<std::int32_t> long_of(const rt::Value& v) {
  if (auto n = rt::as_int(v)) return static_cast<std::int32_t>(*n);
  return std::nullopt;
}

// A fetched discount line, in the order of the cursor's select list.
discount::WorkRow work_row(const std::vector<rt::Value>& v) {
  discount::WorkRow r;
  r.sUriageDate = text_of(v[0]);
  r.sUriageTime = text_of(v[1]);
  r.iTenpoCd = small_of(v[2]);
  r.iRegNo = small_of(v[3]);
  r.ireceiptNo = small_of(v[4]);
  r.iMeisaiNo = small_of(v[5]);
  r.iBumonCd = small_of(v[6]);
  r.iDataKbn = small_of(v[7]);
  r.iDataKbn2 = small_of(v[8]);
  r.sCode = text_of(v[9]);
  r.iKingaku = long_of(v[10]);
  r.sSystemCd = text_of(v[11]);
  r.iSeisansyaCd = small_of(v[12]);
  r.sSyouhinCd = text_of(v[13]);
  r.iTeiseiKbn = small_of(v[14]);
  r.sSeisanDate = text_of(v[15]);
  r.sSeisanTime = text_of(v[16]);
  r.iSuryo = small_of(v[17]);
  return r;
}

// Whether an object of that name exists; nullopt when the check itself failed.
std::optional<bool> name_taken(rt::Transaction& t, const std::string& name) {
  std::vector<rt::Value> into(1);
  t.select_into(discount::name_check(t.dialect()), {rt::Value{name}}, into);
  if (t.SQLCode != 0 && t.SQLCode != 100) return std::nullopt;
  const auto count = rt::as_int(into[0]);
  return count && *count != 0;
}

}  // namespace

u_create_nebiki_tbl::u_create_nebiki_tbl(rt::Host& host) : host_(host) {}

std::string u_create_nebiki_tbl::uf_wktbl_create() {
  rt::Transaction& sqlca = sqlca_of(host_);
  is_tblname.clear();
  for (std::int64_t n = 1;; ++n) {
    const std::string candidate = "WK_NEBIKI_" + std::to_string(n);
    const std::optional<bool> taken = name_taken(sqlca, candidate);
    if (!taken) {
      // A failed check does not make the number free.
      const std::string text = rt::left(candidate + "Workﾃｰﾌﾞﾙﾁｪｯｸｴﾗｰが発生しました。" + sqlca.SQLErrText, 254);
      sqlca.rollback();
      host_.ui.MessageBox("", text, rt::icon::Exclamation);
      return "";
    }
    if (*taken) continue;

    // The CREATE claims the number: nothing is dropped before it.
    is_tblname = candidate;
    std::string text;
    if (execute_and_commit(sqlca, discount::create_table(sqlca.dialect(), is_tblname),
                           [&](const rt::Transaction& failed) {
                             text = rt::left(is_tblname + "WorkﾃｰﾌﾞﾙCreateｴﾗｰが発生しました。" + failed.SQLErrText, 254);
                           }))
      return is_tblname;
    // Another run may have taken the name since the check: try the next one.
    // The name is that run's, not ours.
    if (const std::optional<bool> now = name_taken(sqlca, candidate); now && *now) {
      is_tblname.clear();
      continue;
    }
    host_.ui.MessageBox("", text, rt::icon::Exclamation);
    return "";
  }
}

std::int32_t u_create_nebiki_tbl::uf_wktbl_tanka_get(rt::Transaction& prm_trans, const std::string& prm_uriagedate,
                                                     const std::string& prm_uriagetime, std::int16_t prm_tenpocd,
                                                     std::int16_t prm_regno, std::int16_t prm_receiptno,
                                                     std::int16_t prm_meisaino,
                                                     const std::optional<std::string>& prm_code) {
  const std::vector<rt::Value> params = {
      rt::Value{prm_uriagedate},
      rt::Value{prm_uriagetime},
      rt::Value{std::int64_t{prm_tenpocd}},
      rt::Value{std::int64_t{prm_regno}},
      rt::Value{std::int64_t{prm_receiptno}},
      rt::Value{std::int64_t{prm_meisaino}},
      prm_code ? rt::Value{*prm_code} : rt::Value{},
  };
  std::vector<rt::Value> into(1);
  prm_trans.select_into(discount::tanka_select(prm_trans.dialect()), params, into);
  if (prm_trans.SQLCode == 0) {
    // An item line without a unit price gives none to its discount either.
    const auto tanka = rt::as_int(into[0]);
    return tanka ? static_cast<std::int32_t>(*tanka) : 0;
  }
  if (prm_trans.SQLCode == 100) return 0;
  host_.ui.MessageBox("", "値引レコード作製時にエラーが発生しました。\n" + prm_trans.SQLErrText);
  return -1;
}

std::int16_t u_create_nebiki_tbl::uf_wktbl_del() {
  drop_if_there(sqlca_of(host_), is_tblname);
  return 0;
}

std::int16_t u_create_nebiki_tbl::uf_wktbl_ins(const std::optional<std::string>& prm_fdate,
                                               const std::optional<std::string>& prm_tdate, std::int16_t prm_itenpocd,
                                               std::optional<std::int16_t> prm_datetype,
                                               const std::string& prm_seisan_tbl, std::string /*prm_serrmsg*/) {
  rt::Transaction& sqlca = sqlca_of(host_);
  std::int16_t li_stat = 0;
  il_errcode = 0;
  is_errtext.clear();
  auto failed = [&](const rt::Transaction& t) {
    li_stat = -1;
    il_errcode = t.SQLDBCode;
    is_errtext = t.SQLErrText;
  };

  std::unique_ptr<rt::Transaction> ltrans = host_.new_transaction ? host_.new_transaction() : nullptr;
  if (!ltrans) {
    li_stat = -1;
    il_errcode = -1;
    is_errtext = "トランザクションを作成できませんでした。";
    return li_stat;
  }
  // A copy without its second connection cannot write a line: it fails here
  // (the connection function has shown its message).
  if (rt::f_openconndb(host_, *ltrans, host_.g_dbini, "database", "") != 0 || !ltrans->connected()) {
    failed(*ltrans);
    return li_stat;
  }

  const std::string ls_sqldatejyoken =
      date_condition(sqlca.dialect(), prm_datetype, prm_fdate, prm_tdate, prm_seisan_tbl);
  const std::string ls_sqlstr = discount::cursor_select(prm_itenpocd, ls_sqldatejyoken);

  std::unique_ptr<rt::Cursor> tanka_cursor = sqlca.open_cursor(ls_sqlstr);
  if (!tanka_cursor || sqlca.SQLCode != 0) {
    failed(sqlca);
    host_.ui.MessageBox("", "ワークテーブルの作成（カーソルオープン）に失敗しました。\n" + sqlca.SQLErrText);
    ltrans->disconnect();
    return li_stat;
  }

  const std::string ls_insert = discount::insert_row(is_tblname);
  std::vector<rt::Value> fetched(18);
  for (;;) {
    tanka_cursor->fetch(fetched);
    if (sqlca.SQLCode == 100) break;
    if (sqlca.SQLCode != 0) {
      // A failed FETCH is not the end of the lines.
      failed(sqlca);
      break;
    }
    discount::WorkRow row = work_row(fetched);
    if (row.iDataKbn == 1) {
      row.iTanka = uf_wktbl_tanka_get(*ltrans, row.sUriageDate.value_or(""), row.sUriageTime.value_or(""),
                                      row.iTenpoCd.value_or(0), row.iRegNo.value_or(0), row.ireceiptNo.value_or(0),
                                      row.iMeisaiNo.value_or(0), row.sCode);
      if (ltrans->SQLCode != 0 && ltrans->SQLCode != 100) {
        // A failed look-up is not a price of -1.
        failed(*ltrans);
        break;
      }
    } else {
      row.iTanka = 0;
    }
    if (!row.iSeisansyaCd) row.iSeisansyaCd = 0;
    if (!row.sSyouhinCd) row.sSyouhinCd = "";
    if (!row.sSystemCd) row.sSystemCd = "";

    // The values are bound: whatever the journal holds is copied as it is.
    ltrans->execute_using(ls_insert, discount::row_values(row));
    if (ltrans->SQLCode != 0) {
      failed(*ltrans);
      host_.ui.MessageBox("", "ワークテーブルのInsertに失敗しました。\n" + ltrans->SQLErrText);
      break;
    }
  }
  tanka_cursor->close();

  // The rows are committed on the way out; a lost COMMIT loses the copy. An
  // earlier failure stays the one reported.
  if (!commit_or_roll_back(*ltrans, [&](const rt::Transaction& t) {
        if (li_stat == 0) failed(t);
      }))
    li_stat = -1;
  ltrans->disconnect();
  return li_stat;
}

}  // namespace tb
