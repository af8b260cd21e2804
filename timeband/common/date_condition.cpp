/*
 * Builds the period fragment that the fill statements append to their WHERE clause. Basis 1 tests
 * the sales date with BETWEEN. Any other basis keeps only settled lines and needs an EXISTS match
 * in `seisan_tbl` on store, register and a time window that holds the settlement time. The
 * settlement date is then shifted by that band's iDateKbn before the same BETWEEN test. The
 * optional overload maps a null basis to 0 and delegates.
 */
#include "timeband/common/date_condition.h"

#include "timeband/common/statement_rule.h"

namespace tb {

namespace {

// A present date is quoted by sql_literal and an absent one becomes the bare word NULL, so both
// bounds can be spliced into the same BETWEEN text.
std::string date_literal(const std::optional<std::string>& date) {
  return date ? sql_literal(*date) : std::string("NULL");
}

}  // namespace

std::string date_condition(const rt::Dialect& d, std::int16_t datekbn, const std::optional<std::string>& from,
                           const std::optional<std::string>& to, const std::string& seisan_tbl) {
  // The bounds are built once and shared, so the sales-date form and the shifted settlement date
  // are tested against identical text.
  const std::string between = " BETWEEN " + date_literal(from) + " AND " + date_literal(to);
  if (datekbn == 1) return " AND ( dRegUriage.sUriageDate" + between + ") \n";

  const std::string& t = seisan_tbl;
  std::string s;
  // Lines whose settlement date is NULL or equal to the dialect's dq_empty() text are left out
  // before any band lookup is tried.
  s += " AND ( dRegUriage.sSeisanDate IS NOT  NULL ) AND \n";
  s += "(dRegUriage.sSeisanDate <> " + d.dq_empty() + ") AND\n";
  s += "EXISTS(SELECT * \n";
  s += "FROM " + t + "\n";
  s += "WHERE  ( " + t + ".iTenpoCd = dRegUriage.iTenpoCd ) AND \n";
  s += "( " + t + ".iRegNo\t= dRegUriage.iRegNo ) AND \n";
  // The window is half-open: a band '0000' to '0100' takes a settlement time '0059' but not
  // '0100', so adjacent bands never both match.
  s += "( " + t + ".sStartTime <= dRegUriage.sSeisanTime ) AND \n";
  s += "( dRegUriage.sSeisanTime < " + t + ".sEndTime ) AND \n";
  // The band's iDateKbn offsets the settlement date through the dialect's date_add_style12. With
  // the seeded band 2 of mTimeSeisan ('0000' to '0100', iDateKbn -1), a settlement at '0030' is
  // tested with its date moved by -1.
  s += "( " + d.date_add_style12(t + ".iDateKbn", "dRegUriage.sSeisanDate") + between + ")) \n";
  return s;
}

std::string date_condition(const rt::Dialect& d, std::optional<std::int16_t> datekbn,
                           const std::optional<std::string>& from, const std::optional<std::string>& to,
                           const std::string& seisan_tbl) {
  // A null date basis selects by settlement date.
  return date_condition(d, datekbn.value_or(0), from, to, seisan_tbl);
}

}  // namespace tb
