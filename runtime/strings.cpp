#include "runtime/strings.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

// Byte functions work on whole characters: a double-byte character that a byte
// position or count cuts in two is left out of the result (leftb, midb, rightb,
// fillb) or counted as replaced (replaceb), and posb finds only matches that
// start on a character. So no result is ever broken UTF-8 when the input is not.
// A stray byte that is not UTF-8 counts as one character of two bytes, as it
// becomes a substitute "？" in Shift-JIS.

namespace rt {
namespace {

constexpr std::string_view kSjisSubstitute = "\x81\x48";  // full-width question mark

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }
  // Converts as much as it can; returns false on the first byte sequence it
  // cannot convert, leaving `in` there. Output is appended to `out`.
  bool convert(std::string_view& in, std::string& out) {
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char buf[256];
    while (src_left > 0) {
      char* dst = buf;
      std::size_t dst_left = sizeof buf;
      std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buf, static_cast<std::size_t>(dst - buf));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        in = std::string_view(src, src_left);
        return false;
      }
    }
    in = {};
    return true;
  }

 private:
  iconv_t cd_;
};

Iconv& to_sjis_conv() {
  thread_local Iconv conv("CP932", "UTF-8");
  conv.reset();
  return conv;
}

Iconv& from_sjis_conv() {
  thread_local Iconv conv("UTF-8", "CP932");
  conv.reset();
  return conv;
}

// Length of the UTF-8 sequence at the start of s, 0 when it is not a valid one.
std::size_t utf8_seq_len(std::string_view s) {
  if (s.empty()) return 0;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t n;
  std::uint32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  std::uint32_t cp = c & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::int32_t sjis_char_bytes(std::string_view ch) {
  unsigned char c = static_cast<unsigned char>(ch[0]);
  if (c < 0x80) return 1;
  // Half-width katakana U+FF61..U+FF9F: EF BD A1..EF BD BF, EF BE 80..EF BE 9F.
  if (ch.size() == 3 && c == 0xEF) {
    unsigned char c1 = static_cast<unsigned char>(ch[1]), c2 = static_cast<unsigned char>(ch[2]);
    if ((c1 == 0xBD && c2 >= 0xA1) || (c1 == 0xBE && c2 <= 0x9F)) return 1;
  }
  std::string out;
  std::string_view in = ch;
  if (!to_sjis_conv().convert(in, out) || out.empty()) return 2;
  return static_cast<std::int32_t>(out.size());
}

// One character of a text: where it lies in the UTF-8 text and its Shift-JIS size.
struct Unit {
  std::size_t off;
  std::size_t len;
  std::int32_t bytes;
};

std::vector<Unit> split(std::string_view s, bool with_bytes) {
  std::vector<Unit> units;
  units.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8_seq_len(s.substr(i));
    if (n == 0) {
      units.push_back({i, 1, with_bytes ? 2 : 1});
      ++i;
      continue;
    }
    units.push_back({i, n, with_bytes ? sjis_char_bytes(s.substr(i, n)) : 1});
    i += n;
  }
  return units;
}

// Units [first, last) as text.
std::string join(std::string_view s, const std::vector<Unit>& u, std::size_t first, std::size_t last) {
  if (first >= last) return {};
  std::size_t from = u[first].off;
  std::size_t to = u[last - 1].off + u[last - 1].len;
  return std::string(s.substr(from, to - from));
}

// Positions below count characters (bytes = false) or Shift-JIS bytes (bytes = true).
// Each unit covers positions [start, start + size - 1], 1-based.

std::string take_left(std::string_view s, std::int64_t n, bool bytes) {
  if (n <= 0) return {};
  auto u = split(s, bytes);
  std::int64_t used = 0;
  std::size_t i = 0;
  for (; i < u.size() && used + u[i].bytes <= n; ++i) used += u[i].bytes;
  return join(s, u, 0, i);
}

std::string take_right(std::string_view s, std::int64_t n, bool bytes) {
  if (n <= 0) return {};
  auto u = split(s, bytes);
  std::int64_t used = 0;
  std::size_t i = u.size();
  for (; i > 0 && used + u[i - 1].bytes <= n; --i) used += u[i - 1].bytes;
  return join(s, u, i, u.size());
}

// Characters lying wholly within positions [x, x + y - 1]; y < 0 means to the end.
std::string take_mid(std::string_view s, std::int64_t x, std::int64_t y, bool bytes) {
  if (x < 1 || y == 0) return {};
  std::int64_t last = y < 0 ? std::numeric_limits<std::int64_t>::max() : x + y - 1;
  auto u = split(s, bytes);
  std::int64_t start = 1;
  std::size_t first = u.size(), end = u.size();
  for (std::size_t i = 0; i < u.size(); ++i) {
    std::int64_t stop = start + u[i].bytes - 1;
    if (first == u.size()) {
      if (start >= x) first = i;
    }
    if (first != u.size() && stop > last) {
      end = i;
      break;
    }
    start = stop + 1;
  }
  return join(s, u, first, end);
}

std::int32_t find(std::string_view s1, std::string_view s2, std::int64_t from, bool bytes) {
  if (s2.empty() || from < 1) return 0;
  auto u = split(s1, bytes);
  std::int64_t start = 1;
  for (const Unit& unit : u) {
    if (start >= from && s1.compare(unit.off, s2.size(), s2) == 0) return static_cast<std::int32_t>(start);
    start += unit.bytes;
  }
  return 0;
}

std::string do_replace(std::string_view s1, std::int64_t x, std::int64_t y, std::string_view s2, bool bytes) {
  if (x < 1 || y < 0) return {};
  return take_left(s1, x - 1, bytes) + std::string(s2) + take_mid(s1, x + y, -1, bytes);
}

std::string repeat_to(std::string_view f, std::int64_t n, bool bytes) {
  if (n <= 0 || f.empty()) return {};
  std::string rep;
  // Every character counts at least 1, so n / len(f) + 1 copies always suffice.
  std::int64_t copies = n / static_cast<std::int64_t>(split(f, false).size()) + 1;
  rep.reserve(static_cast<std::size_t>(copies) * f.size());
  for (std::int64_t i = 0; i < copies; ++i) rep.append(f);
  return take_left(rep, n, bytes);
}

std::string_view strip(std::string_view s, bool front, bool back) {
  if (front) {
    std::size_t i = s.find_first_not_of(' ');
    s.remove_prefix(i == std::string_view::npos ? s.size() : i);
  }
  if (back) {
    std::size_t i = s.find_last_not_of(' ');
    s = s.substr(0, i == std::string_view::npos ? 0 : i + 1);
  }
  return s;
}

// [+-] digits [. digits] [e [+-] digits], or [+-] . digits [e ...], after trimming blanks.
bool parse_number(std::string_view s, double& out) {
  s = strip(s, true, true);
  if (s.empty()) return false;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  auto digits = [&] {
    std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - start;
  };
  std::size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != s.size()) return false;
  std::string text(s[0] == '+' ? s.substr(1) : s);
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8_seq_len(s.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool iequal(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::int32_t sjis_length(std::string_view s) {
  std::int32_t n = 0;
  for (const Unit& u : split(s, true)) n += u.bytes;
  return n;
}

std::int32_t char_length(std::string_view s) { return static_cast<std::int32_t>(split(s, false).size()); }

std::string to_sjis(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Iconv& conv = to_sjis_conv();
  while (!utf8.empty()) {
    if (conv.convert(utf8, out)) break;
    // A character without a Shift-JIS form, or a stray byte.
    std::size_t n = utf8_seq_len(utf8);
    utf8.remove_prefix(n == 0 ? 1 : n);
    out.append(kSjisSubstitute);
    conv.reset();
  }
  return out;
}

std::optional<std::string> from_sjis(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  if (!from_sjis_conv().convert(sjis, out)) return std::nullopt;
  return out;
}

std::string fill(std::string_view f, std::int32_t n) { return repeat_to(f, n, false); }
std::string fillb(std::string_view f, std::int32_t n) { return repeat_to(f, n, true); }
std::string left(std::string_view s, std::int32_t n) { return take_left(s, n, false); }
std::string leftb(std::string_view s, std::int32_t n) { return take_left(s, n, true); }
std::string lefttrim(std::string_view s) { return std::string(strip(s, true, false)); }
std::string lefttrimb(std::string_view s) { return lefttrim(s); }
std::int32_t len(std::string_view s) { return char_length(s); }
std::int32_t lenb(std::string_view s) { return sjis_length(s); }
std::string mid(std::string_view s, std::int32_t x) { return take_mid(s, x, -1, false); }
std::string midb(std::string_view s, std::int32_t x) { return take_mid(s, x, -1, true); }
std::string mid(std::string_view s, std::int32_t x, std::int32_t y) {
  return y < 0 ? std::string() : take_mid(s, x, y, false);
}
std::string midb(std::string_view s, std::int32_t x, std::int32_t y) {
  return y < 0 ? std::string() : take_mid(s, x, y, true);
}
std::int32_t pos(std::string_view s1, std::string_view s2) { return find(s1, s2, 1, false); }
std::int32_t posb(std::string_view s1, std::string_view s2) { return find(s1, s2, 1, true); }
std::int32_t pos(std::string_view s1, std::string_view s2, std::int32_t start) { return find(s1, s2, start, false); }
std::int32_t posb(std::string_view s1, std::string_view s2, std::int32_t start) { return find(s1, s2, start, true); }
std::string replace(std::string_view s1, std::int32_t x, std::int32_t y, std::string_view s2) {
  return do_replace(s1, x, y, s2, false);
}
std::string replaceb(std::string_view s1, std::int32_t x, std::int32_t y, std::string_view s2) {
  return do_replace(s1, x, y, s2, true);
}
std::string right(std::string_view s, std::int32_t n) { return take_right(s, n, false); }
std::string rightb(std::string_view s, std::int32_t n) { return take_right(s, n, true); }
std::string righttrim(std::string_view s) { return std::string(strip(s, false, true)); }
std::string righttrimb(std::string_view s) { return righttrim(s); }
std::string trim(std::string_view s) { return std::string(strip(s, true, true)); }
std::string trimb(std::string_view s) { return trim(s); }

std::optional<std::string> trim(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return trim(std::string_view(*s));
}
std::optional<std::int32_t> lenb(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return lenb(std::string_view(*s));
}
std::optional<std::string> rightb(const std::optional<std::string>& s, std::int32_t n) {
  if (!s) return std::nullopt;
  return rightb(std::string_view(*s), n);
}

std::string String(std::int64_t n) { return std::to_string(n); }

std::string String(double d) {
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

bool IsNumber(std::string_view s) {
  double d;
  return parse_number(s, d);
}

std::int32_t Long(std::string_view s) {
  double d;
  if (!parse_number(s, d)) return 0;
  d = std::trunc(d);
  // A number outside the range of a long is not a long.
  if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(d);
}

std::int16_t to_integer(double d) {
  if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
  return to_integer(static_cast<std::int64_t>(std::trunc(d)));
}

std::int16_t to_integer(std::int64_t n) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(n)); }

}  // namespace rt
