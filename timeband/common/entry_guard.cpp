/*
 * Turns exceptions thrown by entry steps into the result -1, with a rollback and an error text. It
 * also runs an entry's steps in order and stops at the first one that does not return 0.
 */
#include "timeband/common/entry_guard.h"

#include <exception>

#include "timeband/common/sqlca.h"

namespace tb {

std::int16_t guarded_step(rt::Host& host, std::string& errmsg, const std::function<std::int16_t()>& step) {
  const std::string text = "予期しないエラーが発生しました。";
  try {
    return step();
  } catch (const std::exception& e) {
    rollback_quietly(host);
    errmsg = text + e.what();
  } catch (...) {
    rollback_quietly(host);
    errmsg = text;
  }
  return -1;
}

std::int16_t run_steps(rt::Host& host, std::string& errmsg, std::span<const Step> early, std::span<const Step> later,
                       const std::function<void()>& drop) {
  for (const Step& step : early)
    if (guarded_step(host, errmsg, step) != 0) return -1;
  // Only a failure among the later steps calls `drop`; a failing early step returns -1 without it.
  // Any nonzero result, not only -1, counts as a failure.
  for (const Step& step : later) {
    if (guarded_step(host, errmsg, step) != 0) {
      drop();
      return -1;
    }
  }
  return 0;
}

}  // namespace tb
