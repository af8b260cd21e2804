/*
 * Runs the time-band totals of one register batch. uf_timedata_main checks the codes, takes the
 * band and stored-totals locks, then runs six steps in order: build the band table, delete the
 * batch's stored rows, and insert the base, sales, return and discount totals. uf_timetbl_create
 * sets is_time_tbl, which every later step reads. batch_of reads the batch's sales dates once per
 * entry run and caches them in run_batch_ while in_run_ is set. Each step also works on its own,
 * and uf_timetbl_delete then takes the locks itself.
 */
#include "timeband/register_totals/uo_timezome.h"

#include <array>
#include <functional>
#include <optional>

#include "timeband/common/band_tables.h"
#include "timeband/common/entry_guard.h"
#include "timeband/common/pc_name.h"
#include "timeband/common/request_checks.h"
#include "timeband/common/run_lock.h"
#include "timeband/common/sqlca.h"
#include "timeband/common/statement_rule.h"
#include "timeband/register_totals/register_statements.h"

namespace tb {

namespace {

// Paired by index with kDeleteTables, so both arrays must keep the same length and order.
constexpr std::string_view kDeleteStepTexts[] = {
    "時間帯別集計データの削除(dTimeZoneBase)に失敗しました。",
    "時間帯別売上データの削除(dTimeZoneUri)に失敗しました。",
    "時間帯別返品データの削除(dTimeZoneHen)に失敗しました。",
    "時間帯別値引データの削除(dTimeZoneNbk)に失敗しました。",
};
constexpr std::string_view kDeleteTables[] = {kStoredBase, kStoredUri, kStoredHen, kStoredNbk};

// Example: computer-name part "PC1", store 3 and register 12 give "mTime_PC1_3_12".
std::string time_tbl_of(const std::string& pcname, std::int16_t store, std::int16_t reg) {
  return "mTime_" + pcname + "_" + std::to_string(store) + "_" + std::to_string(reg);
}

// Batches of one register delete and insert the same stored rows from whatever
// computer they run on, each statement committed by itself: they take turns.
// No band table's lock can take this name.
LockTarget stored_totals_lock(std::int16_t store, std::int16_t reg) {
  const std::string s = std::to_string(store);
  const std::string r = std::to_string(reg);
  return {"dtimezone_" + s + "_" + r, "時間帯別集計データの確保(店舗" + s + " レジ" + r + ")に失敗しました。"};
}

// The locks of a run on the stored totals of `store` and `reg` that reads band
// table `band_tbl` (none when empty), always in this order, so that two runs
// never wait for each other; let go in the reverse order.
struct StoredTotalsLocks {
  // Members are destroyed in reverse declaration order, so stored is released before band.
  std::optional<RunLock> band, stored;

  // A failed band lock returns -1 without trying the stored lock. An empty band_tbl, as when no
  // band table was built yet, skips the band lock.
  std::int16_t take(rt::Host& host, const std::string& band_tbl, std::int16_t store, std::int16_t reg,
                    std::string& errmsg) {
    if (!band_tbl.empty() && take_run_lock(host, band, band_tbl, errmsg) != 0) return -1;
    return take_run_lock(host, stored, stored_totals_lock(store, reg), errmsg);
  }
};

constexpr std::string_view kBaseStepText = "時間帯別集計データの作成(dTimeZoneBase)に失敗しました。";

std::int16_t fill_detail(rt::Host& host, const RegisterDetailKind& kind, const std::string& band_tbl, const Batch& b,
                         std::string& errmsg) {
  rt::Transaction& sqlca = sqlca_of(host);
  return run_statement(sqlca, register_detail_statement(sqlca.dialect(), kind, band_tbl, b), kind.step_text, errmsg)
             ? 0
             : -1;
}

}  // namespace

// An exception from uf_temp_init is swallowed and leaves is_pcname empty, so band table names then
// read "mTime__<store>_<reg>".
uo_timezome::uo_timezome(rt::Host& host) : host_(host) {
  try {
    uf_temp_init();
  } catch (...) {
  }
}

std::int16_t uo_timezome::uf_temp_init() {
  is_pcname = pc_name_part(host_);
  return 1;
}

// Reuses the run's batch only when all four keys match. Outside a run of the entry, nothing is
// cached, so every call reads the sales dates again.
Batch uo_timezome::batch_of(std::int16_t store, std::int16_t reg, const std::string& sysdate, std::int32_t toshino) {
  if (run_batch_ && run_batch_->store == store && run_batch_->reg == reg && run_batch_->sysdate == sysdate &&
      run_batch_->toshino == toshino)
    return *run_batch_;
  Batch b{store, reg, sysdate, toshino, std::nullopt};
  b.sales_dates = batch_sales_dates(sqlca_of(host_), b);
  if (in_run_) run_batch_ = b;
  return b;
}

std::int16_t uo_timezome::uf_timetbl_delete(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                            const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                            std::string& prm_serrmsg) {
  // Called by outside callers directly, so guarded and locked like the entry.
  StoredTotalsLocks locks;
  // locks outlives the lambda, so both locks are still held when the delete runs and are released
  // only as this function returns.
  return guarded_step(host_, prm_serrmsg, [&]() -> std::int16_t {
    if (locks.take(host_, is_time_tbl, prm_itenpocd, prm_irejino, prm_serrmsg) != 0) return -1;
    return uf_timedata_delete(prm_itenpocd, prm_irejino, prm_ssysdate, prm_ltoshino, prm_serrmsg);
  });
}

std::int16_t uo_timezome::uf_timetbl_insert(std::int16_t, std::int16_t, const std::string&, std::int32_t,
                                            std::string&) {
  return 0;
}

// Tables are emptied in kDeleteTables order, and the first failure returns -1. Tables already
// emptied stay emptied, and later ones keep their rows.
std::int16_t uo_timezome::uf_timedata_delete(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                             const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                             std::string& prm_serrmsg) {
  rt::Transaction& sqlca = sqlca_of(host_);
  const Batch b = batch_of(prm_itenpocd, prm_irejino, prm_ssysdate, prm_ltoshino);
  for (std::size_t i = 0; i < std::size(kDeleteTables); ++i) {
    const std::string ls_sqlstr = stored_delete_statement(sqlca.dialect(), kDeleteTables[i], is_time_tbl, b);
    if (!run_statement(sqlca, ls_sqlstr, kDeleteStepTexts[i], prm_serrmsg)) return -1;
  }
  return 0;
}

std::int16_t uo_timezome::uf_timedata_ins_base(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                               const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                               std::string& prm_serrmsg) {
  rt::Transaction& sqlca = sqlca_of(host_);
  const std::string ls_sqlstr =
      register_base_statement(sqlca.dialect(), is_time_tbl, batch_of(prm_itenpocd, prm_irejino, prm_ssysdate, prm_ltoshino));
  return run_statement(sqlca, ls_sqlstr, kBaseStepText, prm_serrmsg) ? 0 : -1;
}

// Sets is_time_tbl as well as prm_time_tbl. The delete and insert steps read is_time_tbl, so this
// must run before them. The fill scope takes the mReg rows of this store and register with iDelFlg
// 0.
std::int16_t uo_timezome::uf_timetbl_create(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                            std::string& prm_time_tbl, std::string& prm_serrmsg) {
  const std::string store = std::to_string(prm_itenpocd);
  const std::string reg = std::to_string(prm_irejino);
  is_time_tbl = time_tbl_of(is_pcname, prm_itenpocd, prm_irejino);
  prm_time_tbl = is_time_tbl;

  rt::Transaction& t = sqlca_of(host_);
  const std::string scope = "mReg.iDelFlg = 0 AND mReg.iTenpoCd = " + store + " AND mReg.iRegNo = " + reg;
  const BandTableBuild build{is_time_tbl,
                             time_band_table_create(t.dialect(), is_time_tbl),
                             "ワークテーブルの作成(CREATE)に失敗しました。",
                             "",
                             "",
                             time_band_fill(is_time_tbl, scope),
                             "ワークテーブルの作成(INSERT)に失敗しました。"};
  return build_band_table(t, build, prm_serrmsg);
}

// Returns -1 before any step when a code is rejected or a lock fails. locks is declared before
// run_end, so the cache is cleared before the locks are released, after the steps.
std::int16_t uo_timezome::uf_timedata_main(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                           const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                           std::string& prm_errmsg) {
  StoredTotalsLocks locks;
  const std::int16_t checked = guarded_step(host_, prm_errmsg, [&]() -> std::int16_t {
    // The codes become part of the band table's name.
    auto err = store_code_error(prm_itenpocd);
    if (!err) err = register_code_error(prm_irejino);
    if (err) {
      prm_errmsg = *err;
      return -1;
    }
    // The band lock is named from the table that uf_timetbl_create will build, because is_time_tbl
    // is not set yet.
    return locks.take(host_, time_tbl_of(is_pcname, prm_itenpocd, prm_irejino), prm_itenpocd, prm_irejino, prm_errmsg);
  });
  if (checked != 0) return -1;
  std::string ls_timetbl;
  // Order matters: create sets is_time_tbl for the others, and delete precedes the inserts so that
  // the rebuilt rows replace the batch's old ones.
  const std::array<Step, 6> steps = {
      [&] { return uf_timetbl_create(prm_itenpocd, prm_irejino, ls_timetbl, prm_errmsg); },
      [&] { return uf_timedata_delete(prm_itenpocd, prm_irejino, prm_ssysdate, prm_ltoshino, prm_errmsg); },
      [&] { return uf_timedata_ins_base(prm_itenpocd, prm_irejino, prm_ssysdate, prm_ltoshino, prm_errmsg); },
      [&] { return uf_timedata_ins_uri(prm_itenpocd, prm_irejino, prm_ssysdate, prm_ltoshino, prm_errmsg); },
      [&] { return uf_timedata_ins_hen(prm_itenpocd, prm_irejino, prm_ssysdate, prm_ltoshino, prm_errmsg); },
      [&] { return uf_timedata_ins_nebiki(prm_itenpocd, prm_irejino, prm_ssysdate, prm_ltoshino, prm_errmsg); }};
  // The batch's sales dates are read once for all steps of this run.
  in_run_ = true;
  // Clears the cache on every exit, including an exception, so a later step called alone reads the
  // sales dates again.
  struct RunEnd {
    uo_timezome& o;
    ~RunEnd() {
      o.in_run_ = false;
      o.run_batch_.reset();
    }
  } run_end{*this};
  // No step of this run drops anything on failure.
  return run_steps(host_, prm_errmsg, steps, {}, [] {});
}

std::int16_t uo_timezome::uf_timedata_ins_hen(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                              const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                              std::string& prm_errmsg) {
  // Inside a run this reuses the cached batch. Called alone, it reads the sales dates first.
  return fill_detail(host_, kRegisterReturns, is_time_tbl, batch_of(prm_itenpocd, prm_irejino, prm_ssysdate, prm_ltoshino),
                     prm_errmsg);
}

std::int16_t uo_timezome::uf_timedata_ins_nebiki(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                                 const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                                 std::string& prm_errmsg) {
  return fill_detail(host_, kRegisterDiscounts, is_time_tbl,
                     batch_of(prm_itenpocd, prm_irejino, prm_ssysdate, prm_ltoshino), prm_errmsg);
}

std::int16_t uo_timezome::uf_timedata_ins_uri(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                              const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                              std::string& prm_errmsg) {
  return fill_detail(host_, kRegisterSales, is_time_tbl, batch_of(prm_itenpocd, prm_irejino, prm_ssysdate, prm_ltoshino),
                     prm_errmsg);
}

}  // namespace tb
