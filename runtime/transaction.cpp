#include "runtime/transaction.h"

namespace rt {

// Placeholder until the backends land: every operation fails as "not connected".
Transaction::Transaction() = default;
Transaction::~Transaction() = default;
void Transaction::set_ok() {
  SQLCode = 0;
  SQLDBCode = 0;
  SQLErrText.clear();
}
void Transaction::set_error(std::int32_t dbcode, std::string text) {
  SQLCode = -1;
  SQLDBCode = dbcode;
  SQLErrText = std::move(text);
}
void Transaction::connect() { set_error(-1, "no database backend"); }
void Transaction::disconnect() { conn_.reset(); }
bool Transaction::connected() const { return conn_ != nullptr; }
void Transaction::execute_immediate(const std::string&) { set_error(-1, "not connected"); }
void Transaction::commit() { set_error(-1, "not connected"); }
void Transaction::rollback() { set_error(-1, "not connected"); }
void Transaction::select_into(const std::string&, const std::vector<Value>&, std::vector<Value>&) {
  set_error(-1, "not connected");
}
std::unique_ptr<Cursor> Transaction::open_cursor(const std::string&) {
  set_error(-1, "not connected");
  return nullptr;
}
const Dialect& Transaction::dialect() const { return Dialect::sqlite(); }

}  // namespace rt
