#pragma once
// Per-computer band tables: the time bands (from mTime, split at midnight) and
// the settlement bands (from mTimeSeisan, copied whole) of the registers in
// scope, each band taken from the register's own row, else the store's row
// (register 0), else the row for all stores (store 0, register 0).
#include <cstdint>
#include <string>

#include "runtime/transaction.h"

namespace tb {

enum class BandLevel { Register, Store, AllStores };
enum class BandPiece { Whole, BeforeMidnight, AfterMidnight };

// CREATE TABLE of the two layouts (no owner prefix) and their unique indexes.
std::string time_band_table_create(const rt::Dialect& d, const std::string& table);
std::string time_band_index_create(const rt::Dialect& d, const std::string& table);
std::string settlement_band_table_create(const rt::Dialect& d, const std::string& table);
std::string settlement_band_index_create(const rt::Dialect& d, const std::string& table);

// One SELECT block over the masters, mTenpo and mReg. `scope` is a condition that
// limits the registers (e.g. "mReg.iTenpoCd = 12"); empty for none.
std::string time_band_select(BandLevel level, BandPiece piece, const std::string& scope);
std::string settlement_band_select(BandLevel level, const std::string& scope);

// INSERT ... SELECT of all blocks joined by UNION: nine for the time bands
// (pieces whole, before and after midnight, each over the three levels), three
// for the settlement bands.
std::string time_band_fill(const std::string& table, const std::string& scope);
std::string settlement_band_fill(const std::string& table, const std::string& scope);

// How a band table is rebuilt: DROP and COMMIT untested; CREATE by the statement
// rule; the index tested but left pending, so that the fill's COMMIT or ROLLBACK
// covers it (skipped when empty); the fill by the statement rule. Each step text
// is the error text up to "SQL=[".
struct BandTableBuild {
  std::string table;
  std::string create_sql, create_text;
  std::string index_sql, index_text;
  std::string fill_sql, fill_text;
};
[[nodiscard]] std::int16_t build_band_table(rt::Transaction& t, const BandTableBuild& b, std::string& errmsg);

// The statements and step texts of the two band tables under the name `table`.
BandTableBuild time_band_build(const rt::Dialect& d, const std::string& table, const std::string& scope);
BandTableBuild settlement_band_build(const rt::Dialect& d, const std::string& table, const std::string& scope);

// " DROP TABLE " + table, COMMIT on success, ROLLBACK on failure; true on success.
[[nodiscard]] bool drop_table_tested(rt::Transaction& t, const std::string& table);

}  // namespace tb
