#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace rt {

// One value read from or bound into a statement; monostate is SQL NULL.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

inline bool is_null(const Value& v) { return std::holds_alternative<std::monostate>(v); }
// Integer of a value (a real is truncated, a text parsed); nullopt for NULL or non-numbers.
std::optional<std::int64_t> as_int(const Value& v);
// Text of a value (numbers as decimal text); nullopt for NULL.
std::optional<std::string> as_text(const Value& v);

}  // namespace rt
