/*
 * Runs a step and, when it throws, rolls the host's transaction back and writes the fixed text
 * plus the exception's message into `errmsg`. The result is then -1.
 */
#include "timeband/common/guarded_step.h"

#include <exception>

#include "timeband/common/sqlca.h"

namespace tb {

std::string unexpected_error_text(const char* what) {
  // A null message adds nothing, so a non-standard exception yields just the fixed text.
  return std::string("予期しないエラーが発生しました。") + (what ? what : "");
}

std::int16_t guarded_step(rt::Host& host, std::string& errmsg, const std::function<std::int16_t()>& step) {
  try {
    return step();
  } catch (const std::exception& e) {
    rollback_quietly(host);
    errmsg = unexpected_error_text(e.what());
  } catch (...) {
    rollback_quietly(host);
    errmsg = unexpected_error_text(nullptr);
  }
  return -1;
}

}  // namespace tb
