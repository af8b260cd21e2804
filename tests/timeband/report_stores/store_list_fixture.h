#pragma once
// What the tests of the store-list report object share: the one-store test
// helpers, the object, a small set of stores and registers, and band rows.
#include <memory>
#include <string>
#include <vector>

#include "tests/timeband/common/store_fixture.h"
#include "timeband/report_stores/uo_timezome_prt2.h"

namespace stores_test {

class StoresTest : public store_test::StoreTest {
 protected:
  using store_test::StoreTest::StoreTest;
  std::unique_ptr<tb::uo_timezome_prt2> make2() { return std::make_unique<tb::uo_timezome_prt2>(host); }

  // Stores 1 and 2 with registers 1 and 2 each; store 3 deleted, store 4 without registers.
  void add_stores() {
    for (std::int64_t s : {1, 2}) {
      fx::add(db, fx::Store{s});
      fx::add(db, fx::Register{s, 1});
      fx::add(db, fx::Register{s, 2});
    }
    fx::add(db, fx::Store{3, "閉店", "", 1});
    fx::add(db, fx::Register{3, 1});
    fx::add(db, fx::Store{4});
  }
  // A row of mTime (created by the object's constructor).
  void band(int store, int reg, int no, const char* start, const char* end, const char* title = "帯") {
    db.exec("INSERT INTO mTime (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime) VALUES (" +
            std::to_string(store) + ", " + std::to_string(reg) + ", " + std::to_string(no) + ", 1, '" + title +
            "', '" + start + "', '" + end + "')");
  }
  void clear_bands() { db.exec("DELETE FROM mTime"); }

  static tb::str_tm_parm2 parm(std::vector<std::int32_t> stores = {1, 2}, std::int16_t datekbn = 1) {
    return tb::str_tm_parm2{datekbn, "240301", "240331", std::move(stores)};
  }
  std::int16_t run(tb::uo_timezome_prt2& o, const tb::str_tm_parm2& p) {
    return o.uf_timedata_main(p, "tl_base", "tl_uri", "tl_hen", "tl_nbk", errmsg);
  }

  std::string errmsg = "caller's text";
};

}  // namespace stores_test
