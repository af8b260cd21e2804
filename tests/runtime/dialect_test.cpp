/*
 * Checks rt::Dialect, which supplies the SQL fragments that differ between Transact-SQL and
 * SQLite. These include date shifting on yymmdd text, NULL replacement, concatenation, row limits,
 * owner prefixes, collations and column checks. The Transact-SQL fragments are compared as text
 * inside the statements they are spliced into. The SQLite fragments are also run on real databases
 * through fx::TempDb, and rt::yymmdd_add is compared against std::chrono for every day from 2000
 * to 2099.
 */
#include "runtime/dialect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "runtime/sqlite_connection.h"
#include "tests/support/fixture.h"

namespace {

// Both dialect references are bound once at namespace scope and read by every test below.
const rt::Dialect& tsql = rt::Dialect::transact_sql();
const rt::Dialect& lite = rt::Dialect::sqlite();

// The Transact-SQL pieces give back the statement fragments as they are written.
TEST(TransactSqlDialect, ReproducesTheQuotedFragments) {
  const std::string T = "mTimeSeisanSeisan_POS_1_12";
  // The Transact-SQL shift rebuilds yymmdd as a 20yy-mm-dd date, adds the day count, and converts
  // back with style 12, which is yymmdd.
  EXPECT_EQ("( " + tsql.date_add_style12(T + ".iDateKbn", "dRegUriage.sSeisanDate") + " BETWEEN '",
            "( CONVERT(char, DATEADD(day, mTimeSeisanSeisan_POS_1_12.iDateKbn, '20' + "
            "SubString(dRegUriage.sSeisanDate,1,2) + '-' + SubString(dRegUriage.sSeisanDate,3,2) + '-' + "
            "SubString(dRegUriage.sSeisanDate,5,2)),12) BETWEEN '");
  // business_date moves the date by 1 minus the given count, splicing the count in as written: "2"
  // gives 1 - 2, one day back. Style 112 is yyyymmdd, and SUBSTRING from 3 for 6 keeps yymmdd.
  EXPECT_EQ(tsql.business_date("2", "dRegUriage_a.sUriageDate"),
            "SUBSTRING(CONVERT(char,DATEADD(day, 1 - 2,'20' + SUBSTRING(dRegUriage_a.sUriageDate,1,2) + '-' + "
            "SUBSTRING(dRegUriage_a.sUriageDate,3,2) + '-' + SUBSTRING(dRegUriage_a.sUriageDate,5,2)),112),3,6)");
  // The payment update writes a blank after the piece; the piece text carries it.
  EXPECT_EQ(" WHERE base.sTmDate = " + tsql.business_date("1 ", "base.sUriageDate"),
            " WHERE base.sTmDate = SUBSTRING(CONVERT(char,DATEADD(day, 1 - 1 ,'20' + SUBSTRING(base.sUriageDate,1,2) "
            "+ '-' + SUBSTRING(base.sUriageDate,3,2) + '-' + SUBSTRING(base.sUriageDate,5,2)),112),3,6)");
  EXPECT_EQ(tsql.isnull("dRegUriage.sSystemCd", "''"), "IsNull(dRegUriage.sSystemCd,'')");
  EXPECT_EQ("P\t= " + tsql.isnull("P", "0") + " + " + tsql.isnull("dTori_kin1.iKingaku", "0"),
            "P\t= IsNull(P,0) + IsNull(dTori_kin1.iKingaku,0)");
  EXPECT_EQ(" CREATE UNIQUE INDEX IDX_mTime_POS_1_12 ON " + tsql.owner() + "mTime_POS_1_12 (iTenpoCd",
            " CREATE UNIQUE INDEX IDX_mTime_POS_1_12 ON dbo.mTime_POS_1_12 (iTenpoCd");
  EXPECT_EQ("PRIMARY KEY " + tsql.nonclustered() + " ( sUriageDate, sUriageTime",
            "PRIMARY KEY NONCLUSTERED ( sUriageDate, sUriageTime");
  // On Transact-SQL, type_check adds nothing, so the column line differs only by the collation.
  EXPECT_EQ("    sCode Char(13) " + tsql.collate() + " NULL" + tsql.type_check("sCode", "Char(13)") + ", \n",
            "    sCode Char(13) COLLATE Japanese_BIN NULL, \n");
  EXPECT_EQ("    iTanka integer NULL" + tsql.type_check("iTanka", "integer") + ", \n", "    iTanka integer NULL, \n");
  EXPECT_EQ("SELECT " + tsql.top(1) + "dRegUriage.iTanka FROM dRegUriage WHERE ( dRegUriage.iToriKbn in ( 1 , 2 ) ) AND",
            "SELECT TOP 1 dRegUriage.iTanka FROM dRegUriage WHERE ( dRegUriage.iToriKbn in ( 1 , 2 ) ) AND");
  // Transact-SQL limits rows with TOP before the columns, SQLite with LIMIT at the end, and each
  // dialect returns an empty string for the other form.
  EXPECT_EQ(tsql.limit(1), "");
  EXPECT_EQ("(dRegUriage.sSeisanDate <> " + tsql.dq_empty() + ") AND\n", "(dRegUriage.sSeisanDate <> \"\") AND\n");
  EXPECT_EQ("sTenpoNm1 " + tsql.concat() + " " + tsql.dq_literal(" ") + " " + tsql.concat() + " sTenpoNm2",
            "sTenpoNm1 + \" \" + sTenpoNm2");
  EXPECT_EQ("SELECT Count ( *) FROM " + tsql.catalogue(false) + " WHERE name =", "SELECT Count ( *) FROM sysobjects WHERE name =");
  EXPECT_EQ(tsql.catalogue(true), "dbo.sysobjects");
}

TEST(SqliteDialect, PiecesThatDiffer) {
  EXPECT_EQ(lite.owner(), "");
  EXPECT_EQ(lite.collate(), "COLLATE RTRIM");
  EXPECT_EQ(lite.nonclustered(), "");
  EXPECT_EQ(lite.isnull("a", "0"), "IFNULL(a,0)");
  EXPECT_EQ(lite.concat(), "||");
  EXPECT_EQ(lite.top(1), "");
  EXPECT_EQ(lite.limit(1), " LIMIT 1");
  EXPECT_EQ(lite.dq_empty(), "''");
  // A single quote inside the literal is doubled, as SQLite requires.
  EXPECT_EQ(lite.dq_literal("it's"), "'it''s'");
  // varchar(3) yields a check that sjis_len of the right-trimmed value is at most 3; a type
  // without a length, such as datetime, gets no check.
  EXPECT_EQ(lite.type_check("c", "varchar(3)"), " CHECK(sjis_len(rtrim(c)) <= 3)");
  EXPECT_EQ(lite.type_check("x", "datetime"), "");
}

// Every date of the years 2000 to 2099 moved by a few offsets, against the calendar.
TEST(DateArithmetic, AgreesWithTheCalendarOverTheCentury) {
  using namespace std::chrono;
  // Covers 36525 days: 100 years of 365 days plus 25 leap days, counting 2000 as a leap year.
  for (sys_days day = sys_days{2000y / January / 1}; day <= sys_days{2099y / December / 31}; day += days{1}) {
    const year_month_day ymd{day};
    char in[16];
    // Writes a two-digit year, month and day, so 2024-03-01 becomes 240301.
    std::snprintf(in, sizeof in, "%02d%02u%02u", static_cast<int>(ymd.year()) % 100, static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    // -366 reaches back across a year, including from 2000 into 1999, and 31 crosses a month; the
    // expected text wraps the year to two digits in the same way.
    for (int offset : {-1, 0, 1, 31, -366}) {
      const year_month_day r{day + days{offset}};
      char want[16];
      std::snprintf(want, sizeof want, "%02d%02u%02u", static_cast<int>(r.year()) % 100,
                    static_cast<unsigned>(r.month()), static_cast<unsigned>(r.day()));
      ASSERT_EQ(rt::yymmdd_add(in, offset), std::optional<std::string>(want)) << in << " " << offset;
    }
  }
}

// The date arithmetic as statements use it on SQLite: a result, or a failed
// statement that writes nothing.
TEST(DateArithmetic, StatementsOnSqlite) {
  fx::TempDb db;
  // n has no declared type, so -1, NULL and 'x' are stored as the literals give them.
  db.exec("CREATE TABLE src (s char(6) COLLATE RTRIM NULL, n NULL)");  // n takes any value as given
  db.exec("CREATE TABLE r (v char(6) NULL, b char(6) NULL)");
  auto t = db.connect();
  struct Case {
    const char* s;  // nullptr: NULL
    const char* n;
    const char* want;  // nullptr: the statement fails
  };
  const Case cases[] = {
      {"240301", "-1", "240229"},  // leap year
      {"230301", "-1", "230228"},
      {"250101", "-1", "241231"},  // year end
      {"240229", "1", "240301"},
      {"240131", "1", "240201"},  // month end
      {"240430", "0", "240430"},
      {"000229", "0", "000229"},   // 2000 is a leap year
      {"000101", "-1", "991231"},  // 1999 written back as yy
      {"991231", "1", "000101"},   // and 2100
      {"240315", "-45", "240130"},
      {"240301  ", "0", "240301"},  // the blanks of a wider char column
      {"240231", "0", nullptr},
      {"230229", "-1", nullptr},
      {"241301", "0", nullptr},
      {"240100", "0", nullptr},
      {"240001", "1", nullptr},
      {"24O301", "0", nullptr},
      {"24031", "0", nullptr},
      {" 40301", "0", nullptr},
      {"", "0", nullptr},
      {"2403011", "0", nullptr},
      {"240301", "'x'", nullptr},
      {nullptr, "0", ""},  // NULL in, NULL out
      {"240301", "NULL", ""},
  };
  for (const Case& c : cases) {
    db.exec("DELETE FROM src");
    db.exec("DELETE FROM r");
    // c.n is spliced in as raw SQL text, so the case "'x'" inserts a string and "NULL" inserts a
    // NULL.
    db.exec("INSERT INTO src VALUES (" + (c.s ? fx::literal(std::optional<std::string>(c.s)) : "NULL") + ", " + c.n +
            ")");
    // One statement computes both fragments for each row, so a bad date in either makes the whole
    // INSERT fail.
    t->execute_immediate("INSERT INTO r SELECT " + lite.date_add_style12("src.n", "src.s") + ", " +
                         lite.business_date("1", "src.s") + " FROM src");
    const std::string label = std::string(c.s ? c.s : "NULL") + " " + c.n;
    // On a failed case the transaction is rolled back and r must be empty, showing nothing was
    // written.
    if (!c.want) {
      EXPECT_EQ(t->SQLCode, -1) << label;
      EXPECT_NE(t->SQLErrText, "") << label;
      t->rollback();
      EXPECT_EQ(db.count("r"), 0) << label;
      continue;
    }
    ASSERT_EQ(t->SQLCode, 0) << label << ": " << t->SQLErrText;
    t->commit();
    const rt::Value v = db.scalar("SELECT v FROM r");
    // An empty want stands for a NULL result.
    if (*c.want == '\0') {
      EXPECT_TRUE(rt::is_null(v)) << label;
    } else {
      EXPECT_EQ(v, rt::Value(std::string(c.want))) << label;
    }
  }
}

TEST(DateArithmetic, BusinessDateOfTheTwoPieces) {
  fx::TempDb db;
  db.exec("CREATE TABLE src (s char(6) COLLATE RTRIM NULL)");
  db.exec("INSERT INTO src VALUES ('240301')");
  // A count of 1 keeps the date and 2 goes one day back, so 240301 becomes 240229 in the leap year
  // 2024.
  EXPECT_EQ(db.scalar("SELECT " + lite.business_date("1", "src.s") + " FROM src"), rt::Value(std::string("240301")));
  EXPECT_EQ(db.scalar("SELECT " + lite.business_date("2", "src.s") + " FROM src"), rt::Value(std::string("240229")));
  // Compared as the settlement condition compares it.
  EXPECT_EQ(rt::as_int(db.scalar("SELECT COUNT(*) FROM src WHERE ( " + lite.date_add_style12("-1", "src.s") +
                                 " BETWEEN '240201' AND '240229')")),
            1);
}

// Texts that differ only in trailing blanks are equal on a connection of the
// backend, also in joins without an index, where SQLite would otherwise probe an
// automatic index through a filter that ignores the collation.
TEST(SqliteDialect, TextComparisonsKeepTheColumnsCollation) {
  // The Transact-SQL form is the plain equality ORed with IS NULL on both sides.
  EXPECT_EQ(tsql.equal_or_both_null("a.x", "b.y"), "(a.x = b.y OR (a.x IS NULL AND b.y IS NULL))");

  fx::TempDb db;
  db.exec("CREATE TABLE a (x char(4) COLLATE RTRIM NULL)");
  db.exec("CREATE TABLE b (y char(4) COLLATE RTRIM NULL)");
  db.exec("CREATE TABLE c (z char(4) NULL)");
  // '15  ' has trailing blanks; under the RTRIM collation it equals '15'.
  db.exec("INSERT INTO a VALUES ('15  '), (NULL)");
  db.exec("INSERT INTO b VALUES ('15'), (NULL), ('16')");
  db.exec("INSERT INTO c VALUES ('15'), (NULL), ('16')");
  // c.z has no collation, yet each join order must count exactly one row: '15  ' in a with '15' in
  // both b and c.
  for (const char* join : {"a.x = b.y", "b.y = a.x", "a.x = c.z"})
    EXPECT_EQ(rt::as_int(db.scalar(std::string("SELECT COUNT(*) FROM a, b, c WHERE b.y = c.z AND ") + join)), 1)
        << join;
  // IN with a subquery keeps the RTRIM match as well, so only the '15  ' row counts and NULL never
  // matches.
  EXPECT_EQ(rt::as_int(db.scalar("SELECT COUNT(*) FROM a WHERE a.x IN (SELECT y FROM b)")), 1);
  // Equal-or-both-null counts the 15 pair and the NULL pair, giving 2.
  EXPECT_EQ(rt::as_int(db.scalar("SELECT COUNT(*) FROM a, b WHERE " + lite.equal_or_both_null("a.x", "b.y"))), 2);
  // The Transact-SQL text also runs on SQLite and gives the same 2.
  EXPECT_EQ(rt::as_int(db.scalar("SELECT COUNT(*) FROM a, b WHERE " + tsql.equal_or_both_null("a.x", "b.y"))), 2);
}

}  // namespace
