// The computer-name part of the work-table names and the checks of what callers hand in.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <string>

#include "timeband/common/pc_name.h"
#include "timeband/common/request_checks.h"

namespace {

// All leading hyphens are dropped, then one trailing hyphen, and every remaining hyphen becomes
// "_". For example, "PC01--" gives "PC01_" and "---" gives "". Every other non-identifier
// character, counted per character and not per byte, becomes one "_": "端末-1" gives "___1".
TEST(PcNamePart, HyphenRuleAndPlainCharacters) {
  const struct {
    const char* computer_name;
    const char* part;
  } cases[] = {
      {"PC-01", "PC_01"},   {"-PC01", "PC01"},    {"PC01-", "PC01"},  {"PC--01", "PC__01"},
      {"PC01--", "PC01_"},  {"---", ""},          {"POS01", "POS01"}, {"--POS", "POS"},
      {"REG-2-B", "REG_2_B"}, {"pos", "pos"},     {"", ""},
      // Anything that is not a plain identifier character becomes "_".
      {"pos.shop", "pos_shop"}, {"POS 1", "POS_1"}, {"a'b;c", "a_b_c"}, {"端末-1", "___1"},
      {"PC-端末", "PC___"},
  };
  for (const auto& c : cases) EXPECT_EQ(tb::pc_name_part(c.computer_name), c.part) << c.computer_name;
}

TEST(ResultTableNames, PlainDistinctAndNotTheSystemsOwn) {
  // Each of the four names must start with a letter or "_", hold only identifier characters and be
  // 1 to 116 characters long. The names must differ from each other regardless of case. None may
  // be a master, journal, work, stored-totals or engine table, or a reserved word, again in any
  // case.
  const auto check = [](std::array<std::string, 4> names) { return tb::result_table_name_error(names); };
  EXPECT_EQ(check({"tb_base", "tb_uri", "tb_hen", "tb_nbk"}), std::nullopt);
  EXPECT_EQ(check({"_x", "A1", "b_2", std::string(116, 'z')}), std::nullopt);

  const struct {
    std::array<std::string, 4> names;
    std::string bad;
  } refused[] = {
      {{"tb_base", "tb uri", "tb_hen", "tb_nbk"}, "tb uri"},
      {{"dbo.base", "tb_uri", "tb_hen", "tb_nbk"}, "dbo.base"},
      {{"tb_base", "tb_uri", "x;DROP TABLE mTenpo", "tb_nbk"}, "x;DROP TABLE mTenpo"},
      {{"tb_base", "tb_uri", "tb_hen", ""}, ""},
      {{"1base", "tb_uri", "tb_hen", "tb_nbk"}, "1base"},
      {{"tb_base", "tb_uri", "tb_hen", std::string(117, 'z')}, std::string(117, 'z')},
      {{"tb_base", "tb_uri", "TB_BASE", "tb_nbk"}, "TB_BASE"},
      {{"tb_base", "MTENPO", "tb_hen", "tb_nbk"}, "MTENPO"},
      {{"dreguriage", "tb_uri", "tb_hen", "tb_nbk"}, "dreguriage"},
      {{"tb_base", "tb_uri", "mTime", "tb_nbk"}, "mTime"},
      {{"tb_base", "tb_uri", "mTime_POS_1_12", "tb_nbk"}, "mTime_POS_1_12"},
      {{"tb_base", "mTimeSeisanSeisan_POS_1_12", "tb_hen", "tb_nbk"}, "mTimeSeisanSeisan_POS_1_12"},
      {{"tb_base", "tb_uri", "tb_hen", "wk_nebiki_3"}, "wk_nebiki_3"},
      {{"mPrtBumonM", "tb_uri", "tb_hen", "tb_nbk"}, "mPrtBumonM"},
      // Stored totals, the engines' own tables and reserved words.
      {{"dTimeZoneBase", "tb_uri", "tb_hen", "tb_nbk"}, "dTimeZoneBase"},
      {{"tb_base", "DTIMEZONEURI", "tb_hen", "tb_nbk"}, "DTIMEZONEURI"},
      {{"tb_base", "tb_uri", "dTimeZoneHen", "tb_nbk"}, "dTimeZoneHen"},
      {{"tb_base", "tb_uri", "tb_hen", "dtimezonenbk"}, "dtimezonenbk"},
      {{"sqlite_stat1", "tb_uri", "tb_hen", "tb_nbk"}, "sqlite_stat1"},
      {{"tb_base", "SQLITE_master", "tb_hen", "tb_nbk"}, "SQLITE_master"},
      {{"tb_base", "tb_uri", "sysobjects", "tb_nbk"}, "sysobjects"},
      {{"tb_base", "tb_uri", "tb_hen", "Key"}, "Key"},
      {{"User", "tb_uri", "tb_hen", "tb_nbk"}, "User"},
      {{"tb_base", "order", "tb_hen", "tb_nbk"}, "order"},
      {{"tb_base", "tb_uri", "INDEX", "tb_nbk"}, "INDEX"},
      {{"tb_base", "tb_uri", "tb_hen", "Pragma"}, "Pragma"},
  };
  for (const auto& r : refused)
    EXPECT_EQ(check(r.names), "テーブル名が不正です(" + r.bad + ")。") << r.bad;
}

TEST(ResultTableNames, EveryKeywordOfTheLinkedSqliteIsRefused) {
  // Goes through every keyword the linked SQLite reports. The name is built from word and size
  // because the returned text is not zero-terminated.
  for (int i = 0; i < sqlite3_keyword_count(); ++i) {
    const char* word = nullptr;
    int size = 0;
    ASSERT_EQ(sqlite3_keyword_name(i, &word, &size), SQLITE_OK);
    const std::string name(word, static_cast<std::size_t>(size));
    EXPECT_NE(tb::result_table_name_error(std::array<std::string, 4>{name, "tb_uri", "tb_hen", "tb_nbk"}),
              std::nullopt)
        << name;
  }
}

TEST(StoreAndRegisterCodes, ZeroToTheSixteenBitMaximumOnly) {
  // The checks take a 64-bit value, so 65548 is refused as it is. Narrowed to 16 bits it would
  // wrap to 12, a valid store.
  for (std::int64_t ok : {0, 12, 32767}) {
    EXPECT_EQ(tb::store_code_error(ok), std::nullopt) << ok;
    EXPECT_EQ(tb::register_code_error(ok), std::nullopt) << ok;
  }
  for (std::int64_t bad : {-1, -32768, -32769, 32768, 65548}) {
    EXPECT_EQ(tb::store_code_error(bad), "店舗コードが不正です(" + std::to_string(bad) + ")。");
    EXPECT_EQ(tb::register_code_error(bad), "レジ番号が不正です(" + std::to_string(bad) + ")。");
  }
}

}  // namespace
