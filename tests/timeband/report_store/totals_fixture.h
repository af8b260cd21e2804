#pragma once
// What the tests of the base totals and the detail tables share: store 1 with
// registers 1 and 2, its bands, the band tables and the four result tables
// BASE, URI, HEN and NBK of a report object, built as a run builds them.
#include <memory>
#include <string>
#include <vector>

#include "tests/timeband/common/store_fixture.h"

namespace totals_test {

struct Band {
  int time_no;
  const char* start;
  const char* end;
};

// Band 1 and band 2 overlap from 1100 to 1200; band 3 crosses midnight.
inline const std::vector<Band> kBands = {{1, "0900", "1200"}, {2, "1100", "1400"}, {3, "2200", "0200"}};

class TotalsTest : public store_test::StoreTest {
 protected:
  void SetUp() override {
    fx::add(db, fx::Store{});
    fx::add(db, fx::Register{.iTenpoCd = 1, .iRegNo = 1});
    fx::add(db, fx::Register{.iTenpoCd = 1, .iRegNo = 2});
    obj = make();
    db.exec("DELETE FROM mTime");
    for (const Band& b : kBands)
      db.exec("INSERT INTO mTime (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime) VALUES (1, 0, " +
              std::to_string(b.time_no) + ", 1, 'band', '" + b.start + "', '" + b.end + "')");
    std::string name, err;
    ASSERT_EQ(obj->uf_timetbl_create(1, name, err), 0) << err;
    ASSERT_EQ(obj->uf_timeseisantbl_create(1, name, err), 0) << err;
    ASSERT_EQ(obj->uf_timedata_create("BASE", "URI", "HEN", "NBK", err), 0) << err;
    faults->calls.clear();
    ui.pointer_history.clear();
    ui.current = rt::Pointer::Cross;  // whatever the caller showed must come back
  }

  void expect_pointer_restored() {
    EXPECT_EQ(ui.current, rt::Pointer::Cross);
    ASSERT_FALSE(ui.pointer_history.empty());
    EXPECT_EQ(ui.pointer_history.front(), rt::Pointer::HourGlass);
  }

  std::unique_ptr<tb::uo_timezome_prt> obj;
};

}  // namespace totals_test
