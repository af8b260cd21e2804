// One whole one-store run on the sample week of a store, per date basis.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "runtime/host.h"
#include "runtime/ui.h"
#include "tests/support/fixture.h"
#include "tests/support/sample_store.h"
#include "timeband/report_store/uo_timezome_prt.h"

namespace {

// Builds the database, host, masters and sample week once, outside the timed loop; each iteration
// reruns the whole report with the same object and connection.
void BM_WholeRun(benchmark::State& state) {
  fx::TempDb db;
  db.create_source_tables();
  db.folder().write("tolvin.ini", "[database]\nDBMS=SQLite\nDatabase=test.db\n");
  rt::RecordingUi ui;
  rt::Host host(ui, rt::Profile(db.dir()));
  host.g_dbini = "tolvin.ini";
  host.gs_currentdir = db.dir().string() + "/";
  host.computer_name = [] { return std::string("BENCH"); };
  host.sqlca = db.connect();

  tb::uo_timezome_prt obj(host);  // creates the masters
  std::string error;
  // The sample data is written through a separate connection to the same database file.
  if (!fx::sample::build(*db.connect(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const tb::str_tm_parm parm{static_cast<std::int16_t>(state.range(0)), fx::sample::first_day,
                             fx::sample::last_day, fx::sample::store};
  for (auto _ : state) {
    std::string errmsg;
    if (obj.uf_timedata_main(parm, "tb_base", "tb_uri", "tb_hen", "tb_nbk", errmsg) != 0) {
      state.SkipWithError(errmsg.c_str());
      // break rather than return still lets the counters below be recorded after a failed run.
      break;
    }
  }
  state.counters["journal_lines"] = static_cast<double>(db.count("dRegUriage"));
  state.counters["discount_rows"] = static_cast<double>(db.count("tb_nbk"));
}
// The two arguments run the report once per date basis, 1 and 2.
BENCHMARK(BM_WholeRun)->ArgName("datekbn")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
