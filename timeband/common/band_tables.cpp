/*
 * Builds the SQL text of the per-computer band tables and runs their rebuild. Each level
 * (register, store, all stores) has its own SELECT block. The NOT EXISTS tests of the store and
 * all-stores blocks drop a row whenever a more specific row with the same iTimeNo exists, so each
 * register takes a band from one level only. Time bands are cut into pieces: a band that does not
 * cross midnight is kept whole, and one that does becomes piece 1 ending at '2400' and piece 2
 * starting at '0000'. The fill statements UNION all blocks into one INSERT, and build_band_table
 * runs drop, create, index and fill in that order on one transaction.
 */
#include "timeband/common/band_tables.h"

#include <vector>

#include "timeband/common/ddl.h"
#include "timeband/common/statement_rule.h"

namespace tb {

namespace {

// Skips empty conditions, so an empty scope or date condition adds no stray AND.
std::string and_join(const std::vector<std::string>& conditions) {
  std::string s;
  for (const auto& c : conditions) {
    if (c.empty()) continue;
    if (!s.empty()) s += " AND \n";
    s += c;
  }
  return s;
}

// Store and register columns, and the conditions of a level, for master `m`.
struct LevelParts {
  // At register level these are the band row's own columns. At store level mReg gives the
  // register, so one store row serves every register of the store. At the all-stores level both
  // come from mTenpo and mReg.
  std::string store, reg;
  // Joins and precedence tests of the level; select_block puts them before the caller's
  // conditions.
  std::vector<std::string> conditions;
};

// Example: store 12 has a store row (register 0) for iTimeNo 1, and its register 2 has its own row
// for iTimeNo 1. Register 2 gets its own row and register 1 gets the store row. The all-stores row
// for iTimeNo 1 reaches neither, because the store row exists.
LevelParts level_parts(BandLevel level, const std::string& m) {
  const std::string a = m + "_a";
  const std::string b = m + "_b";
  switch (level) {
    case BandLevel::Register:
      // mTenpo.iDelFlg = 0 at every level keeps the registers of deleted stores out. Both mTenpo
      // and mReg are tied to the band row's store, which ties them to each other.
      return {m + ".iTenpoCd", m + ".iRegNo",
              {"mTenpo.iTenpoCd = " + m + ".iTenpoCd", "mTenpo.iDelFlg = 0", "mReg.iTenpoCd = " + m + ".iTenpoCd",
               "mReg.iRegNo = " + m + ".iRegNo"}};
    case BandLevel::Store:
      // m.iRegNo = 0 marks the store row. The NOT EXISTS drops it for any register that has its
      // own row with the same iTimeNo.
      return {m + ".iTenpoCd", "mReg.iRegNo",
              {"mTenpo.iDelFlg = 0", "mTenpo.iTenpoCd = mReg.iTenpoCd", "mTenpo.iTenpoCd = " + m + ".iTenpoCd",
               "mReg.iTenpoCd = " + m + ".iTenpoCd", m + ".iTenpoCd <> 0", m + ".iRegNo = 0",
               "NOT EXISTS(SELECT * \nFROM " + m + " " + a + " \nWHERE " + a + ".iTenpoCd = mReg.iTenpoCd AND " + a +
                   ".iRegNo = mReg.iRegNo AND " + a + ".iTimeNo = " + m + ".iTimeNo)"}};
    case BandLevel::AllStores:
      // Falls through to the all-stores return below, as any value outside the three would.
      break;
  }
  // The store 0, register 0 row applies to the registers of every store that is not deleted. It is
  // skipped for a register with its own row (first NOT EXISTS) and for a store with a store row
  // (second), both matched on iTimeNo.
  return {"mTenpo.iTenpoCd", "mReg.iRegNo",
          {m + ".iTenpoCd = 0", m + ".iRegNo = 0", "mTenpo.iDelFlg = 0", "mTenpo.iTenpoCd = mReg.iTenpoCd",
           "NOT EXISTS(SELECT * \nFROM " + m + " " + a + " \nWHERE " + a + ".iTenpoCd = mTenpo.iTenpoCd AND " + a +
               ".iTenpoCd = mReg.iTenpoCd AND " + a + ".iRegNo = mReg.iRegNo AND " + a + ".iTimeNo = " + m +
               ".iTimeNo AND " + a + ".iTenpoCd <> 0 AND " + a + ".iRegNo <> 0)",
           "NOT EXISTS(SELECT * \nFROM " + m + " " + b + " \nWHERE " + b + ".iTenpoCd = mTenpo.iTenpoCd AND " + b +
               ".iTenpoCd = mReg.iTenpoCd AND " + b + ".iTimeNo = " + m + ".iTimeNo AND " + b +
               ".iTenpoCd <> 0 AND " + b + ".iRegNo = 0)"}};
}

// The comma join of the master, mTenpo and mReg puts every join in the WHERE. The level's
// conditions are copied so the caller's can be appended after them.
std::string select_block(const std::string& m, const LevelParts& lp, const std::string& rest_of_list,
                         std::vector<std::string> conditions) {
  std::vector<std::string> all = lp.conditions;
  all.insert(all.end(), conditions.begin(), conditions.end());
  return "SELECT " + lp.store + ", " + lp.reg + ", " + m + ".iTimeNo, " + rest_of_list + " \nFROM " + m +
         ", mTenpo, mReg \nWHERE " + and_join(all) + " \n";
}

// Block order within each piece.
constexpr BandLevel kLevels[] = {BandLevel::Register, BandLevel::Store, BandLevel::AllStores};

}  // namespace

std::string time_band_table_create(const rt::Dialect& d, const std::string& table) {
  // iSeqNo is part of the key so that the two pieces of a midnight-crossing band can share store,
  // register and iTimeNo.
  return " CREATE TABLE " + table + " (" + band_columns(d, true) + " , PRIMARY KEY (iTenpoCd, iRegNo, iTimeNo, iSeqNo))";
}

std::string time_band_index_create(const rt::Dialect& d, const std::string& table) {
  // SQLite reads the journal first and looks each line's bands up by register,
  // piece and start time; the columns of the key make it unique all the same.
  if (d.reads_journal_first())
    return " CREATE UNIQUE INDEX IDX_" + table + " ON " + table +
           " (iTenpoCd, iRegNo, iSeqNo, sStartTime, sEndTime, iTimeNo)";
  return " CREATE UNIQUE INDEX IDX_" + table + " ON " + d.owner() + table +
         " (iTenpoCd , iRegNo, iTimeNo , iSeqNo , sStartTime , sEndTime )";
}

std::string settlement_band_table_create(const rt::Dialect& d, const std::string& table) {
  // Settlement bands are never cut, so their key has no iSeqNo. iDateKbn is carried over from
  // mTimeSeisan.
  return " CREATE TABLE " + table + " (" + band_columns(d, false) + " , " +
         column_def(d, "iDateKbn", "smallint", "NULL") + " , PRIMARY KEY (iTenpoCd, iRegNo, iTimeNo))";
}

std::string settlement_band_index_create(const rt::Dialect& d, const std::string& table) {
  return " CREATE UNIQUE INDEX IDX_" + table + " ON " + d.owner() + table +
         " (iTenpoCd , iRegNo, iTimeNo , sStartTime , sEndTime )";
}

// The defaults fit the pieces of a band whose start is after its end. Example: 2200 to 0200 fails
// the Whole test and gives seq 1 from 2200 to '2400' and seq 2 from '0000' to 0200. A band from
// 0900 to 1200 gives only the Whole row. A band whose start equals its end passes no test and
// gives no row.
std::string time_band_select(BandLevel level, BandPiece piece, const std::string& scope) {
  const std::string m = "mTime";
  std::string seq = "1";
  std::string start = m + ".sStartTime";
  std::string end = m + ".sEndTime";
  std::string time_condition = m + ".sStartTime > " + m + ".sEndTime";
  switch (piece) {
    case BandPiece::Whole: time_condition = m + ".sStartTime < " + m + ".sEndTime"; break;
    case BandPiece::BeforeMidnight: end = "'2400'"; break;
    case BandPiece::AfterMidnight:
      seq = "2";
      start = "'0000'";
      break;
  }
  // The scope comes before the time condition; and_join drops the scope when it is empty.
  return select_block(m, level_parts(level, m), seq + ", " + m + ".sTitle, " + start + ", " + end,
                      {scope, time_condition});
}

std::string settlement_band_select(BandLevel level, const std::string& scope) {
  const std::string m = "mTimeSeisan";
  // No time condition: each settlement band is copied with its own start, end and iDateKbn.
  return select_block(m, level_parts(level, m),
                      m + ".sTitle, " + m + ".sStartTime, " + m + ".sEndTime, " + m + ".iDateKbn", {scope});
}

// UNION rather than UNION ALL, so a row produced by two blocks is inserted once. Pieces form the
// outer loop, so the blocks run whole, before midnight, after midnight, each over the three
// levels.
std::string time_band_fill(const std::string& table, const std::string& scope) {
  std::string s = " INSERT INTO " + table + " (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime) \n";
  bool first = true;
  for (BandPiece piece : {BandPiece::Whole, BandPiece::BeforeMidnight, BandPiece::AfterMidnight}) {
    for (BandLevel level : kLevels) {
      if (!first) s += " UNION \n";
      first = false;
      s += time_band_select(level, piece, scope);
    }
  }
  return s;
}

// Three blocks, one per level, in the order of kLevels.
std::string settlement_band_fill(const std::string& table, const std::string& scope) {
  std::string s = " INSERT INTO " + table + " (iTenpoCd, iRegNo, iTimeNo, sTitle, sStartTime, sEndTime, iDateKbn) \n";
  bool first = true;
  for (BandLevel level : kLevels) {
    if (!first) s += " UNION \n";
    first = false;
    s += settlement_band_select(level, scope);
  }
  return s;
}

// Returns 0, or -1 at the first failed step with errmsg set by that step; the steps after a
// failure are not run.
std::int16_t build_band_table(rt::Transaction& t, const BandTableBuild& b, std::string& errmsg) {
  // The table is missing on the first run; a failed drop shows up as a failed CREATE.
  drop_if_there(t, b.table);

  if (!run_statement(t, b.create_sql, b.create_text, errmsg)) return -1;

  // The index is committed with the rows that fill the table.
  if (!b.index_sql.empty() && !execute_or_roll_back(t, b.index_sql, [&](const rt::Transaction& failed) {
        errmsg = error_text(b.index_text, failed);
      }))
    return -1;

  if (!run_statement(t, b.fill_sql, b.fill_text, errmsg)) return -1;
  return 0;
}

// Same steps as the settlement build. Only the fill text differs: it is a general work-table text
// without the table name.
BandTableBuild time_band_build(const rt::Dialect& d, const std::string& table, const std::string& scope) {
  return {table,
          time_band_table_create(d, table),
          "[" + table + "]の作成(CREATE1)に失敗しました。",
          time_band_index_create(d, table),
          "[" + table + "]の作成(CREATE2)に失敗しました。",
          time_band_fill(table, scope),
          "ワークテーブルの作成(INSERT)に失敗しました。"};
}

BandTableBuild settlement_band_build(const rt::Dialect& d, const std::string& table, const std::string& scope) {
  return {table,
          settlement_band_table_create(d, table),
          "[" + table + "]の作成(CREATE1)に失敗しました。",
          settlement_band_index_create(d, table),
          "[" + table + "]の作成(CREATE2)に失敗しました。",
          settlement_band_fill(table, scope),
          "[" + table + "]の作成(INSERT)に失敗しました。"};
}

bool drop_table_tested(rt::Transaction& t, const std::string& table) {
  // Unlike the untested drop in build_band_table, the result tells the caller whether the table
  // went away.
  return execute_and_commit(t, " DROP TABLE " + table);
}

}  // namespace tb
