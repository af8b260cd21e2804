/*
 * prime() reads the first row ahead into pending_, and fetch hands that row out before stepping
 * the subclass's statement again. Once step reports the end or an error, done_ is set and the
 * statement is never stepped again.
 */
#include "runtime/read_ahead_cursor.h"

namespace rt {

bool ReadAheadCursor::prime() {
  std::vector<Value> first;
  switch (step(first)) {
    case Step::Row:
      pending_ = std::move(first);
      return true;
    case Step::End:
      done_ = true;
      return true;
    case Step::Error:
      break;
  }
  done_ = true;
  return false;
}

void ReadAheadCursor::fetch(std::vector<Value>& row) {
  if (!is_open()) {
    t_.set_error(-1, "cursor is not open");
    return;
  }
  if (pending_) {
    row = std::move(*pending_);
    pending_.reset();
    t_.set_ok();
    return;
  }
  if (!done_) {
    std::vector<Value> next;
    switch (step(next)) {
      case Step::Row:
        row = std::move(next);
        t_.set_ok();
        return;
      case Step::End:
        break;
      case Step::Error:
        done_ = true;  // reading on would start the statement over
        return;
    }
    done_ = true;
  }
  // Every fetch after the end lands here and reports ok with SQLCode 100.
  t_.set_ok();
  t_.SQLCode = 100;
}

}  // namespace rt
