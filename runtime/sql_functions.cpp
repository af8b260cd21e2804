/*
 * Implements two SQLite scalar functions. yymmdd_add reads six digits as a date in 2000..2099,
 * moves it by a day count through a day number since 1970-01-01 and writes yymmdd back, and
 * sjis_len returns sjis_length of its text. The sql_ wrappers give NULL for NULL input and turn
 * nullopt into a statement error, and register_sql_functions stops at the first registration that
 * fails.
 */
#include "runtime/sql_functions.h"

#include <cmath>

#include "runtime/strings.h"

namespace rt {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Counting from March puts the leap day at the year's end, so January and February belong to the
  // year before; e.g. 2000-03-01 gives era 5, yoe 0 and doy 0, so 5*146097-719468 = 11017.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  // The inverse of days_from_civil: shifting day 0 to 0000-03-01 and flooring by 146097-day eras
  // keeps doe in 0..146096 for dates before 1970 too, and mp 10 and 11 are January and February of
  // the next year.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned month_days(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// SQL: yymmdd_add(text, days). NULL in either gives NULL, as the server's
// expression does; anything that is not a date fails the statement.
void sql_yymmdd_add(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::int64_t days = 0;
  // A float is truncated toward zero, so 2.9 gives 2 and -2.9 gives -2; NaN, or a magnitude of 1e9
  // or more, fails before the cast.
  switch (sqlite3_value_numeric_type(argv[1])) {
    case SQLITE_INTEGER:
      days = sqlite3_value_int64(argv[1]);
      break;
    case SQLITE_FLOAT: {
      const double d = std::trunc(sqlite3_value_double(argv[1]));
      if (!(std::fabs(d) < 1e9)) {
        sqlite3_result_error(ctx, "date arithmetic overflow", -1);
        return;
      }
      days = static_cast<std::int64_t>(d);
      break;
    }
    default:
      sqlite3_result_error(ctx, "number of days is not a number", -1);
      return;
  }
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const std::string_view in(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
  if (auto out = yymmdd_add(in, days)) {
    sqlite3_result_text(ctx, out->c_str(), static_cast<int>(out->size()), SQLITE_TRANSIENT);
  } else {
    const std::string msg = "conversion failed: '" + std::string(in) + "' moved by " + std::to_string(days) +
                            " days is not a date";
    sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
  }
}

void sql_sjis_len(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  sqlite3_result_int64(
      ctx, sjis_length(std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[0])))));
}

}  // namespace

std::optional<std::string> yymmdd_add(std::string_view s, std::int64_t days) {
  if (s.size() < 6) return std::nullopt;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // The value must be six digits followed only by spaces, so '240229  ' is accepted.
    if (i < 6 ? (c < '0' || c > '9') : c != ' ') return std::nullopt;  // blanks of a char column's width
  }
  auto two = [&](std::size_t at) { return static_cast<unsigned>((s[at] - '0') * 10 + (s[at + 1] - '0')); };
  // The year is always 2000 plus the two digits, so month_days checks 29 February against the full
  // year; e.g. '000229' passes.
  const std::int64_t y = 2000 + two(0);
  const unsigned m = two(2), d = two(4);
  if (m < 1 || m > 12 || d < 1 || d > month_days(y, m)) return std::nullopt;
  // From any 2000s date, a shift of more than 5,000,000 days (about 13,700 years) ends outside
  // 1753..9999 anyway, and refusing it here keeps the sums in the conversion small.
  if (days < -5'000'000 || days > 5'000'000) return std::nullopt;
  std::int64_t ry;
  unsigned rm, rd;
  // E.g. '240228' moved by 2 gives 19781 + 2 = 19783, which is 2024-03-01.
  civil_from_days(days_from_civil(y, m, d) + days, ry, rm, rd);
  if (ry < 1753 || ry > 9999) return std::nullopt;  // outside the server's datetime
  char out[7];
  const unsigned yy = static_cast<unsigned>(ry % 100);
  out[0] = static_cast<char>('0' + yy / 10);
  out[1] = static_cast<char>('0' + yy % 10);
  out[2] = static_cast<char>('0' + rm / 10);
  out[3] = static_cast<char>('0' + rm % 10);
  out[4] = static_cast<char>('0' + rd / 10);
  out[5] = static_cast<char>('0' + rd % 10);
  out[6] = '\0';
  return std::string(out, 6);
}

int register_sql_functions(sqlite3* db) {
  // SQLITE_DETERMINISTIC marks each result as fixed by the arguments, and SQLITE_INNOCUOUS lets
  // the functions be used in views and triggers even when trusted_schema is off.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  int rc = sqlite3_create_function_v2(db, "yymmdd_add", 2, flags, nullptr, sql_yymmdd_add, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "sjis_len", 1, flags, nullptr, sql_sjis_len, nullptr, nullptr, nullptr);
  return rc;
}

}  // namespace rt
