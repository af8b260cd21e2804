#pragma once
// What the one-store and the store-list report objects have in common: the
// set-up of their create event, the computer-name part, their per-computer band
// tables, the master-table creators, the checks before a run and the way a
// fill step runs. Each object adds its entry and the steps that are its own.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/host.h"
#include "timeband/common/detail_tables.h"
#include "timeband/common/run_lock.h"

namespace tb {

inline constexpr std::string_view kBaseTotalsStepText = "時間帯別集計データの作成(dTimeZoneBase)に失敗しました。";

// The names of the per-computer band tables: a one-store run's carry its store
// code, a store-list run's only the computer's part.
struct BandTableNames {
  std::string time, settlement;
};
BandTableNames band_table_names(const std::string& pcname, std::int16_t store);
BandTableNames band_table_names(const std::string& pcname);

class ReportObject {
 public:
  using Stores = std::vector<std::int16_t>;
  using Date = std::optional<std::string>;

  ReportObject(const ReportObject&) = delete;
  ReportObject& operator=(const ReportObject&) = delete;

  std::int16_t uf_temp_init();
  // Kept for their outside callers; they do nothing and return 0.
  [[nodiscard]] std::int16_t uf_timetbl_insert(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                               const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                               std::string& prm_errmsg);
  [[nodiscard]] std::int16_t uf_timedata_delete(std::int16_t prm_itenpocd, std::int16_t prm_irejino,
                                                const std::string& prm_ssysdate, std::int32_t prm_ltoshino,
                                                std::string& prm_serrmsg);
  [[nodiscard]] std::int16_t uf_timetbl_delete(const std::string& prm_tblnm_base, const std::string& prm_tblnm_uri,
                                               const std::string& prm_tblnm_hen, const std::string& prm_tblnm_nbk,
                                               std::string& prm_serrmsg);
  std::int16_t uf_tbl_create();
  [[nodiscard]] std::int16_t uf_tbl_create_mtime(std::int16_t flg);
  [[nodiscard]] std::int16_t uf_tbl_create_mprtbumonh(std::int16_t flg);
  [[nodiscard]] std::int16_t uf_tbl_create_mprtbumonm(std::int16_t flg);
  [[nodiscard]] std::int16_t uf_tbl_create_mtimeseisan(std::int16_t flg);

  // Instance variables.
  std::string is_pcname;
  std::string is_time_tbl;
  std::string is_timeseisan_tbl;

 protected:
  // The constructor runs uf_temp_init, then uf_tbl_create. The object is created
  // in every case; failures of the set-up are shown or ignored.
  explicit ReportObject(rt::Host& host);
  ~ReportObject() = default;

  // The checks of an entry before any statement runs, guarded like a step: the
  // period dates made yymmdd, the result-table names and the store codes (kept
  // in `stores`); then the run lock of the time-band table that `band_table`
  // names for those stores, held in `lock` until the run ends.
  [[nodiscard]] std::int16_t begin_run(Date& start_date, Date& end_date, const std::array<std::string, 4>& names,
                                       std::span<const std::int32_t> codes, Stores& stores,
                                       const std::function<std::string(const Stores&)>& band_table,
                                       std::optional<RunLock>& lock, std::string& errmsg);

  // The band tables over the registers `scope` selects. The name goes to the
  // instance variable and to `prm_time_tbl` before anything runs.
  [[nodiscard]] std::int16_t build_time_bands(const std::string& name, const std::string& scope,
                                              std::string& prm_time_tbl, std::string& errmsg);
  [[nodiscard]] std::int16_t build_settlement_bands(const std::string& name, const std::string& scope,
                                                    std::string& prm_time_tbl, std::string& errmsg);

  // Drops both band tables, each committed or rolled back on its own; 0 or -1.
  // The one-store object stops at a failed drop; the store-list object tries the
  // second all the same, and then that one alone decides.
  enum class DropRule { StopAtFailure, SecondDecides };
  std::int16_t drop_band_tables(DropRule rule);

  // A fill step: the hourglass while it runs, the run's date condition built
  // once, then `statements` over it in order, each by the statement rule; the
  // first failure ends the step with -1.
  using StatementsOf = std::function<std::vector<std::string>(const rt::Dialect&, const std::string& date_cond)>;
  [[nodiscard]] std::int16_t fill_step(std::int16_t datetype, const Date& sdate, const Date& edate,
                                       std::string_view step_text, const StatementsOf& statements,
                                       std::string& errmsg);
  // The detail step of `kind` for the stores that `store_cond` selects.
  [[nodiscard]] std::int16_t fill_detail(const DetailKind& kind, const std::string& store_cond,
                                         const std::string& table, std::int16_t datetype, const Date& sdate,
                                         const Date& edate, std::string& errmsg);

  rt::Host& host_;
};

}  // namespace tb
