// The Transact-SQL text of every statement of the report object's set-up,
// band tables and result tables, compared with the statements as they are known.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/fixture.h"
#include "tests/support/text_helpers.h"
#include "timeband/common/date_condition.h"
#include "timeband/report_store/uo_timezome_prt.h"

namespace {

using fx::occurrences;

// Records every statement and answers as a server on which nothing exists yet.
class TsqlRecorder : public rt::Transaction {
 public:
  void execute_immediate(const std::string& sql) override {
    log.push_back(sql);
    set_ok();
  }
  void commit() override {
    log.push_back("<COMMIT>");
    set_ok();
  }
  void rollback() override {
    log.push_back("<ROLLBACK>");
    set_ok();
  }
  void select_into(const std::string& sql, const std::vector<rt::Value>&, std::vector<rt::Value>& into) override {
    log.push_back(sql);
    // Any single-row query gets back one 0, which the existence counts on dbo.sysobjects read as
    // "no such table", so each of those checks is followed by its CREATE.
    into = {std::int64_t{0}};
    set_ok();
  }
  // A cursor over no rows.
  std::unique_ptr<rt::Cursor> open_cursor(const std::string& sql) override {
    log.push_back(sql);
    set_ok();
    // The cursor keeps a reference to this recorder, so it must not outlive it.
    return std::make_unique<NoRows>(*this);
  }
  void connect() override { set_ok(); }
  void disconnect() override { set_ok(); }
  // The connection always reports as live.
  bool connected() const override { return true; }
  // The dialect chosen here decides the SQL text the object under test builds, which is why every
  // expected string below is in its Transact-SQL form.
  const rt::Dialect& dialect() const override { return rt::Dialect::transact_sql(); }

  // Holds statements and COMMIT/ROLLBACK markers in call order, so the tests can check a statement
  // by its offset from another.
  std::vector<std::string> log;

 private:
  class NoRows : public rt::Cursor {
   public:
    explicit NoRows(rt::Transaction& t) : t_(t) {}
    // SQLCode 100 on the first fetch is the end-of-data code, so a loop over the cursor ends at
    // once and leaves the output row untouched.
    void fetch(std::vector<rt::Value>&) override { t_.SQLCode = 100; }
    void close() override {}

   private:
    rt::Transaction& t_;
  };
};

class OneStoreTsqlText : public ::testing::Test {
 protected:
  OneStoreTsqlText() : host(ui, rt::Profile(dir.path())) {
    // The ini is written before host.g_dbini points at it; its TBL_Append section gives -1 to each
    // of the four master tables whose drop and re-creation MasterTables checks.
    dir.write("tolvin.ini", "[TBL_Append]\nmTime=-1\nmPrtBumonH=-1\nmPrtBumonM=-1\nmTimeSeisan=-1\n");
    host.g_dbini = "tolvin.ini";
    // A fixed computer name keeps the per-machine table names predictable, e.g. mTime_POS_1_12
    // from POS-1 and the 12 passed to uf_timedata_main.
    host.computer_name = [] { return std::string("POS-1"); };
    auto t = std::make_unique<TsqlRecorder>();
    // The raw pointer is taken before ownership moves into host; host is a fixture member, so rec
    // stays valid for the whole test.
    rec = t.get();
    host.sqlca = std::move(t);
    // The discount step's second connection.
    host.new_transaction = [] { return std::make_unique<TsqlRecorder>(); };
  }
  // Position of the statement equal to `sql` in the log; fails when it is missing.
  std::size_t at(const std::string& sql) {
    // Only the first equal entry counts, so a statement logged twice is found at its earliest
    // position.
    auto it = std::find(rec->log.begin(), rec->log.end(), sql);
    EXPECT_NE(it, rec->log.end()) << "missing statement:\n" << sql;
    return static_cast<std::size_t>(it - rec->log.begin());
  }
  const std::string& starting(const std::string& head) {
    // The static empty string gives the failure path a reference that stays valid after return.
    static const std::string none;
    for (const auto& s : rec->log)
      if (s.rfind(head, 0) == 0) return s;
    ADD_FAILURE() << "no statement starts with " << head;
    return none;
  }

  fx::TempDir dir;
  rt::RecordingUi ui;
  rt::Host host;
  TsqlRecorder* rec = nullptr;
};

TEST_F(OneStoreTsqlText, MasterTables) {
  // Constructing the object is the only call here; the set-up statements checked below come from
  // the constructor alone.
  tb::uo_timezome_prt obj(host);
  const std::string seed = "'初期設定'";
  // Offsets from each DROP are +1 COMMIT, +2 existence count, +3 CREATE, +5 index and +7 seed row;
  // the entries between them are left unchecked.
  std::size_t i = at("DROP TABLE mTime");
  EXPECT_EQ(rec->log[i + 1], "<COMMIT>");
  // The comparison is byte for byte, so the spacing, the trailing blank and the tab before the key
  // columns all have to match.
  EXPECT_EQ(rec->log[i + 2], "SELECT COUNT ( *) FROM dbo.sysobjects WHERE name ='mTime' ");
  EXPECT_EQ(rec->log[i + 3],
            " CREATE TABLE mTime (iTenpoCd int NOT NULL , iRegNo int NOT NULL , iTimeNo smallint NOT NULL , "
            "iSeqNo smallint NOT NULL , sTitle char (40) COLLATE Japanese_BIN NULL , "
            "sStartTime char (4) COLLATE Japanese_BIN NULL , sEndTime char (4) COLLATE Japanese_BIN NULL  "
            "PRIMARY KEY (\tiTenpoCd, iRegNo, iTimeNo, iSeqNo))");
  EXPECT_EQ(rec->log[i + 5],
            " CREATE UNIQUE INDEX IDX_mTime  ON dbo.mTime (iTenpoCd , iRegNo, iTimeNo , iSeqNo , sStartTime , "
            "sEndTime )");
  // The one seed row covers '0000' to '2400' with store and register both 0.
  EXPECT_EQ(rec->log[i + 7], " INSERT INTO mTime (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime) "
                             "VALUES ( 0, 0, 1, 1, " + seed + ", '0000', '2400' ) ");

  i = at("DROP TABLE mPrtBumonH");
  EXPECT_EQ(rec->log[i + 2], "SELECT COUNT ( *) FROM dbo.sysobjects WHERE name ='mPrtBumonH' ");
  EXPECT_EQ(rec->log[i + 3],
            " CREATE TABLE mPrtBumonH \n (iTenpoCd smallint NOT NULL, \n  iRegNo smallint NOT NULL, \n  "
            "iSeq smallint NOT NULL, \n  sTitle char(16) COLLATE Japanese_BIN NOT NULL, \n  iType smallint, \n  "
            "iKbn smallint, \n CONSTRAINT PK_mPrtBumonH_key PRIMARY KEY (\tiTenpoCd, iRegNo, iSeq ))");
  EXPECT_EQ(rec->log[i + 5], " INSERT INTO mPrtBumonH (iTenpoCd, iRegNo, iSeq, sTitle, iType, iKbn) VALUES ( 0, 0, "
                             "1, " + seed + ", 1, 1 ) ");

  i = at("DROP TABLE mPrtBumonM");
  EXPECT_EQ(rec->log[i + 3],
            " CREATE TABLE mPrtBumonM\n (iTenpoCd smallint NOT NULL, \n  iRegNo smallint NOT NULL, \n  "
            "iSeq smallint NOT NULL, \n  sBumonCd char(13) COLLATE Japanese_BIN NOT NULL, \n "
            "CONSTRAINT PK_mPrtBumonM_key PRIMARY KEY (\tiTenpoCd, iRegNo, iSeq, sBumonCd ))");

  i = at("DROP TABLE mTimeSeisan");
  EXPECT_EQ(rec->log[i + 3],
            " CREATE TABLE mTimeSeisan (iTenpoCd int NOT NULL , iRegNo int NOT NULL , iTimeNo smallint NOT NULL , "
            "sTitle char (40) COLLATE Japanese_BIN NULL , sStartTime char (4) COLLATE Japanese_BIN NULL , "
            "sEndTime char (4) COLLATE Japanese_BIN NULL, iDateKbn smallint NOT NULL, PRIMARY KEY (\tiTenpoCd, "
            "iRegNo, iTimeNo))");
  EXPECT_EQ(rec->log[i + 5],
            " CREATE UNIQUE INDEX IDX_mTimeSeisan  ON dbo.mTimeSeisan (iTenpoCd , iRegNo, iTimeNo , sStartTime , "
            "sEndTime )");
  const std::string cols = " INSERT INTO mTimeSeisan (iTenpoCd, iRegNo, iTimeNo, sTitle, sStartTime, sEndTime, iDateKbn) ";
  EXPECT_EQ(rec->log[i + 7], cols + "VALUES ( 0, 0, 1, " + seed + ", '0900', '2400', 0 ) ");
  // The second seed row sits two entries after the first, at i+9.
  EXPECT_EQ(rec->log[i + 9], cols + "VALUES ( 0, 0, 2, " + seed + ", '0000', '0100', -1 ) ");
  // The set-up ends with a COMMIT as the last logged entry.
  EXPECT_EQ(rec->log.back(), "<COMMIT>");
}

TEST_F(OneStoreTsqlText, BandAndResultTables) {
  tb::uo_timezome_prt obj(host);
  // Clearing the log keeps the constructor's statements from matching the searches below.
  rec->log.clear();
  std::string err;
  // The parameter carries the date range 240301 to 240331 and the store code 12 that reappears as
  // "mReg.iTenpoCd = 12"; 0 means success.
  ASSERT_EQ(obj.uf_timedata_main(tb::str_tm_parm{1, "240301", "240331", 12}, "tb_base", "tb_uri", "tb_hen", "tb_nbk",
                                 err),
            0);

  // Time-band table: the drop committed at once, the index left to the insert's COMMIT.
  std::size_t i = at("DROP TABLE mTime_POS_1_12");
  EXPECT_EQ(rec->log[i + 1], "<COMMIT>");
  const std::string& create = rec->log[i + 2];
  EXPECT_EQ(create.rfind(" CREATE TABLE mTime_POS_1_12 (", 0), 0u);
  EXPECT_NE(create.find("iSeqNo smallint NOT NULL"), std::string::npos);
  EXPECT_NE(create.find("sTitle char (40) COLLATE Japanese_BIN NULL"), std::string::npos);
  EXPECT_NE(create.find("PRIMARY KEY (iTenpoCd, iRegNo, iTimeNo, iSeqNo)"), std::string::npos);
  // Only the CREATE is committed before the index; the index at i+4 waits for the COMMIT at i+6
  // that follows the fill.
  EXPECT_EQ(rec->log[i + 3], "<COMMIT>");
  EXPECT_EQ(rec->log[i + 4], " CREATE UNIQUE INDEX IDX_mTime_POS_1_12 ON dbo.mTime_POS_1_12 (iTenpoCd , iRegNo, "
                             "iTimeNo , iSeqNo , sStartTime , sEndTime )");
  const std::string& fill = rec->log[i + 5];
  EXPECT_EQ(fill.rfind(" INSERT INTO mTime_POS_1_12 (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, "
                       "sEndTime)", 0),
            0u);
  EXPECT_EQ(rec->log[i + 6], "<COMMIT>");
  // The fill is one INSERT of nine SELECTs joined by eight plain UNIONs: three each for the three
  // ways of taking store and register codes, e.g. 3+3+3 = 9 FROM clauses.
  EXPECT_EQ(occurrences(fill, "SELECT mTime.iTenpoCd, mTime.iRegNo, mTime.iTimeNo, "), 3);
  EXPECT_EQ(occurrences(fill, "SELECT mTime.iTenpoCd, mReg.iRegNo, mTime.iTimeNo, "), 3);
  EXPECT_EQ(occurrences(fill, "SELECT mTenpo.iTenpoCd, mReg.iRegNo, mTime.iTimeNo, "), 3);
  EXPECT_EQ(occurrences(fill, "FROM mTime, mTenpo, mReg"), 9);
  EXPECT_EQ(occurrences(fill, "mReg.iTenpoCd = 12"), 9);
  EXPECT_EQ(occurrences(fill, "mTenpo.iDelFlg = 0"), 9);
  EXPECT_EQ(occurrences(fill, " UNION "), 8);
  // Plain UNION removes rows repeated across the branches, so no UNION ALL may appear.
  EXPECT_EQ(occurrences(fill, "UNION ALL"), 0);
  // Three branches take bands with start before end; the other six take bands where start is after
  // end, and '2400' and '0000' each appear three times.
  EXPECT_EQ(occurrences(fill, "mTime.sStartTime < mTime.sEndTime"), 3);
  EXPECT_EQ(occurrences(fill, "mTime.sStartTime > mTime.sEndTime"), 6);
  EXPECT_EQ(occurrences(fill, "'2400'"), 3);
  EXPECT_EQ(occurrences(fill, "'0000'"), 3);
  EXPECT_EQ(occurrences(fill, "NOT EXISTS(SELECT *"), 9);
  // Every branch has a NOT EXISTS subquery, six over the alias mTime_a and three over mTime_b,
  // each filtered by which of store and register code is 0.
  EXPECT_EQ(occurrences(fill, "FROM mTime mTime_a"), 6);
  EXPECT_EQ(occurrences(fill, "FROM mTime mTime_b"), 3);
  EXPECT_EQ(occurrences(fill, "mTime_a.iTenpoCd <> 0 AND mTime_a.iRegNo <> 0"), 3);
  EXPECT_EQ(occurrences(fill, "mTime_b.iTenpoCd <> 0 AND mTime_b.iRegNo = 0"), 3);

  // Settlement-band table.
  i = at("DROP TABLE mTimeSeisanSeisan_POS_1_12");
  EXPECT_EQ(rec->log[i + 1], "<COMMIT>");
  // Here iDateKbn is nullable, while the master mTimeSeisan declares it NOT NULL.
  EXPECT_NE(rec->log[i + 2].find("iDateKbn smallint NULL"), std::string::npos);
  EXPECT_NE(rec->log[i + 2].find("PRIMARY KEY (iTenpoCd, iRegNo, iTimeNo)"), std::string::npos);
  EXPECT_EQ(rec->log[i + 4], " CREATE UNIQUE INDEX IDX_mTimeSeisanSeisan_POS_1_12 ON dbo.mTimeSeisanSeisan_POS_1_12 "
                             "(iTenpoCd , iRegNo, iTimeNo , sStartTime , sEndTime )");
  const std::string& sfill = rec->log[i + 5];
  EXPECT_EQ(sfill.rfind(" INSERT INTO mTimeSeisanSeisan_POS_1_12 (iTenpoCd, iRegNo, iTimeNo, sTitle, sStartTime, "
                        "sEndTime, iDateKbn)", 0),
            0u);
  EXPECT_EQ(rec->log[i + 6], "<COMMIT>");
  // The settlement fill has three SELECTs, hence two UNIONs, and none of them compares start with
  // end time.
  EXPECT_EQ(occurrences(sfill, " UNION "), 2);
  EXPECT_EQ(occurrences(sfill, "mTimeSeisan.sTitle, mTimeSeisan.sStartTime, mTimeSeisan.sEndTime, "
                               "mTimeSeisan.iDateKbn"),
            3);
  EXPECT_EQ(occurrences(sfill, "FROM mTimeSeisan mTimeSeisan_a"), 2);
  EXPECT_EQ(occurrences(sfill, "FROM mTimeSeisan mTimeSeisan_b"), 1);
  EXPECT_EQ(occurrences(sfill, "mReg.iTenpoCd = 12"), 3);
  EXPECT_EQ(occurrences(sfill, "sStartTime <"), 0);

  // Result tables: four drops, one COMMIT, then each creation committed.
  i = at("DROP TABLE tb_base");
  // The four result tables are dropped back to back with a single COMMIT at i+4; tb_base is then
  // created at i+5 and committed at i+6.
  EXPECT_EQ(rec->log[i + 1], "DROP TABLE tb_uri");
  EXPECT_EQ(rec->log[i + 2], "DROP TABLE tb_hen");
  EXPECT_EQ(rec->log[i + 3], "DROP TABLE tb_nbk");
  EXPECT_EQ(rec->log[i + 4], "<COMMIT>");
  const std::string& base = rec->log[i + 5];
  EXPECT_EQ(base.rfind(" CREATE TABLE dbo.tb_base (iTenpoCd smallint NOT NULL, ", 0), 0u);
  EXPECT_NE(base.find("sTmDate char(6) COLLATE Japanese_BIN NOT NULL"), std::string::npos);
  EXPECT_NE(base.find("sSeisanTime char(4) COLLATE Japanese_BIN NOT NULL"), std::string::npos);
  EXPECT_NE(base.find("iToriGenkin1 int NULL"), std::string::npos);
  EXPECT_NE(base.find(" , CONSTRAINT PK_tb_base PRIMARY KEY  NONCLUSTERED (iTenpoCd, iRegNo, sTmDate, sUriageDate, "
                      "iTimeNo, sSeisanDate, sSeisanTime))"),
            std::string::npos);
  EXPECT_EQ(rec->log[i + 6], "<COMMIT>");
  // The detail tables are found by prefix, because this test fixes no position for them; t is a
  // std::string so that the + concatenations compile.
  for (const std::string t : {"tb_uri", "tb_hen", "tb_nbk"}) {
    const std::string& detail = starting(" CREATE TABLE dbo." + t + " (");
    EXPECT_NE(detail.find("sCode char(13) COLLATE Japanese_BIN NOT NULL"), std::string::npos);
    EXPECT_NE(detail.find("iTanka int NOT NULL"), std::string::npos);
    EXPECT_NE(detail.find(" , CONSTRAINT PK_" + t +
                          " PRIMARY KEY  NONCLUSTERED (iTenpoCd, iRegNo, iTeiseiKbn, sTmDate, sUriageDate, iTimeNo, "
                          "sSeisanDate, sSeisanTime, iDataKbn, iDataKbn2, iBumonCd, sCode, iTanka))"),
              std::string::npos);
  }

  rec->log.clear();
  // Only the two per-machine band tables are dropped, each with a leading blank and its own
  // COMMIT; the result tables are left alone.
  EXPECT_EQ(obj.uf_timetbl_drop(), 0);
  EXPECT_EQ(rec->log, (std::vector<std::string>{" DROP TABLE mTime_POS_1_12", "<COMMIT>",
                                                " DROP TABLE mTimeSeisanSeisan_POS_1_12", "<COMMIT>"}));
}

TEST_F(OneStoreTsqlText, DateCondition) {
  const rt::Dialect& d = rt::Dialect::transact_sql();
  // Kind 1 filters on sUriageDate; the table argument "S" does not appear in this output.
  EXPECT_EQ(tb::date_condition(d, 1, "240301", "240331", "S"),
            " AND ( dRegUriage.sUriageDate BETWEEN '240301' AND '240331') \n");
  const std::string t = "mTimeSeisanSeisan_POS_1_12";
  // Kind 2 needs a non-empty sSeisanDate and a band row holding sSeisanTime, then shifts the date
  // by iDateKbn days and compares it as style 12 (yymmdd) against the range.
  EXPECT_EQ(tb::date_condition(d, 2, "240301", "240331", t),
            " AND ( dRegUriage.sSeisanDate IS NOT  NULL ) AND \n"
            "(dRegUriage.sSeisanDate <> \"\") AND\n"
            "EXISTS(SELECT * \n"
            "FROM " + t + "\n"
            "WHERE  ( " + t + ".iTenpoCd = dRegUriage.iTenpoCd ) AND \n"
            "( " + t + ".iRegNo\t= dRegUriage.iRegNo ) AND \n"
            "( " + t + ".sStartTime <= dRegUriage.sSeisanTime ) AND \n"
            "( dRegUriage.sSeisanTime < " + t + ".sEndTime ) AND \n"
            "( CONVERT(char, DATEADD(day, " + t + ".iDateKbn, '20' + SubString(dRegUriage.sSeisanDate,1,2) + '-' + "
            "SubString(dRegUriage.sSeisanDate,3,2) + '-' + SubString(dRegUriage.sSeisanDate,5,2)),12) BETWEEN "
            "'240301' AND '240331')) \n");
  // A quote in the input is doubled, so '24''01' stays a single literal.
  EXPECT_EQ(tb::date_condition(d, 1, "24'01", "240331", "S"),
            " AND ( dRegUriage.sUriageDate BETWEEN '24''01' AND '240331') \n");
}

}  // namespace
