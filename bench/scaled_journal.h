#pragma once
// Journals of the sample store's shape at real sizes, for the benchmarks: its
// week repeated over more weeks, stores and registers, with the journal indexes
// a store's database has (its primary key and a store, register, date index).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/host.h"
#include "runtime/ui.h"
#include "tests/support/fixture.h"

namespace bench {

// yymmdd moved by `days`.
std::string shift_date(const std::string& yymmdd, int days);

// A database with the source tables, masters and bands, and a host connected to it.
class ScaledDb {
 public:
  ScaledDb();
  rt::Host& host() { return host_; }
  const fx::TempDb& db() const { return db_; }
  rt::Transaction& sqlca() { return *host_.sqlca; }

  // Stores 1..stores, registers 1..registers each, the sample week repeated for
  // `days` days from its Monday; hourly bands 0200-2200 and a 2200-0200 band for
  // every store, settlements until 05:00 counted for the day before. Returns the
  // number of journal lines.
  std::int64_t fill(int stores, int registers, int days);

  // Rows of a query through the host's connection; -1 on a failure.
  std::int64_t fetch_all(const std::string& sql);

 private:
  fx::TempDb db_;
  rt::RecordingUi ui_;
  rt::Host host_;
};

// CPU seconds of this process so far.
double cpu_seconds();
// Peak resident memory of this process in MB.
double peak_rss_mb();

}  // namespace bench
