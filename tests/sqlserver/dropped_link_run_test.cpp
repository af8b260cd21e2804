// A run whose link to the database drops in the middle, through SQLite's ODBC
// driver: the step fails with the driver's message, the entry reports the
// failure and nothing else, and the table the step was writing keeps none of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/dropped_link.h"
#include "tests/support/fixture.h"
#include "tests/support/sample_store.h"
#include "timeband/report_store/uo_timezome_prt.h"

namespace {

namespace sample = fx::sample;

class DroppedLinkRun : public fx::DbTest {
 protected:
  void SetUp() override {
    { tb::uo_timezome_prt masters(host); }
    std::string error;
    ASSERT_TRUE(sample::build(*db.connect(), error)) << error;
    // The run's connections, sqlca and those it opens itself, go through the link.
    link = std::make_unique<fx::DroppedLink>();
    use_backend(fx::Backend::SqliteOdbc);
    obj = std::make_unique<tb::uo_timezome_prt>(host);
  }
  std::int16_t run() {
    return obj->uf_timedata_main(tb::str_tm_parm{1, sample::first_day, sample::last_day, sample::store}, "tb_base",
                                 "tb_uri", "tb_hen", "tb_nbk", errmsg);
  }

  std::unique_ptr<fx::DroppedLink> link;
  std::unique_ptr<tb::uo_timezome_prt> obj;
  std::string errmsg = "caller's text";
};

TEST_F(DroppedLinkRun, TheStepFailsWithTheDriversMessageAndItsTableKeepsNothing) {
  struct Case {
    const char* statement;
    bool before;  // the link drops before the statement runs, or after it ran and before its COMMIT
    const char* step;
    std::vector<const char*> empty;  // the step's table and those after it
  };
  const Case cases[] = {
      {"INSERT INTO tb_uri", true, "(dTimeZoneUri)", {"tb_uri", "tb_hen", "tb_nbk"}},
      {"INSERT INTO tb_uri", false, "(dTimeZoneUri)", {"tb_uri", "tb_hen", "tb_nbk"}},
      // The discount step copies through a second connection, which the drop takes too.
      {"INSERT INTO tb_nbk", true, "(dTimeZoneNbk)", {"tb_nbk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.statement) + (c.before ? ", dropped before it" : ", dropped before its COMMIT"));
    faults->clear();
    ui.boxes.clear();
    const std::function<void()> drop = [this] { link->drop(); };
    faults->around_statement(c.statement, c.before ? drop : nullptr, c.before ? nullptr : drop);
    EXPECT_EQ(run(), -1);
    link->mend();
    EXPECT_NE(errmsg.find(c.step), std::string::npos) << errmsg;
    EXPECT_NE(errmsg.find("SQL=["), std::string::npos) << errmsg;
    EXPECT_NE(errmsg.find("disk I/O error"), std::string::npos) << errmsg;
    for (const auto& box : ui.boxes) ADD_FAILURE() << "box: " << box.title << ": " << box.text;
    for (const char* t : c.empty) EXPECT_EQ(db.count(t), 0) << t;
    use_backend(fx::Backend::SqliteOdbc);  // a new connection for the next case
    errmsg = "caller's text";
  }
}

}  // namespace
