#include "runtime/dialect.h"

namespace rt {

const Dialect& Dialect::transact_sql() {
  static const Dialect d(Kind::TransactSql);
  return d;
}
const Dialect& Dialect::sqlite() {
  static const Dialect d(Kind::Sqlite);
  return d;
}

}  // namespace rt
