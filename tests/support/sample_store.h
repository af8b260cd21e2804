#pragma once
// A small but realistic store for whole runs, benchmarks and sample databases:
// store 12 with two registers over one week (Monday 240226 to Sunday 240303,
// across a leap day), receipts with sales, returns, item and subtotal
// discounts, taxes, subtotals, payments and customer counts, night receipts
// sold after midnight, corrections, a register that settles after midnight
// and a last day it has not settled yet; and a neighbouring store 13 whose
// lines no run of store 12 may take.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/transaction.h"
#include "tests/support/fixture.h"

namespace fx::sample {

inline constexpr std::int16_t store = 12;
inline constexpr std::int16_t other_store = 13;
inline constexpr const char* first_day = "240226";
inline constexpr const char* last_day = "240303";

// The journal lines of both stores, in receipt order.
std::vector<JournalLine> journal();

// The statements that write the sample: store and register rows, the store's
// time bands and settlement bands, and the journal. The database must hold the
// journal and master tables (those the report object creates when missing).
std::vector<std::string> statements();

// Runs the statements on a connected transaction and commits them; false, with
// the database's message in `error`, after the first that fails (rolled back).
bool build(rt::Transaction& t, std::string& error);

}  // namespace fx::sample
