/*
 * Creates the four master tables when needed. For each table, statements() yields a CREATE, at
 * most one unique index and any seed INSERTs. create_master_table may drop the table first, then
 * counts catalogue entries of that name, and only when there are none runs create, index and seeds
 * through run_step, each committed on its own. create_master_tables drives this from the INI flags
 * and writes "1" after a creation.
 */
#include "timeband/common/master_tables.h"

#include <vector>

#include "runtime/strings.h"
#include "timeband/common/ddl.h"
#include "timeband/common/sqlca.h"
#include "timeband/common/statement_rule.h"

namespace tb {

namespace {

constexpr const char* kSection = "TBL_Append";
constexpr const char* kSeedTitle = "初期設定";
constexpr const char* kBoxTitle = "初期データ作成";

// One statement together with the texts needed to report its failure.
struct Statement {
  std::string sql;
  std::string step_text;  // the error text up to "SQL=["
  std::string title;      // of the message box
};

// The parts run in this order: create, then index, then seeds.
struct MasterStatements {
  Statement create;
  std::vector<Statement> index;  // none or one
  std::vector<Statement> seeds;
};

// Seeds name the table without the owner prefix that the index statements use.
std::string seed_insert(const std::string& table, const std::string& columns, const std::string& values) {
  return " INSERT INTO " + table + " (" + columns + ") VALUES ( " + values + " ) ";
}

// The first three columns of mPrtBumonH and mPrtBumonM, each line ended.
std::string bumon_key_columns(const rt::Dialect& d) {
  return column_def(d, "iTenpoCd", "smallint", "NOT NULL") + ", \n  " + column_def(d, "iRegNo", "smallint", "NOT NULL") +
         ", \n  " + column_def(d, "iSeq", "smallint", "NOT NULL") + ", \n  ";
}

MasterStatements mtime(const rt::Dialect& d) {
  MasterStatements m;
  // With iSeqNo included, the key has four columns, so one band number can hold two pieces.
  m.create.sql = " CREATE TABLE mTime (" + band_columns(d, true) + " " + d.constraint_separator() +
                 " PRIMARY KEY (\tiTenpoCd, iRegNo, iTimeNo, iSeqNo))";
  m.create.step_text = "[mTime]の作成(CREATE1)に失敗しました。";
  m.create.title = kBoxTitle;
  m.index.push_back({" CREATE UNIQUE INDEX IDX_mTime  ON " + d.owner() +
                         "mTime (iTenpoCd , iRegNo, iTimeNo , iSeqNo , sStartTime , sEndTime )",
                     "[mTime]の作成(CREATE2)に失敗しました。", kBoxTitle});
  // The seed is store 0, register 0, band 1, piece 1, covering '0000' to '2400': the whole day.
  m.seeds.push_back({seed_insert("mTime", "iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime",
                                 "0, 0, 1, 1, " + sql_literal(kSeedTitle) + ", '0000', '2400'"),
                     "[mTime]の作成(INSERT)に失敗しました。", kBoxTitle});
  return m;
}

MasterStatements mprtbumonh(const rt::Dialect& d) {
  MasterStatements m;
  m.create.sql = " CREATE TABLE mPrtBumonH \n (" + bumon_key_columns(d) +
                 column_def(d, "sTitle", "char(16)", "NOT NULL") + ", \n  " + column_def(d, "iType", "smallint", "") +
                 ", \n  " + column_def(d, "iKbn", "smallint", "") +
                 ", \n CONSTRAINT PK_mPrtBumonH_key PRIMARY KEY (\tiTenpoCd, iRegNo, iSeq ))";
  m.create.step_text = "mPrtBumonHテーブルの作成(CREATE)に失敗しました。";
  // The create box of this table has an empty title, while its seed failure shows kBoxTitle.
  m.create.title = "";
  m.seeds.push_back({seed_insert("mPrtBumonH", "iTenpoCd, iRegNo, iSeq, sTitle, iType, iKbn",
                                 "0, 0, 1, " + sql_literal(kSeedTitle) + ", 1, 1"),
                     "[mPrtBumonH]の作成(INSERT)に失敗しました。", kBoxTitle});
  return m;
}

// This table has no index and no seeds, so only the create step runs.
MasterStatements mprtbumonm(const rt::Dialect& d) {
  MasterStatements m;
  m.create.sql = " CREATE TABLE mPrtBumonM\n (" + bumon_key_columns(d) +
                 column_def(d, "sBumonCd", "char(13)", "NOT NULL") +
                 ", \n CONSTRAINT PK_mPrtBumonM_key PRIMARY KEY (\tiTenpoCd, iRegNo, iSeq, sBumonCd ))";
  m.create.step_text = "mPrtBumonMワークテーブルの作成(CREATE)に失敗しました。";
  m.create.title = "";
  return m;
}

MasterStatements mtimeseisan(const rt::Dialect& d) {
  MasterStatements m;
  // No iSeqNo here; each band instead carries a NOT NULL iDateKbn, the date offset that
  // date_condition applies.
  m.create.sql = " CREATE TABLE mTimeSeisan (" + band_columns(d, false) + ", " +
                 column_def(d, "iDateKbn", "smallint", "NOT NULL") + ", PRIMARY KEY (\tiTenpoCd, iRegNo, iTimeNo))";
  m.create.step_text = "[mTimeSeisan]の作成(CREATE1)に失敗しました。";
  m.create.title = kBoxTitle;
  m.index.push_back({" CREATE UNIQUE INDEX IDX_mTimeSeisan  ON " + d.owner() +
                         "mTimeSeisan (iTenpoCd , iRegNo, iTimeNo , sStartTime , sEndTime )",
                     "[mTimeSeisan]の作成(CREATE2)に失敗しました。", kBoxTitle});
  const std::string columns = "iTenpoCd, iRegNo, iTimeNo, sTitle, sStartTime, sEndTime, iDateKbn";
  const std::string title = sql_literal(kSeedTitle);
  // Two seeds: band 1 '0900' to '2400' with offset 0, and band 2 '0000' to '0100' with offset -1.
  // A settlement at '0030' falls in band 2.
  m.seeds.push_back({seed_insert("mTimeSeisan", columns, "0, 0, 1, " + title + ", '0900', '2400', 0"),
                     "[mTimeSeisan]の作成(INSERT)に失敗しました。", kBoxTitle});
  m.seeds.push_back({seed_insert("mTimeSeisan", columns, "0, 0, 2, " + title + ", '0000', '0100', -1"),
                     "[mTimeSeisan]の作成(INSERT)に失敗しました。", kBoxTitle});
  return m;
}

MasterStatements statements(MasterTable t, const rt::Dialect& d) {
  switch (t) {
    case MasterTable::mTime: return mtime(d);
    case MasterTable::mPrtBumonH: return mprtbumonh(d);
    case MasterTable::mPrtBumonM: return mprtbumonm(d);
    case MasterTable::mTimeSeisan: return mtimeseisan(d);
  }
  // Reached only for a value outside the four enumerators; it yields the mTime statements.
  return mtime(d);
}

// Runs one creation step; a failure is shown in a box and rolled back, in the
// order the step asks for. A failing COMMIT is the failure of its statement.
bool run_step(rt::Host& host, rt::Transaction& t, const Statement& st, bool box_before_rollback) {
  std::string text;
  // On failure the callback builds the text from the step text and the failed transaction. When
  // asked, it shows the box from inside the callback.
  const bool ok = execute_and_commit(t, st.sql, [&](const rt::Transaction& failed) {
    text = error_text(st.step_text, failed);
    if (box_before_rollback) host.ui.MessageBox(st.title, text);
  });
  // Otherwise the box is shown after execute_and_commit has returned. Only the create step asks
  // for the box first.
  if (!ok && !box_before_rollback) host.ui.MessageBox(st.title, text);
  return ok;
}

}  // namespace

// The name serves as the table name, the catalogue lookup value and the INI key.
std::string master_table_name(MasterTable t) {
  switch (t) {
    case MasterTable::mTime: return "mTime";
    case MasterTable::mPrtBumonH: return "mPrtBumonH";
    case MasterTable::mPrtBumonM: return "mPrtBumonM";
    case MasterTable::mTimeSeisan: return "mTimeSeisan";
  }
  return "";
}

std::int16_t create_master_table(rt::Host& host, MasterTable table, std::int16_t flg) {
  rt::Transaction& t = sqlca_of(host);
  const rt::Dialect& d = t.dialect();
  const std::string name = master_table_name(table);
  const MasterStatements m = statements(table, d);

  // After the drop, the count below is expected to find nothing, so the table is recreated with
  // its seeds.
  if (flg == -1) drop_if_there(t, name);

  std::vector<rt::Value> row;
  // The name is compared as a quoted literal against the catalogue's name column.
  t.select_into("SELECT COUNT ( *) FROM " + d.catalogue(true) + " WHERE name ='" + name + "' ", {}, row);
  if (t.SQLCode != 0) return -1;
  // An empty result or a count that does not read as an integer ends the call with -1, and nothing
  // is created.
  if (row.empty()) return -1;
  const auto count = rt::as_int(row.front());
  if (!count) return -1;
  // Any existing object of that name leaves the table as it is and returns 0.
  if (*count > 0) return 0;

  if (!run_step(host, t, m.create, true)) return -1;
  // Each earlier step has already been committed, so a failure here returns -1 with the table, or
  // its index, left in place.
  for (const Statement& st : m.index)
    if (!run_step(host, t, st, false)) return -1;
  for (const Statement& st : m.seeds)
    if (!run_step(host, t, st, false)) return -1;
  return 1;
}

void create_master_tables(rt::Host& host, const std::function<std::int16_t(MasterTable, std::int16_t)>& creator) {
  // Tables are handled in this fixed order.
  for (MasterTable table : {MasterTable::mTime, MasterTable::mPrtBumonH, MasterTable::mPrtBumonM,
                            MasterTable::mTimeSeisan}) {
    const std::string key = master_table_name(table);
    try {
      // A missing key reads as 0, so on a fresh INI every table is offered to its creator.
      const std::int32_t flag = host.profile.ProfileInt(host.g_dbini, kSection, key, 0);
      // Flag 1, written after a creation, and any other value skip the table.
      if (flag != 0 && flag != -1) continue;
      // Only 1 is recorded. A result of 0 (already there) writes nothing, so the table is checked
      // again on the next run.
      if (creator(table, static_cast<std::int16_t>(flag)) == 1)
        host.profile.SetProfileString(host.g_dbini, kSection, key, std::string("1"));
    } catch (...) {
      // A throwing creator is rolled back, its flag stays unwritten, and the loop goes on to the
      // next table.
      rollback_quietly(host);
    }
  }
}

}  // namespace tb
