#pragma once
// Pieces of the SQLite forms that take several totals of the same lines in one
// pass (one GROUP BY with conditional aggregates) where the Transact-SQL forms
// join one derived table per total.
#include <string>
#include <string_view>

#include "runtime/dialect.h"

namespace tb {

// "FN(expr) as alias" or "FN(DISTINCT expr) as alias", with any sign before FN,
// as an aggregate of the lines that meet `condition` only, without the alias:
// "FN(CASE WHEN condition THEN expr END)". No lines give the same NULL as no group.
std::string conditional_aggregate(std::string_view aggregate, std::string_view condition);

// The journal before a band table in a FROM list: "dRegUriage" + separator as the
// Transact-SQL statement writes it; SQLite reads the journal first
// ("dRegUriage CROSS JOIN "), each line once, instead of once per band.
std::string journal_first(const rt::Dialect& d, std::string_view tsql_separator);

// SQLite: " AND dRegUriage.iRegNo IN (SELECT iRegNo FROM <band>)", which the
// band join implies, so that the journal's store, register and date index
// narrows to the registers and dates of the lines read; "" on Transact-SQL.
std::string journal_registers_of(const rt::Dialect& d, std::string_view band);

}  // namespace tb
