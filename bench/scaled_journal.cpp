/*
 * Builds SQLite journals by repeating the sample store's week over more days, stores and
 * registers, and gives the benchmarks CPU and memory readings. ScaledDb's constructor creates the
 * source tables, connects the host and creates the two master tables. fill then opens its own
 * SQLite handle on the same file and, in one transaction, replaces the masters' bands, adds stores
 * and registers, and inserts the lines through Inserter. fetch_all instead runs queries through
 * the host's connection. shift_date does its arithmetic on std::chrono days, so month and year
 * ends come out right.
 */
#include "bench/scaled_journal.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "tests/support/sample_store.h"
#include "timeband/common/master_tables.h"

namespace bench {

namespace {

// Reads yymmdd as a day in 2000 to 2099, for example "240229" as 2024-02-29; std::stoi throws on
// text that does not start with a digit.
std::chrono::sys_days to_days(const std::string& yymmdd) {
  const int y = 2000 + std::stoi(yymmdd.substr(0, 2));
  const unsigned m = static_cast<unsigned>(std::stoi(yymmdd.substr(2, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(yymmdd.substr(4, 2)));
  return std::chrono::sys_days(std::chrono::year(y) / std::chrono::month(m) / std::chrono::day(d));
}

// Only a six-character date is shifted; any other text passes through unchanged, and an absent
// date comes back as an empty string rather than null.
std::string shifted(const std::optional<std::string>& yymmdd, int days) {
  return yymmdd && yymmdd->size() == 6 ? shift_date(*yymmdd, days) : yymmdd.value_or("");
}

// SQLITE_DONE counts as success so that a stepped INSERT passes; any other code throws with the
// connection's message after `what`, which for exec is the SQL text.
void check(int rc, sqlite3* h, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(h));
}

// The check constraints' width function; the bench writes ASCII texts only.
void byte_length(sqlite3_context* c, int, sqlite3_value** v) { sqlite3_result_int(c, sqlite3_value_bytes(v[0])); }

void exec(sqlite3* h, const std::string& sql) { check(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), h, sql.c_str()); }

// One prepared INSERT reused for every journal line; the destructor finalizes the statement, and
// copying is deleted so no two copies finalize it.
class Inserter {
 public:
  explicit Inserter(sqlite3* h) : h_(h) {
    check(sqlite3_prepare_v2(h_,
                             "INSERT INTO dRegUriage (sUriageDate, sUriageTime, iTenpoCd, iRegNo, ireceiptNo, "
                             "iMeisaiNo, iToriKbn, iDataKbn, iDataKbn2, iTeiseiKbn, iBumonCd, sCode, iTanka, iKingaku, "
                             "iSuryo, sSystemCd, iSeisansyaCd, sSyouhinCd, sSeisanDate, sSeisanTime, sSysDate, "
                             "iToshiNo) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &st_, nullptr),
          h_, "prepare");
  }
  ~Inserter() { sqlite3_finalize(st_); }
  Inserter(const Inserter&) = delete;
  Inserter& operator=(const Inserter&) = delete;

  // Binds the 22 parameters in the order of the INSERT's column list, starting at 1, so a new
  // column must be added in both places. The reset after the step lets the next call run the same
  // statement.
  void add(const fx::JournalLine& l) {
    int i = 0;
    text(++i, l.sUriageDate);
    text(++i, l.sUriageTime);
    number(++i, l.iTenpoCd);
    number(++i, l.iRegNo);
    number(++i, l.ireceiptNo);
    number(++i, l.iMeisaiNo);
    number(++i, l.iToriKbn);
    for (const auto& n : {l.iDataKbn, l.iDataKbn2, l.iTeiseiKbn, l.iBumonCd}) number(++i, n);
    text(++i, l.sCode);
    for (const auto& n : {l.iTanka, l.iKingaku, l.iSuryo}) number(++i, n);
    text(++i, l.sSystemCd);
    number(++i, l.iSeisansyaCd);
    for (const auto& s : {l.sSyouhinCd, l.sSeisanDate, l.sSeisanTime, l.sSysDate}) text(++i, s);
    number(++i, l.iToshiNo);
    check(sqlite3_step(st_), h_, "insert");
    sqlite3_reset(st_);
  }

 private:
  void text(int i, const std::optional<std::string>& s) {
    // SQLITE_TRANSIENT makes SQLite copy the text when it is bound; an empty optional binds NULL.
    if (s) sqlite3_bind_text(st_, i, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else sqlite3_bind_null(st_, i);
  }
  void number(int i, const std::optional<std::int64_t>& n) {
    if (n) sqlite3_bind_int64(st_, i, *n);
    else sqlite3_bind_null(st_, i);
  }
  sqlite3* h_;
  sqlite3_stmt* st_ = nullptr;
};

}  // namespace

// Example: shift_date("240226", 7) is 26 February 2024 plus seven days; 2024 is a leap year, so
// the result is 4 March, "240304". The year is printed modulo 100, keeping two digits.
std::string shift_date(const std::string& yymmdd, int days) {
  const std::chrono::year_month_day d{to_days(yymmdd) + std::chrono::days(days)};
  char out[16];
  std::snprintf(out, sizeof out, "%02d%02u%02u", static_cast<int>(d.year()) % 100, static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return out;
}

// host_ is built from ui_ and db_, which are declared before it in ScaledDb, so both already exist
// when it is constructed.
ScaledDb::ScaledDb() : host_(ui_, rt::Profile(db_.dir())) {
  db_.create_source_tables();
  db_.folder().write("tolvin.ini", "[database]\nDBMS=SQLite\nDatabase=test.db\n");
  host_.g_dbini = "tolvin.ini";
  host_.gs_currentdir = db_.dir().string() + "/";
  host_.computer_name = [] { return std::string("BENCH"); };
  host_.sqlca = db_.connect();
  // If either master table cannot be created, the constructor throws, so no benchmark runs on a
  // half-built database.
  for (tb::MasterTable t : {tb::MasterTable::mTime, tb::MasterTable::mTimeSeisan})
    if (tb::create_master_table(host_, t, 0) < 0) throw std::runtime_error("master table " + tb::master_table_name(t));
}

// Opens a second connection and registers sjis_len on it. The table's check constraints call that
// function, so inserts on this connection need it.
std::int64_t ScaledDb::fill(int stores, int registers, int days) {
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db_.path().c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open " + db_.path());
  sqlite3_create_function_v2(h, "sjis_len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, byte_length, nullptr,
                             nullptr, nullptr);
  std::int64_t n = 0;
  try {
    exec(h, "BEGIN");
    // Clears the masters so that only the bench's bands, all for store 0 and register 0, remain.
    exec(h, "DELETE FROM mTime");
    exec(h, "DELETE FROM mTimeSeisan");
    std::string bands;
    // Row i is band i+1. For example, i = 0 gives (0, 0, 1, 1, '02', '0200', '0300') and i = 19
    // gives band 20, '2100' to '2200'. Band 21 then wraps past midnight from '2200' to '0200'.
    for (int i = 0; i < 20; ++i) {
      char row[96];
      std::snprintf(row, sizeof row, "%s(0, 0, %d, 1, '%02d', '%02d00', '%02d00')", i ? ", " : "", i + 1, i + 2, i + 2,
                    i + 3);
      bands += row;
    }
    exec(h, "INSERT INTO mTime (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime) VALUES " + bands +
                ", (0, 0, 21, 1, 'night', '2200', '0200')");
    exec(h, "INSERT INTO mTimeSeisan (iTenpoCd, iRegNo, iTimeNo, sTitle, sStartTime, sEndTime, iDateKbn) VALUES "
            "(0, 0, 1, 'day', '0500', '2400', 0), (0, 0, 2, 'next', '0000', '0500', -1)");
    for (int s = 1; s <= stores; ++s) {
      exec(h, fx::insert_sql(fx::Store{s, "store " + std::to_string(s), "", 0}));
      for (int r = 1; r <= registers; ++r) exec(h, fx::insert_sql(fx::Register{s, r, 0}));
    }

    std::vector<fx::JournalLine> week;
    // Keeps only the sample store's lines, which are then copied to every store.
    for (const fx::JournalLine& l : fx::sample::journal())
      if (l.iTenpoCd == fx::sample::store) week.push_back(l);
    Inserter ins(h);
    // Day k uses the sample lines whose iToshiNo is k % 7 + 1, moved by k / 7 * 7 days; for
    // example, k = 9 takes sample day 3 moved seven days. Registers are copied in pairs by adding
    // 2 * pair to the sample register number, and a copy is skipped when the result exceeds
    // `registers`.
    for (int k = 0; k < days; ++k) {
      const int shift = k / 7 * 7;
      for (int s = 1; s <= stores; ++s)
        for (int pair = 0; 2 * pair < registers; ++pair)
          for (const fx::JournalLine& p : week) {
            if (p.iToshiNo != k % 7 + 1 || p.iRegNo + 2 * pair > registers) continue;
            fx::JournalLine l = p;
            l.iTenpoCd = s;
            l.iRegNo = p.iRegNo + 2 * pair;
            l.sUriageDate = shift_date(p.sUriageDate, shift);
            l.sSeisanDate = shifted(p.sSeisanDate, shift);
            // sSysDate is the sales date with the century added, in yyyymmdd form.
            l.sSysDate = "20" + l.sUriageDate;
            // iToshiNo counts days from 1 across the whole journal, not within a week, so every
            // day has its own number.
            l.iToshiNo = k + 1;
            ins.add(l);
            ++n;
          }
    }
    // The journal indexes of a store's database.
    exec(h, "DROP INDEX IX_dRegUriage");
    // The unique key is created after the load, so a duplicate line makes this statement throw
    // rather than an insert.
    exec(h, "CREATE UNIQUE INDEX PK_dRegUriage ON dRegUriage "
            "(sUriageDate, sUriageTime, iTenpoCd, iRegNo, ireceiptNo, iMeisaiNo)");
    exec(h, "CREATE INDEX IX_dRegUriage ON dRegUriage (iTenpoCd, iRegNo, sUriageDate)");
    exec(h, "COMMIT");
  } catch (...) {
    // Closing without COMMIT discards the open transaction along with the connection before the
    // error is rethrown.
    sqlite3_close_v2(h);
    throw;
  }
  sqlite3_close_v2(h);
  return n;
}

// Counts rows until SQLCode leaves 0. Only 100, end of rows, counts as success; any other code
// gives -1. The cursor is closed and a commit issued either way.
std::int64_t ScaledDb::fetch_all(const std::string& sql) {
  rt::Transaction& t = sqlca();
  auto cursor = t.open_cursor(sql);
  if (!cursor) return -1;
  std::int64_t rows = 0;
  std::vector<rt::Value> row;
  for (;;) {
    cursor->fetch(row);
    if (t.SQLCode != 0) break;
    ++rows;
  }
  const bool ok = t.SQLCode == 100;
  cursor->close();
  t.commit();
  return ok ? rows : -1;
}

// Process CPU time over all threads, not wall time; for example, 1 s plus 500000000 ns reads as
// 1.5.
double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
double peak_rss_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace bench
