#pragma once
// No exception leaves an entry function: a step that throws is rolled back and
// fails with a text of its own.
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/host.h"

namespace tb {

// "予期しないエラーが発生しました。" followed by the exception's message.
std::string unexpected_error_text(const char* what);

// Runs `step`; when it throws, rolls the host's transaction back, writes the
// text into `errmsg` and returns -1.
std::int16_t guarded_step(rt::Host& host, std::string& errmsg, const std::function<std::int16_t()>& step);

}  // namespace tb
