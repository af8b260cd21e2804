#include "runtime/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "runtime/file_lock.h"
#include "runtime/strings.h"

// A file that is not valid UTF-8 is taken as Shift-JIS and stays Shift-JIS:
// a write puts its one line in Shift-JIS and leaves every other line's bytes as
// they are. A value that has no exact Shift-JIS form is refused (-1, file
// unchanged) rather than stored with substitutes. Lines keep their own endings;
// new lines take the ending of the file's first line (LF in a new file).

namespace rt {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// How long a write waits for another writer of the same folder.
constexpr std::chrono::seconds kWriteWait{10};

struct Line {
  std::string raw;                  // the bytes of the file, without the line ending
  std::string ending;               // "\r\n", "\n", or "" for a last line without one
  std::optional<std::string> text;  // UTF-8; nullopt when the bytes cannot be read
};

struct IniFile {
  bool sjis = false;
  std::string bom;
  std::vector<Line> lines;

  std::string ending() const {
    for (const Line& l : lines)
      if (!l.ending.empty()) return l.ending;
    return "\n";
  }
  std::string bytes() const {
    std::string out = bom;
    for (const Line& l : lines) out += l.raw + l.ending;
    return out;
  }
  // Text as it is to stand in this file; nullopt when it cannot be written exactly.
  std::optional<std::string> encode(const std::string& utf8) const {
    if (!sjis) return utf8;
    std::string s = to_sjis(utf8);
    if (from_sjis(s) != utf8) return std::nullopt;
    return s;
  }
};

std::string_view strip(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

enum class Kind { Other, Section, Key };
struct Entry {
  Kind kind = Kind::Other;
  std::string_view name;
  std::string_view value;
};

Entry classify(const Line& line) {
  if (!line.text) return {};
  std::string_view t = strip(*line.text);
  if (t.empty() || t[0] == ';') return {};
  if (t[0] == '[') {
    std::string_view name = t.substr(1);
    name = name.substr(0, name.find(']'));
    return {Kind::Section, strip(name), {}};
  }
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  std::string_view key = strip(t.substr(0, eq));
  if (key.empty()) return {};
  return {Kind::Key, key, strip(t.substr(eq + 1))};
}

IniFile parse(std::string_view content) {
  IniFile f;
  if (content.substr(0, kBom.size()) == kBom) {
    f.bom = kBom;
    content.remove_prefix(kBom.size());
  }
  f.sjis = !is_valid_utf8(content);
  while (!content.empty()) {
    std::size_t nl = content.find('\n');
    Line line;
    line.raw = std::string(content.substr(0, nl));
    if (nl == std::string_view::npos) {
      content = {};
    } else {
      content.remove_prefix(nl + 1);
      line.ending = "\n";
      if (!line.raw.empty() && line.raw.back() == '\r') {
        line.raw.pop_back();
        line.ending = "\r\n";
      }
    }
    line.text = f.sjis ? from_sjis(line.raw) : std::optional<std::string>(line.raw);
    f.lines.push_back(std::move(line));
  }
  return f;
}

std::optional<std::string> read_file(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

// Where a key stands: only the first section of the name counts.
struct Place {
  std::optional<std::size_t> section;
  std::optional<std::size_t> key;
  std::size_t insert_at = 0;  // after the section's last key
  std::string value;
};

Place locate(const IniFile& f, std::string_view section, std::string_view key) {
  Place p;
  for (std::size_t i = 0; i < f.lines.size(); ++i) {
    Entry e = classify(f.lines[i]);
    if (e.kind == Kind::Section) {
      if (p.section) break;
      if (iequal(e.name, section)) p.section = i, p.insert_at = i + 1;
    } else if (e.kind == Kind::Key && p.section) {
      p.insert_at = i + 1;
      if (!p.key && iequal(e.name, key)) p.key = i, p.value = std::string(e.value);
    }
  }
  return p;
}

std::optional<std::string> lookup(const fs::path& file, const std::string& section, const std::string& key) {
  auto content = read_file(file);
  if (!content) return std::nullopt;
  IniFile f = parse(*content);
  Place p = locate(f, strip(section), strip(key));
  if (!p.key) return std::nullopt;
  return p.value;
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes the whole file anew through a temporary file in its folder and a
// rename, so a reader sees either the old or the new file, never a part.
// A new file gets the usual mode under the umask, an old one keeps its mode.
bool replace_file(const fs::path& target, std::string_view data, std::optional<mode_t> mode) {
  static std::atomic<unsigned> counter{0};
  fs::path dir = target.parent_path();
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tmp = (dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                  std::to_string(counter++)))
              .string();
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = write_all(fd, data) && (!mode || ::fchmod(fd, *mode) == 0) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

Profile::Profile(std::filesystem::path dir) : dir_(std::move(dir)) {}

std::filesystem::path Profile::resolve(const std::string& file) const {
  fs::path p(file);
  if (p.is_absolute() || dir_.empty()) return p;
  return dir_ / p;
}

std::string Profile::ProfileString(const std::string& file, const std::string& section, const std::string& key,
                                   const std::string& default_value) const {
  if (file.empty()) return default_value;
  return lookup(resolve(file), section, key).value_or(default_value);
}

std::int32_t Profile::ProfileInt(const std::string& file, const std::string& section, const std::string& key,
                                 std::int32_t default_value) const {
  if (file.empty()) return default_value;
  auto text = lookup(resolve(file), section, key);
  if (!text || text->empty()) return default_value;
  std::string_view t = *text;
  const bool plus = t[0] == '+';
  if (plus) t.remove_prefix(1);
  if (t.empty() || t[0] == '+' || (plus && t[0] == '-')) return default_value;
  std::int32_t n = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || ptr != t.data() + t.size()) return default_value;
  return n;
}

int Profile::SetProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::optional<std::string>& value) const {
  if (!value) return 1;
  std::string_view sec = strip(section), k = strip(key);
  // Names and values that would not read back as written, or would add lines, are refused.
  if (file.empty() || sec.empty() || k.empty() || has_line_break(sec) || has_line_break(k) ||
      has_line_break(*value) || sec.find(']') != std::string_view::npos || k.find('=') != std::string_view::npos ||
      k[0] == '[' || k[0] == ';')
    return -1;

  fs::path target = resolve(file);
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    target = fs::canonical(target, ec);
    if (ec) return -1;
  }
  // Writers of one folder take turns from the read to the rename, so that none
  // writes back a file without another's change. The folder, not the file, is
  // locked: the rename puts a new file in the old one's place.
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  FileLock turn;
  if (turn.acquire(folder, kWriteWait) != LockResult::Acquired) return -1;

  std::optional<mode_t> mode;
  std::string original;
  if (fs::exists(target, ec)) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return -1;
    // A read-only file stays as it is, though the rename could replace it.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return -1;
    mode = st.st_mode & 07777;
    auto content = read_file(target);
    if (!content) return -1;
    original = std::move(*content);
  } else if (ec) {
    return -1;
  }

  IniFile f = parse(original);
  Place p = locate(f, sec, k);
  std::string nl = f.ending();
  auto close_last_line = [&] {
    if (!f.lines.empty() && f.lines.back().ending.empty()) f.lines.back().ending = nl;
  };
  auto new_line = [&](const std::string& utf8) -> std::optional<Line> {
    auto raw = f.encode(utf8);
    if (!raw) return std::nullopt;
    return Line{*raw, nl, utf8};
  };

  if (p.key) {
    Line& line = f.lines[*p.key];
    auto v = f.encode(*value);
    if (!v) return -1;
    // Keep the key as the file spells it; only what follows "=" changes.
    line.raw = line.raw.substr(0, line.raw.find('=') + 1) + *v;
  } else if (p.section) {
    auto line = new_line(std::string(k) + "=" + *value);
    if (!line) return -1;
    if (p.insert_at == f.lines.size()) close_last_line();
    f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(p.insert_at), std::move(*line));
  } else {
    auto head = new_line("[" + std::string(sec) + "]");
    auto line = new_line(std::string(k) + "=" + *value);
    if (!head || !line) return -1;
    close_last_line();
    if (!f.lines.empty() && !strip(f.lines.back().raw).empty()) f.lines.push_back(Line{"", nl, ""});
    f.lines.push_back(std::move(*head));
    f.lines.push_back(std::move(*line));
  }

  std::string updated = f.bytes();
  if (updated == original && mode) return 1;
  return replace_file(target, updated, mode) ? 1 : -1;
}

}  // namespace rt
