#pragma once
// The master tables mTime, mPrtBumonH, mPrtBumonM and mTimeSeisan, created as the
// flags of the INI section "TBL_Append" call for, with their index and seed rows.
// Shared by the one-store and the store-list report objects.
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/host.h"

namespace tb {

enum class MasterTable { mTime, mPrtBumonH, mPrtBumonM, mTimeSeisan };

// The table's name, which is also its key in "TBL_Append".
std::string master_table_name(MasterTable t);

// One creator: flg -1 drops the table first. Returns 1 created, 0 an object of
// that name exists, -1 the existence check or a creation step failed (creation
// failures are shown in message boxes).
[[nodiscard]] std::int16_t create_master_table(rt::Host& host, MasterTable t, std::int16_t flg);

// Reads each table's flag in the order mTime, mPrtBumonH, mPrtBumonM, mTimeSeisan,
// calls `creator` for the flags 0 and -1 and writes "1" under the key when it
// returns 1. A creator that throws counts as -1: the next table is still tried.
void create_master_tables(rt::Host& host, const std::function<std::int16_t(MasterTable, std::int16_t)>& creator);

// create_master_tables with the four creators of a report object.
template <class Object>
void create_master_tables_of(rt::Host& host, Object& o) {
  create_master_tables(host, [&o](MasterTable table, std::int16_t flg) -> std::int16_t {
    switch (table) {
      case MasterTable::mTime: return o.uf_tbl_create_mtime(flg);
      case MasterTable::mPrtBumonH: return o.uf_tbl_create_mprtbumonh(flg);
      case MasterTable::mPrtBumonM: return o.uf_tbl_create_mprtbumonm(flg);
      case MasterTable::mTimeSeisan: return o.uf_tbl_create_mtimeseisan(flg);
    }
    return -1;
  });
}

}  // namespace tb
