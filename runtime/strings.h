#pragma once
// The global string functions the programs call. A name ending in "b" counts
// bytes of the text as it would be encoded in Shift-JIS (code page 932): a
// double-byte character counts 2, a half-width katakana 1. The others count
// characters. Texts are UTF-8. Positions are 1-based as callers expect.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Byte length of a text in Shift-JIS; characters that have no Shift-JIS form count 2.
std::int32_t sjis_length(std::string_view s);
// Number of characters (code points) of a UTF-8 text.
std::int32_t char_length(std::string_view s);
// UTF-8 <-> Shift-JIS through iconv. from_sjis returns nullopt on invalid input.
std::string to_sjis(std::string_view utf8);
std::optional<std::string> from_sjis(std::string_view sjis);
bool is_valid_utf8(std::string_view s);
// Equal without regard to the case of the letters A..Z.
bool iequal(std::string_view a, std::string_view b);

std::string fill(std::string_view f, std::int32_t n);
std::string fillb(std::string_view f, std::int32_t n);
std::string left(std::string_view s, std::int32_t n);
std::string leftb(std::string_view s, std::int32_t n);
std::string lefttrim(std::string_view s);
std::string lefttrimb(std::string_view s);
std::int32_t len(std::string_view s);
std::int32_t lenb(std::string_view s);
std::string mid(std::string_view s, std::int32_t x);
std::string midb(std::string_view s, std::int32_t x);
std::string mid(std::string_view s, std::int32_t x, std::int32_t y);
std::string midb(std::string_view s, std::int32_t x, std::int32_t y);
std::int32_t pos(std::string_view s1, std::string_view s2);
std::int32_t posb(std::string_view s1, std::string_view s2);
std::int32_t pos(std::string_view s1, std::string_view s2, std::int32_t start);
std::int32_t posb(std::string_view s1, std::string_view s2, std::int32_t start);
std::string replace(std::string_view s1, std::int32_t x, std::int32_t y, std::string_view s2);
std::string replaceb(std::string_view s1, std::int32_t x, std::int32_t y, std::string_view s2);
std::string right(std::string_view s, std::int32_t n);
std::string rightb(std::string_view s, std::int32_t n);
std::string righttrim(std::string_view s);
std::string righttrimb(std::string_view s);
std::string trim(std::string_view s);
std::string trimb(std::string_view s);

// Null-propagating forms for callers that keep a null state.
std::optional<std::string> trim(const std::optional<std::string>& s);
std::optional<std::int32_t> lenb(const std::optional<std::string>& s);
std::optional<std::string> rightb(const std::optional<std::string>& s, std::int32_t n);
// Plain texts take the forms above without the null; these settle the overloads
// for std::string and literals, which convert to either parameter type.
inline std::string trim(const std::string& s) { return trim(std::string_view(s)); }
inline std::string trim(const char* s) { return trim(std::string_view(s)); }
inline std::int32_t lenb(const std::string& s) { return lenb(std::string_view(s)); }
inline std::int32_t lenb(const char* s) { return lenb(std::string_view(s)); }
inline std::string rightb(const std::string& s, std::int32_t n) { return rightb(std::string_view(s), n); }
inline std::string rightb(const char* s, std::int32_t n) { return rightb(std::string_view(s), n); }

// Number conversions of the platform.
std::string String(std::int64_t n);           // decimal text
std::string String(double d);                 // shortest text that reads back the same
std::int32_t Long(std::string_view s);        // 0 when not a number
bool IsNumber(std::string_view s);
// Truncates toward zero into a 16-bit integer (wrapping like the platform).
std::int16_t to_integer(double d);
// A long handed on as an integer keeps its low 16 bits.
std::int16_t to_integer(std::int64_t n);

}  // namespace rt
