#pragma once
// The FETCH logic the backends share: a forward cursor that reads its first
// row when it opens, so a statement that fails at once fails the OPEN, and
// that stays at its end once there.
#include <optional>
#include <vector>

#include "runtime/transaction.h"

namespace rt {

class ReadAheadCursor : public Cursor {
 public:
  // Reads the first row; false with the outcome set when the statement fails.
  bool prime();
  void fetch(std::vector<Value>& row) override;

 protected:
  explicit ReadAheadCursor(Transaction& t) : t_(t) {}
  enum class Step { Row, End, Error };
  // The next row of the statement; on Error the outcome of t_ is set.
  virtual Step step(std::vector<Value>& row) = 0;
  // Whether the statement is still there to read from.
  virtual bool is_open() const = 0;
  void forget_rows() { pending_.reset(); }

  Transaction& t_;

 private:
  std::optional<std::vector<Value>> pending_;
  bool done_ = false;
};

}  // namespace rt
