// The report objects on journals of real size, each next to one pass over the
// same lines (a single GROUP BY in the same process), CPU time. The 5M-line
// journal is built only when the program is given --journal_5m.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench/scaled_journal.h"
#include "timeband/common/band_tables.h"
#include "timeband/common/date_condition.h"
#include "timeband/common/one_pass.h"
#include "timeband/register_totals/uo_timezome.h"
#include "timeband/report_store/uo_timezome_prt.h"
#include "timeband/report_stores/uo_timezome_prt2.h"

namespace bench {

namespace {

constexpr int kStores = 10;
constexpr int kDays = 35;  // five sample weeks: 240226 to 240331
constexpr const char* kFrom = "240301";
constexpr const char* kTo = "240331";
constexpr const char* kBandTbl = "bench_time";
constexpr const char* kSeisanTbl = "bench_seisan";

// Lines of one register on one day of the sample week, on average.
double lines_per_register_day() {
  ScaledDb probe;
  return static_cast<double>(probe.fill(1, 2, 7)) / 14.0;
}

// The journal of about `lines` lines over ten stores, built once per size.
ScaledDb& journal(std::int64_t lines) {
  static std::map<std::int64_t, std::unique_ptr<ScaledDb>> built;
  auto& db = built[lines];
  if (!db) {
    static const double per_register_day = lines_per_register_day();
    const int registers =
        std::max(1, static_cast<int>(static_cast<double>(lines) / (kStores * kDays * per_register_day) + 0.5));
    db = std::make_unique<ScaledDb>();
    db->fill(kStores, registers, kDays);
    std::string err;
    rt::Transaction& t = db->sqlca();
    if (tb::build_band_table(t, tb::time_band_build(t.dialect(), kBandTbl, ""), err) != 0 ||
        tb::build_band_table(t, tb::settlement_band_build(t.dialect(), kSeisanTbl, ""), err) != 0)
      throw std::runtime_error(err);
  }
  return *db;
}

std::string case_sum(const std::string& what, const std::string& when) {
  return ", SUM(CASE WHEN " + when + " THEN " + what + " END)";
}

// The selected lines: the store's lines in the bands of their registers, under the date basis.
std::string selected_lines(const rt::Dialect& d, const std::string& stores, std::int16_t datekbn) {
  // The journal read as the report objects read it.
  return " FROM " + tb::journal_first(d, ", ") + kBandTbl + " B WHERE dRegUriage.iTenpoCd IN (" + stores +
         ") AND dRegUriage.iTenpoCd = B.iTenpoCd AND dRegUriage.iRegNo = B.iRegNo"
         " AND dRegUriage.sUriageTime >= B.sStartTime AND dRegUriage.sUriageTime < B.sEndTime" +
         tb::date_condition(d, datekbn, kFrom, kTo, kSeisanTbl) + tb::journal_registers_of(d, kBandTbl);
}

// The base totals of the selected lines in one GROUP BY.
std::string one_pass(const std::string& lines) {
  std::string s = "SELECT dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.sUriageDate, B.iSeqNo, B.iTimeNo, "
                  "dRegUriage.sSeisanDate, dRegUriage.sSeisanTime";
  for (const char* t : {"1", "2"}) {
    const std::string teisei = "iTeiseiKbn = " + std::string(t);
    s += case_sum("iSuryo", "iToriKbn = 12 AND " + teisei);
    s += ", COUNT(DISTINCT CASE WHEN " + teisei + " THEN ireceiptNo END)";
    for (const char* kind : {"4 AND iDataKbn = 2", "4 AND iDataKbn = 1", "5 AND iDataKbn = 2", "5 AND iDataKbn = 1",
                             "5 AND iDataKbn = 3"})
      s += case_sum("iKingaku", "iToriKbn = " + std::string(kind) + " AND " + teisei);
    s += case_sum("iSuryo", "iToriKbn IN (1, 2) AND " + teisei);
    s += case_sum("iKingaku", "iToriKbn IN (1, 2, 3) AND " + teisei);
  }
  return s + lines + " GROUP BY 1, 2, 3, 4, 5, 6, 7";
}

// Runs `object` each iteration, then the one pass with the timer paused; counters
// give both CPU times per run, their ratio, the selected lines and the peak memory.
template <class Run>
void measure(benchmark::State& state, ScaledDb& db, const std::string& stores, std::int16_t datekbn, Run object) {
  const std::string lines = selected_lines(db.sqlca().dialect(), stores, datekbn);
  const std::string pass = one_pass(lines);
  double object_cpu = 0, pass_cpu = 0;
  std::int64_t runs = 0;
  for (auto _ : state) {
    const double t0 = cpu_seconds();
    std::string errmsg;
    if (object(errmsg) != 0) {
      state.SkipWithError(errmsg.c_str());
      return;
    }
    const double t1 = cpu_seconds();
    state.PauseTiming();
    const double t2 = cpu_seconds();
    if (db.fetch_all(pass) < 0) {
      state.SkipWithError(db.sqlca().SQLErrText.c_str());
      return;
    }
    pass_cpu += cpu_seconds() - t2;
    object_cpu += t1 - t0;
    ++runs;
    state.ResumeTiming();
  }
  std::vector<rt::Value> into;
  db.sqlca().select_into("SELECT COUNT(*)" + lines, {}, into);
  state.counters["selected_lines"] = into.empty() ? -1.0 : static_cast<double>(rt::as_int(into[0]).value_or(-1));
  state.counters["journal_lines"] = static_cast<double>(db.db().count("dRegUriage"));
  state.counters["object_cpu_s"] = object_cpu / static_cast<double>(runs);
  state.counters["one_pass_cpu_s"] = pass_cpu / static_cast<double>(runs);
  state.counters["ratio"] = pass_cpu > 0 ? object_cpu / pass_cpu : 0;
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

void BM_OneStore(benchmark::State& state) {
  ScaledDb& db = journal(state.range(0));
  const auto datekbn = static_cast<std::int16_t>(state.range(1));
  tb::uo_timezome_prt obj(db.host());
  const tb::str_tm_parm parm{datekbn, kFrom, kTo, 1};
  measure(state, db, "1", datekbn, [&](std::string& errmsg) {
    return obj.uf_timedata_main(parm, "tb_base", "tb_uri", "tb_hen", "tb_nbk", errmsg);
  });
}

void BM_StoreList(benchmark::State& state) {
  ScaledDb& db = journal(state.range(0));
  const auto datekbn = static_cast<std::int16_t>(state.range(1));
  tb::uo_timezome_prt2 obj(db.host());
  tb::str_tm_parm2 parm{datekbn, kFrom, kTo, {}};
  std::string stores;
  for (int s = 1; s <= kStores; ++s) {
    parm.tenpocd.push_back(s);
    stores += (s > 1 ? ", " : "") + std::to_string(s);
  }
  measure(state, db, stores, datekbn, [&](std::string& errmsg) {
    return obj.uf_timedata_main(parm, "tl_base", "tl_uri", "tl_hen", "tl_nbk", errmsg);
  });
}

// The measured batch alone, by name, for bench/count_instructions.sh.
template <class F>
[[gnu::noinline]] int timed_batch(F& batch, int day, std::string& errmsg) {
  return batch(day, errmsg);
}

// Journal indexes for a batch's first read, by batch_index: none; the store,
// register and serial number, which SQLite without statistics passes over for
// the store, register and date index (its date order spares DISTINCT a sort);
// and those followed by the system and sales dates, which it takes.
constexpr const char* kBatchIndexes[] = {"", "iTenpoCd, iRegNo, iToshiNo",
                                         "iTenpoCd, iRegNo, iToshiNo, sSysDate, sUriageDate"};

// One register's batch of its last day, after `days` days of history whose
// batches were run before it (one store, two registers).
void BM_RegisterBatch(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  const std::string index = kBatchIndexes[state.range(1)];
  ScaledDb db;
  const std::int64_t lines = db.fill(1, 2, days);
  db.db().create_stored_timezone_tables();
  if (!index.empty()) {
    rt::Transaction& t = db.sqlca();
    t.execute_immediate("CREATE INDEX IX_dRegUriage_batch ON dRegUriage (" + index + ")");
    if (t.SQLCode != 0) {
      state.SkipWithError(t.SQLErrText.c_str());
      return;
    }
    t.commit();
  }
  tb::uo_timezome obj(db.host());
  auto batch = [&](int day, std::string& errmsg) {
    const std::string sysdate = "20" + shift_date("240226", day - 1);
    return obj.uf_timedata_main(1, 1, sysdate, day, errmsg);
  };
  for (int day = 1; day < days; ++day) {
    std::string errmsg;
    if (batch(day, errmsg) != 0) {
      state.SkipWithError(errmsg.c_str());
      return;
    }
  }
  double cpu = 0;
  std::int64_t runs = 0;
  for (auto _ : state) {
    const double t0 = cpu_seconds();
    std::string errmsg;
    if (timed_batch(batch, days, errmsg) != 0) {
      state.SkipWithError(errmsg.c_str());
      return;
    }
    cpu += cpu_seconds() - t0;
    ++runs;
  }
  state.counters["journal_lines"] = static_cast<double>(lines);
  state.counters["stored_rows"] = static_cast<double>(db.db().count("dTimeZoneBase") + db.db().count("dTimeZoneUri") +
                                                      db.db().count("dTimeZoneHen") + db.db().count("dTimeZoneNbk"));
  state.counters["batch_cpu_s"] = cpu / static_cast<double>(runs);
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

void register_sizes(benchmark::internal::Benchmark* b, bool with_5m) {
  for (std::int64_t lines : {100'000, 1'000'000}) b->Args({lines, 1})->Args({lines, 2});
  if (with_5m) b->Args({5'000'000, 1})->Args({5'000'000, 2});
  b->ArgNames({"lines", "datekbn"})->Unit(benchmark::kSecond)->Iterations(2);
}

}  // namespace

void register_journal_benchmarks(bool with_5m) {
  register_sizes(benchmark::RegisterBenchmark("BM_OneStore", BM_OneStore), with_5m);
  register_sizes(benchmark::RegisterBenchmark("BM_StoreList", BM_StoreList), with_5m);
  benchmark::RegisterBenchmark("BM_RegisterBatch", BM_RegisterBatch)
      ->ArgsProduct({{1, 30, 365}, {0, 1, 2}})
      ->ArgNames({"history_days", "batch_index"})
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20);
}

}  // namespace bench
