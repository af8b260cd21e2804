#pragma once
// What the tests of the one-store report object share: a database with stores,
// registers and the masters, and ways to look at what a run left behind.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "timeband/report_store/uo_timezome_prt.h"

namespace store_test {

class StoreTest : public fx::DbTest {
 protected:
  explicit StoreTest(fx::Backend backend = fx::Backend::Sqlite) : fx::DbTest(backend) {}
  std::unique_ptr<tb::uo_timezome_prt> make() { return std::make_unique<tb::uo_timezome_prt>(host); }

  // Text of column 0 of every row, in order.
  std::vector<std::string> texts(const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& row : db.query(sql)) out.push_back(rt::as_text(row.at(0)).value_or("<null>"));
    return out;
  }
  // The first column of the first row as a number; -999999 for NULL or no row.
  std::int64_t number(const std::string& sql) { return rt::as_int(db.scalar(sql)).value_or(-999999); }
  // Every row as one text, columns joined by '|'.
  std::vector<std::string> rows(const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& row : db.query(sql)) {
      std::string s;
      for (std::size_t i = 0; i < row.size(); ++i) s += (i ? "|" : "") + rt::as_text(row[i]).value_or("<null>");
      out.push_back(s);
    }
    return out;
  }
  bool index_exists(const std::string& name) {
    return rt::as_int(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '" + name + "'")).value_or(0) > 0;
  }
  std::string flag(const std::string& key) {
    return host.profile.ProfileString(host.g_dbini, "TBL_Append", key, "<missing>");
  }
  // Statements that the host's transaction executed since the plan was last cleared.
  std::vector<std::string> executed() { return faults->statements("sqlca"); }
  int count_containing(const std::string& part) {
    int n = 0;
    for (const auto& s : executed())
      if (s.find(part) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace store_test
