#pragma once
// No exception leaves an entry function: a step that throws is rolled back and
// fails with an error text of its own.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "runtime/host.h"

namespace tb {

// The step's result, or -1 with "予期しないエラーが発生しました。" + the exception's message.
[[nodiscard]] std::int16_t guarded_step(rt::Host& host, std::string& errmsg, const std::function<std::int16_t()>& step);

using Step = std::function<std::int16_t()>;

// The run of an entry: each step guarded, in order; the first failure ends the
// run with -1, after `drop` when it is one of the later steps. 0 when all succeed.
[[nodiscard]] std::int16_t run_steps(rt::Host& host, std::string& errmsg, std::span<const Step> early, std::span<const Step> later,
                       const std::function<void()>& drop);

}  // namespace tb
