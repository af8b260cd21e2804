#pragma once
// The host's global transaction, which every object of the library runs on.
#include <stdexcept>

#include "runtime/host.h"

namespace tb {

// Throws when the host has created no transaction (the entry functions turn
// that into a failure of their own).
inline rt::Transaction& sqlca_of(rt::Host& host) {
  if (!host.sqlca) throw std::runtime_error("sqlca is not created");
  return *host.sqlca;
}

// ROLLBACK on the host's transaction when there is one; for clean-up after an exception.
inline void rollback_quietly(rt::Host& host) noexcept {
  try {
    if (host.sqlca) host.sqlca->rollback();
  } catch (...) {
  }
}

}  // namespace tb
