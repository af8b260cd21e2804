#pragma once
// What the tests of the register totals share: store 1 with registers 1 and 2,
// the band master, the stored time-band tables and the object under test.
#include <memory>
#include <string>
#include <vector>

#include "tests/timeband/common/store_fixture.h"
#include "timeband/common/master_tables.h"
#include "timeband/register_totals/uo_timezome.h"

namespace register_test {

// A journal line of batch ("20240301", 1) of store 1, register 1; a normal sale
// of sub-kind 1 settled at 240301 1200 unless changed.
inline fx::JournalLine line(const char* date, const char* time, int tori, int data, int teisei) {
  fx::JournalLine l;
  l.sUriageDate = date;
  l.sUriageTime = time;
  l.iToriKbn = tori;
  l.iDataKbn = data;
  l.iTeiseiKbn = teisei;
  return l;
}

class RegisterTest : public store_test::StoreTest {
 protected:
  explicit RegisterTest(fx::Backend backend = fx::Backend::Sqlite) : StoreTest(backend) {
    db.create_stored_timezone_tables();
    fx::add(db, fx::Store{});
    fx::add(db, fx::Register{.iTenpoCd = 1, .iRegNo = 1});
    fx::add(db, fx::Register{.iTenpoCd = 1, .iRegNo = 2});
    EXPECT_EQ(tb::create_master_table(host, tb::MasterTable::mTime, 0), 1);
    // Band 1 ends where band 2 begins; band 3 crosses midnight.
    bands("(1, 0, 1, 1, 'morning', '0900', '1000'), (1, 0, 2, 1, 'late', '1000', '1100'), "
          "(1, 0, 3, 1, 'night', '2200', '0200')");
    obj = std::make_unique<tb::uo_timezome>(host);
  }

  void bands(const std::string& values) {
    db.exec("DELETE FROM mTime");
    db.exec("INSERT INTO mTime (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime) VALUES " + values);
  }

  // A run of batch ("20240301", 1) of store 1, register 1 unless told otherwise.
  std::int16_t run(std::int16_t store = 1, std::int16_t reg = 1, const std::string& sysdate = "20240301",
                   std::int32_t toshino = 1) {
    return obj->uf_timedata_main(store, reg, sysdate, toshino, errmsg);
  }

  // A stored row of each table under the key (zero totals, empty codes).
  void store_rows(int store, int reg, const std::string& date, int time_no, const std::string& tmdate,
                  const std::string& tag = "0") {
    const std::string key =
        std::to_string(store) + ", " + std::to_string(reg) + ", '" + date + "', " + std::to_string(time_no);
    std::string totals;
    for (int i = 0; i < 18; ++i) totals += ", " + tag;
    db.exec("INSERT INTO dTimeZoneBase VALUES (" + key + ", '" + date + "', '1200'" + totals + ", '" + tmdate + "')");
    for (const char* t : {"dTimeZoneUri", "dTimeZoneHen"})
      db.exec(std::string("INSERT INTO ") + t + " (iTenpoCd, iRegNo, sUriageDate, iTimeNo, iSuryo, sTmDate) VALUES (" +
              key + ", " + tag + ", '" + tmdate + "')");
    db.exec("INSERT INTO dTimeZoneNbk (iTenpoCd, iRegNo, sUriageDate, iTimeNo, iSuryo, sTmDate) VALUES (" + key + ", " +
            tag + ", '" + tmdate + "')");
  }

  // Store, register, sales date and band of the rows of a stored table, with iSuryo or iSuryo1.
  std::vector<std::string> keys(const std::string& table) {
    const std::string qty = table == "dTimeZoneBase" ? "iSuryo1" : "iSuryo";
    return rows("SELECT iTenpoCd, iRegNo, sUriageDate, iTimeNo, " + qty + " FROM " + table +
                " ORDER BY iTenpoCd, iRegNo, sUriageDate, iTimeNo, " + qty);
  }

  std::unique_ptr<tb::uo_timezome> obj;
  std::string errmsg = "untouched";
};

}  // namespace register_test
