/*
 * Tests the rt string functions. Plain forms count UTF-8 characters, and the b forms count
 * Shift-JIS bytes while never splitting a character. Further cases cover Shift-JIS conversion both
 * ways, UTF-8 checks, number parsing, 16-bit integer wrapping, and the integer and text views of
 * rt::Value. check runs each text case and also requires valid UTF-8, so no function may return
 * half a character. The optional overloads pass a null through as null.
 */
#include "runtime/strings.h"

#include <gtest/gtest.h>

#include <functional>

#include "runtime/value.h"

namespace {

using namespace std::string_literals;

// A named call and its expected text, kept as a function so one table can mix functions of
// different signatures.
struct TextCase {
  const char* what;
  std::function<std::string()> call;
  std::string expected;
};

void check(const std::vector<TextCase>& cases) {
  for (const auto& c : cases) {
    std::string got = c.call();
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_TRUE(rt::is_valid_utf8(got)) << c.what;
  }
}

// lenb counts Shift-JIS bytes: 1 for half-width katakana, 2 for a double-byte character, and 2 for
// a character with no Shift-JIS form. This always matches the size of to_sjis, which writes a
// two-byte substitute for such a character.
TEST(Strings, LengthsCountCharactersOrShiftJisBytes) {
  struct {
    const char* s;
    std::int32_t chars, bytes;
  } cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"ﾃｽﾄ", 3, 3},          // half-width katakana: one byte each
      {"テスト", 3, 6},       // double-byte characters
      {"aテｽ", 3, 4},
      {"　", 1, 2},           // ideographic space
      {"😀", 1, 2},           // no Shift-JIS form: counts 2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt::len(c.s), c.chars) << c.s;
    EXPECT_EQ(rt::lenb(c.s), c.bytes) << c.s;
    EXPECT_EQ(rt::to_sjis(c.s).size(), static_cast<std::size_t>(c.bytes)) << c.s;
  }
  EXPECT_EQ(rt::lenb(std::optional<std::string>{}), std::nullopt);
  EXPECT_EQ(rt::lenb(std::optional<std::string>{"テスト"}), 6);
}

// Positions start at 1. Start 0 makes mid return empty and makes replace fail with empty. Counts
// past the end are clipped, replace with a start past the end appends, and fill repeats the
// pattern up to the character count.
TEST(Strings, CharacterFunctions) {
  check({
      {"left", [] { return rt::left("テスト", 2); }, "テス"},
      {"left past end", [] { return rt::left("ab", 5); }, "ab"},
      {"left negative", [] { return rt::left("ab", -1); }, ""},
      {"right", [] { return rt::right("テスト", 2); }, "スト"},
      {"right past end", [] { return rt::right("ab", 9); }, "ab"},
      {"mid to end", [] { return rt::mid("テスト", 2); }, "スト"},
      {"mid", [] { return rt::mid("aテスト", 2, 2); }, "テス"},
      {"mid beyond end", [] { return rt::mid("abc", 4); }, ""},
      {"mid start 0", [] { return rt::mid("abc", 0, 2); }, ""},
      {"mid length 0", [] { return rt::mid("abc", 1, 0); }, ""},
      {"mid long length", [] { return rt::mid("abc", 2, 99); }, "bc"},
      {"fill", [] { return rt::fill("ab", 5); }, "ababa"},
      {"fill kana", [] { return rt::fill("テス", 3); }, "テステ"},
      {"fill empty", [] { return rt::fill("", 3); }, ""},
      {"fill 0", [] { return rt::fill("x", 0); }, ""},
      {"replace", [] { return rt::replace("ABCDEF", 3, 2, "ZZZZ"); }, "ABZZZZEF"},
      {"replace past end", [] { return rt::replace("ABCDEF", 3, 50, "ZZZZ"); }, "ABZZZZ"},
      {"replace start past end appends", [] { return rt::replace("ABCDEF", 50, 3, "ZZ"); }, "ABCDEFZZ"},
      {"replace inserts", [] { return rt::replace("テト", 2, 0, "ス"); }, "テスト"},
      {"replace start 0 fails", [] { return rt::replace("abc", 0, 1, "x"); }, ""},
      {"trim", [] { return rt::trim("  a b  "); }, "a b"},
      {"trim keeps ideographic space", [] { return rt::trim(" 　a "); }, "　a"},
      {"lefttrim", [] { return rt::lefttrim("  a "); }, "a "},
      {"righttrim", [] { return rt::righttrim("  a "); }, "  a"},
      {"trimb", [] { return rt::trimb(" ﾃｽﾄ "); }, "ﾃｽﾄ"},
  });
  // A null optional stays null, and a present value is trimmed as usual.
  EXPECT_EQ(rt::trim(std::optional<std::string>{}), std::nullopt);
  EXPECT_EQ(rt::trim(std::optional<std::string>{" 240101 "}), "240101");
}

// A double-byte character cut by a byte position or count is left out whole.
TEST(Strings, ByteFunctionsKeepWholeCharacters) {
  // In "aテスト", テ is bytes 2–3 and ス bytes 4–5, so midb from 2 for 3 bytes gets all of テ and half
  // of ス and returns テ. From 3 for 2 bytes, both ends are cut and the result is empty. replaceb
  // counts a cut character as replaced: in "テスト", bytes 2–3 hold half of テ and half of ス, so both
  // go and "xト" remains.
  check({
      {"leftb", [] { return rt::leftb("テスト", 4); }, "テス"},
      {"leftb cuts テ", [] { return rt::leftb("テスト", 3); }, "テ"},
      {"leftb half-width", [] { return rt::leftb("ﾃｽﾄ", 2); }, "ﾃｽ"},
      {"rightb", [] { return rt::rightb("テスト", 4); }, "スト"},
      {"rightb cuts ス", [] { return rt::rightb("テスト", 3); }, "ト"},
      {"rightb half-width", [] { return rt::rightb("ﾃｽﾄ", 2); }, "ｽﾄ"},
      {"rightb past end", [] { return rt::rightb(" 240101", 9); }, " 240101"},
      {"rightb six of a date", [] { return rt::rightb("20240101", 6); }, "240101"},
      {"midb", [] { return rt::midb("aテスト", 2, 2); }, "テ"},
      {"midb to end", [] { return rt::midb("aテスト", 4); }, "スト"},
      {"midb starts on a second byte", [] { return rt::midb("aテスト", 3); }, "スト"},
      {"midb ends on a first byte", [] { return rt::midb("aテスト", 2, 3); }, "テ"},
      {"midb in both halves", [] { return rt::midb("aテスト", 3, 2); }, ""},
      {"midb half-width", [] { return rt::midb("ﾃｽﾄ", 2, 1); }, "ｽ"},
      {"midb beyond end", [] { return rt::midb("テスト", 7); }, ""},
      {"midb length 0", [] { return rt::midb("テスト", 1, 0); }, ""},
      {"fillb stops before a cut character", [] { return rt::fillb("テ", 5); }, "テテ"},
      {"fillb mixed", [] { return rt::fillb("aテ", 4); }, "aテa"},
      {"replaceb", [] { return rt::replaceb("テスト", 3, 2, "x"); }, "テxト"},
      {"replaceb cut characters count as replaced", [] { return rt::replaceb("テスト", 2, 2, "x"); }, "xト"},
      {"replaceb appends", [] { return rt::replaceb("テ", 9, 1, "x"); }, "テx"},
  });
  EXPECT_EQ(rt::rightb(std::optional<std::string>{}, 6), std::nullopt);
}

// pos and posb give the match position in characters or in bytes. They return 0 when there is no
// match, for an empty pattern, or when start lies outside 1 to the length. In "テ-テ-", byte start 3
// finds the first hyphen at byte 3, while character start 3 finds the second hyphen at character
// 4, which is byte 6.
TEST(Strings, PositionsInCharactersAndBytes) {
  struct {
    const char *s1, *s2;
    std::int32_t start, chars, bytes;
  } cases[] = {
      {"ab-cd", "-", 1, 3, 3},
      {"テ-ト", "-", 1, 2, 3},
      {"ﾃ-ﾄ", "-", 1, 2, 2},
      {"ソ\\", "\\", 1, 2, 3},  // ソ ends in the byte of "\" in Shift-JIS: no match inside it
      {"a-b-c", "-", 3, 4, 4},
      {"テ-テ-", "-", 3, 4, 3},  // byte 3 is the first hyphen
      {"テ-テ-", "-", 4, 4, 6},
      {"abc", "x", 1, 0, 0},
      {"abc", "", 1, 0, 0},
      {"abc", "a", 0, 0, 0},
      {"abc", "c", 4, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt::pos(c.s1, c.s2, c.start), c.chars) << c.s1 << " / " << c.start;
    EXPECT_EQ(rt::posb(c.s1, c.s2, c.start), c.bytes) << c.s1 << " / " << c.start;
  }
  // Without a start, the search begins at 1: ト is character 3 and begins at byte 5.
  EXPECT_EQ(rt::pos("テスト", "ト"), 3);
  EXPECT_EQ(rt::posb("テスト", "ト"), 5);
}

// from_sjis returns null for a lead byte cut short or for a byte it cannot read. Text that has
// Shift-JIS forms must survive the round trip at the end unchanged.
TEST(Strings, ShiftJisConversion) {
  EXPECT_EQ(rt::to_sjis("ﾃｽﾄ"), "\xC3\xBD\xC4");
  EXPECT_EQ(rt::to_sjis("テスト"), "\x83\x65\x83\x58\x83\x67");
  EXPECT_EQ(rt::to_sjis("a😀b"), "a\x81\x48" "b");  // no Shift-JIS form: full-width "？"
  EXPECT_EQ(rt::from_sjis("\x83\x65\x83\x58\x83\x67"), "テスト");
  EXPECT_EQ(rt::from_sjis("\x83\x5C"), "ソ");
  EXPECT_EQ(rt::from_sjis("\x83"), std::nullopt);  // lead byte without its second byte
  EXPECT_EQ(rt::from_sjis("a\xFF"), std::nullopt);
  for (const char* s : {"", "abc", "テスト", "ﾃｽﾄ", "売上集計表 ｴﾗｰ"}) EXPECT_EQ(rt::from_sjis(rt::to_sjis(s)), s);
}

// Each bad string breaks UTF-8 in its own way; the last one is the Shift-JIS form of テ shown in
// the conversion test.
TEST(Strings, Utf8Validity) {
  EXPECT_TRUE(rt::is_valid_utf8(""));
  EXPECT_TRUE(rt::is_valid_utf8("テスト ﾃｽﾄ 😀"));
  for (std::string bad : {"\xC0\xAF"s, "\xED\xA0\x80"s, "\xE3\x81"s, "\x80"s, "\xF4\x90\x80\x80"s, "\x83\x65"s})
    EXPECT_FALSE(rt::is_valid_utf8(bad));
}

TEST(Strings, StrayBytesAreKeptWhole) {
  // Input that is not UTF-8 is never made worse: a stray byte is one character.
  std::string s = "a\xFF" "b";
  EXPECT_EQ(rt::len(s), 3);
  EXPECT_EQ(rt::lenb(s), 4);
  // The stray byte counts 2 in lenb and gets the same two-byte substitute as any character with no
  // Shift-JIS form.
  EXPECT_EQ(rt::to_sjis(s), "a\x81\x48" "b");
  EXPECT_EQ(rt::right(s, 1), "b");
  // Counting characters it takes one position, counting bytes two.
  EXPECT_EQ(rt::left(s, 2), "a\xFF");
  EXPECT_EQ(rt::mid(s, 3, 1), "b");
  EXPECT_EQ(rt::pos(s, "b"), 3);
  EXPECT_EQ(rt::posb(s, "b"), 4);
  // leftb(s, 2) would need bytes 2–3 to take the stray byte, so only "a" fits.
  EXPECT_EQ(rt::leftb(s, 2), "a");
}

// IsNumber accepts surrounding blanks, a sign, a decimal point and an exponent, but not hex or
// full-width digits. Long truncates toward zero and gives 0 for non-numbers and for 4294967296,
// which is a number but lies outside 32 bits. String drops a trailing .0.
TEST(Strings, Numbers) {
  struct {
    const char* s;
    bool is_number;
    std::int32_t as_long;
  } cases[] = {
      {"32.65", true, 32}, {"-3.7", true, -3},         {"12632256", true, 12632256}, {" 255 ", true, 255},
      {"+7", true, 7},     {"1e3", true, 1000},        {".5", true, 0},              {"A16", false, 0},
      {"", false, 0},      {" ", false, 0},            {"1.2.3", false, 0},          {"-", false, 0},
      {"12abc", false, 0}, {"4294967296", true, 0},    {"0x10", false, 0},           {"１２", false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt::IsNumber(c.s), c.is_number) << c.s;
    EXPECT_EQ(rt::Long(c.s), c.as_long) << c.s;
  }
  EXPECT_EQ(rt::String(std::int64_t{-12}), "-12");
  EXPECT_EQ(rt::String(std::int64_t{0}), "0");
  EXPECT_EQ(rt::String(3.0), "3");
  EXPECT_EQ(rt::String(2.5), "2.5");
  EXPECT_EQ(rt::String(0.1), "0.1");
}

// to_integer truncates toward zero and then wraps to 16 bits: 65548 − 65536 = 12, 40000 − 65536 =
// −25536, 32768 becomes −32768 and −32769 becomes 32767.
TEST(Strings, IntegerConversionsTruncateAndWrap) {
  struct {
    double d;
    std::int16_t expected;
  } reals[] = {{2.9, 2}, {-2.9, -2}, {3.7, 3}, {0.0, 0}, {32767.9, 32767}, {65548.0, 12}, {40000.0, -25536}};
  for (const auto& c : reals) EXPECT_EQ(rt::to_integer(c.d), c.expected) << c.d;
  struct {
    std::int64_t n;
    std::int16_t expected;
  } longs[] = {{65548, 12}, {40000, -25536}, {-1, -1}, {32767, 32767}, {32768, -32768}, {-32769, 32767}};
  for (const auto& c : longs) EXPECT_EQ(rt::to_integer(c.n), c.expected) << c.n;
}

// as_int keeps 64 bits: 9007199254740993 survives, though a double cannot hold it exactly. It
// truncates fractions toward zero and gives null for non-numeric, empty or null values. as_text
// gives null only for a null Value.
TEST(Values, IntegerAndTextOfAValue) {
  EXPECT_EQ(rt::as_int(rt::Value{std::int64_t{40000}}), 40000);
  EXPECT_EQ(rt::as_int(rt::Value{2.9}), 2);
  EXPECT_EQ(rt::as_int(rt::Value{-2.9}), -2);
  EXPECT_EQ(rt::as_int(rt::Value{std::string(" 17 ")}), 17);
  EXPECT_EQ(rt::as_int(rt::Value{std::string("9007199254740993")}), 9007199254740993);
  EXPECT_EQ(rt::as_int(rt::Value{std::string("-3.5")}), -3);
  EXPECT_EQ(rt::as_int(rt::Value{std::string("abc")}), std::nullopt);
  EXPECT_EQ(rt::as_int(rt::Value{std::string("")}), std::nullopt);
  EXPECT_EQ(rt::as_int(rt::Value{}), std::nullopt);
  EXPECT_EQ(rt::as_text(rt::Value{std::int64_t{-5}}), "-5");
  EXPECT_EQ(rt::as_text(rt::Value{2.5}), "2.5");
  EXPECT_EQ(rt::as_text(rt::Value{std::string("テスト")}), "テスト");
  EXPECT_EQ(rt::as_text(rt::Value{}), std::nullopt);
}

}  // namespace
