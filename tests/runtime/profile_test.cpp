/*
 * Tests rt::Profile, which reads and writes INI-style setting files found through a base
 * directory. Reads match section and key names without regard to case and fall back to the
 * caller's default. Writes change only the affected line and add missing keys, sections or files.
 * They keep line endings, byte order mark, file mode and Shift-JIS encoding, and they refuse
 * anything that would not read back the same. Writers wait on an rt::FileLock taken on the folder,
 * so threads and processes writing together lose no keys. ProfileFiles gives each test a fresh
 * temporary directory and a Profile rooted there.
 */
#include "runtime/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "runtime/file_lock.h"

#include "runtime/strings.h"
#include "tests/support/fixture.h"

namespace {

namespace fs = std::filesystem;

// Member order matters: tmp must be built before dir reads its path, and dir before profile is
// rooted at it.
class ProfileFiles : public ::testing::Test {
 protected:
  void put(const std::string& name, const std::string& bytes) { tmp.write(name, bytes); }
  // Reads the raw bytes from disk, so a test can compare exact file content, including CRLF, BOM
  // and Shift-JIS bytes.
  std::string get(const std::string& name) { return fx::read_file(dir / name); }
  // Lists what the folder holds, to show that a read creates no file and a write leaves no
  // temporary file behind.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    return out;
  }

  fx::TempDir tmp;
  fs::path dir = tmp.path();
  rt::Profile profile{dir};
};

// The sample holds a key before any section and two sections whose names differ only in case. It
// also has a commented-out key, an empty value, a value containing = and ;, and numbers both valid
// and invalid for ProfileInt.
const std::string kIni =
    "; settings of the site\n"
    "top=outside any section\n"
    "\n"
    "[COLOR]\n"
    "TITLE = 255 \n"
    "MAIN=\n"
    ";HIDDEN=1\n"
    "PATH=a=b; c\n"
    "\n"
    "[color]\n"
    "TITLE=999\n"
    "[TBL_Append]\n"
    "mTime=-1\n"
    "mPrtBumonH=-2\n"
    "mPrtBumonM=+7\n"
    "mTimeSeisan= 12 \n"
    "bad=12abc\n"
    "empty=\n"
    "huge=99999999999\n"
    "wide=40000\n"
    "twosigns=+-5\n";

// Both [COLOR] and [color] exist, and the first one wins, so TITLE reads 255 and never 999. The
// section name " tbl_append " still matches because it is trimmed.
TEST_F(ProfileFiles, ReadsWithoutRegardToLetterCase) {
  put("tolvin.ini", kIni);
  struct {
    const char *section, *key, *expected;
  } cases[] = {
      {"color", "title", "255"},       // first section of the name, value trimmed
      {"COLOR", "Main", ""},           // present but empty: not the default
      {"COLOR", "HIDDEN", "dflt"},     // commented out
      {"COLOR", "path", "a=b; c"},     // '=' and ';' after the first '=' belong to the value
      {"COLOR", "top", "dflt"},        // stands before any section
      {"Color", "missing", "dflt"},
      {"nosection", "TITLE", "dflt"},
      {" tbl_append ", "MTIME", "-1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(profile.ProfileString("tolvin.ini", c.section, c.key, "dflt"), c.expected)
        << c.section << "/" << c.key;
}

// ProfileInt returns the default 5 for anything that is not one signed decimal: trailing letters,
// an empty value, two signs, or 99999999999, which is too big. It returns 40000 unchanged, so the
// result is 32-bit rather than 16-bit.
TEST_F(ProfileFiles, ProfileIntReadsSignedDecimal) {
  put("tolvin.ini", kIni);
  struct {
    const char* key;
    std::int32_t expected;
  } cases[] = {
      {"mTime", -1}, {"mPrtBumonH", -2}, {"mPrtBumonM", 7}, {"mTimeSeisan", 12}, {"wide", 40000},
      {"bad", 5},    {"empty", 5},       {"huge", 5},       {"missing", 5},     {"twosigns", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(profile.ProfileInt("tolvin.ini", "tbl_append", c.key, 5), c.expected) << c.key;
}

// Reading a missing file, or a file with an empty name, yields the default, and the empty folder
// afterwards shows nothing was created.
TEST_F(ProfileFiles, MissingFileGivesDefaultsAndIsNotCreated) {
  EXPECT_EQ(profile.ProfileString("none.ini", "PATH", "CSV_BUMON", ""), "");
  EXPECT_EQ(profile.ProfileString("none.ini", "PATH", "CSV_BUMON", "x"), "x");
  EXPECT_EQ(profile.ProfileInt("none.ini", "REG", "GluInput", -1), -1);
  EXPECT_EQ(profile.ProfileInt("", "REG", "GluInput", 3), 3);
  EXPECT_TRUE(names().empty());
}

// The file uses CRLF, and its last line has no line ending. An existing key, found
// case-insensitively, is updated in place. A new key goes after the last key line of its section,
// before the blank line, with the file's CRLF ending. A key added at the end first gives the
// unterminated last line its CRLF.
TEST_F(ProfileFiles, WriteChangesOnlyItsOwnLine) {
  const std::string before =
      "; colours\r\n"
      "[COLOR]\r\n"
      "Title = 1\r\n"
      "\r\n"
      "[tolvin_prt_month]\r\n"
      "bumon_prt=1\r\n"
      "; keep me\r\n"
      "PLU_prt=1\r\n"
      "\r\n"
      "[PATH]\r\n"
      "CSV_BUMON=/x";
  put("tolvin.ini", before);

  EXPECT_EQ(profile.SetProfileString("tolvin.ini", "TOLVIN_PRT_MONTH", "plu_PRT", std::string("0")), 1);
  EXPECT_EQ(profile.SetProfileString("tolvin.ini", "tolvin_prt_month", "TIME_prt", std::string("1")), 1);
  EXPECT_EQ(profile.SetProfileString("tolvin.ini", "path", "CSV_TIME", std::string("/y")), 1);
  EXPECT_EQ(get("tolvin.ini"),
            "; colours\r\n"
            "[COLOR]\r\n"
            "Title = 1\r\n"
            "\r\n"
            "[tolvin_prt_month]\r\n"
            "bumon_prt=1\r\n"
            "; keep me\r\n"
            "PLU_prt=0\r\n"
            "TIME_prt=1\r\n"
            "\r\n"
            "[PATH]\r\n"
            "CSV_BUMON=/x\r\n"
            "CSV_TIME=/y\r\n");
  // The key keeps the spelling and spacing before "=" that the file gives it.
  EXPECT_EQ(profile.SetProfileString("tolvin.ini", "color", "TITLE", std::string("12632256")), 1);
  // Spacing after the = is not kept: "Title = 1" becomes "Title =12632256".
  EXPECT_NE(get("tolvin.ini").find("\r\nTitle =12632256\r\n"), std::string::npos);
  EXPECT_EQ(profile.ProfileString("tolvin.ini", "COLOR", "title", ""), "12632256");
  EXPECT_EQ(names(), std::vector<std::string>{"tolvin.ini"});  // no temporary file left
}

// A missing section is appended after one blank line, and the unterminated "GluInput=1" first gets
// its newline, giving "\n\n[TBL_Append]".
TEST_F(ProfileFiles, WriteCreatesMissingSectionAndFile) {
  put("tolvin.ini", "[REG]\nGluInput=1");
  EXPECT_EQ(profile.SetProfileString("tolvin.ini", "TBL_Append", "mTime", std::string("1")), 1);
  EXPECT_EQ(get("tolvin.ini"), "[REG]\nGluInput=1\n\n[TBL_Append]\nmTime=1\n");

  // A missing file is created and holds only the new section and key.
  EXPECT_EQ(profile.SetProfileString("tolvin_csv.ini", "PATH", "CSV_BUMON", std::string("/srv/csv")), 1);
  EXPECT_EQ(get("tolvin_csv.ini"), "[PATH]\nCSV_BUMON=/srv/csv\n");
  EXPECT_EQ(profile.ProfileString("tolvin_csv.ini", "path", "csv_bumon", ""), "/srv/csv");

  // A name inside a folder that does not exist gives -1.
  EXPECT_EQ(profile.SetProfileString("no_such_dir/a.ini", "PATH", "CSV_BUMON", std::string("x")), -1);
}

// A null value changes nothing but still returns 1, whether the key exists or not, and it does not
// create an absent file.
TEST_F(ProfileFiles, NullWriteChangesNothing) {
  const std::string before = "[PATH]\r\nCSV_BUMON=/x\r\n;c\r\n";
  put("tolvin_csv.ini", before);
  EXPECT_EQ(profile.SetProfileString("tolvin_csv.ini", "PATH", "CSV_BUMON", std::nullopt), 1);
  EXPECT_EQ(profile.SetProfileString("tolvin_csv.ini", "PATH", "CSV_NEW", std::nullopt), 1);
  EXPECT_EQ(get("tolvin_csv.ini"), before);
  EXPECT_EQ(profile.SetProfileString("absent.ini", "PATH", "CSV_BUMON", std::nullopt), 1);
  EXPECT_FALSE(fs::exists(dir / "absent.ini"));
}

// Each refused write returns -1 and leaves the file byte for byte unchanged. A newline in the
// value would smuggle in a new section, an = in a key would split at the wrong place, a ] would
// end the section header early, and an empty section name has no header to write.
TEST_F(ProfileFiles, WritesThatWouldNotReadBackAreRefused) {
  const std::string before = "[PATH]\nCSV_BUMON=/x\n";
  put("a.ini", before);
  EXPECT_EQ(profile.SetProfileString("a.ini", "PATH", "CSV_BUMON", std::string("/y\n[EVIL]\nk=v")), -1);
  EXPECT_EQ(profile.SetProfileString("a.ini", "PATH", "A=B", std::string("v")), -1);
  EXPECT_EQ(profile.SetProfileString("a.ini", "PA]TH", "K", std::string("v")), -1);
  EXPECT_EQ(profile.SetProfileString("a.ini", "", "K", std::string("v")), -1);
  EXPECT_EQ(get("a.ini"), before);
}

// The UTF-8 byte order mark stays in front of [PATH], reads look past it, and the 0600 mode
// survives the rewrite.
TEST_F(ProfileFiles, WriteKeepsFileModeAndByteOrderMark) {
  put("a.ini", "\xEF\xBB\xBF[PATH]\nCSV_BUMON=/x\n");
  ASSERT_EQ(::chmod((dir / "a.ini").c_str(), 0600), 0);
  EXPECT_EQ(profile.ProfileString("a.ini", "PATH", "CSV_BUMON", ""), "/x");
  EXPECT_EQ(profile.SetProfileString("a.ini", "PATH", "CSV_BUMON", std::string("/y")), 1);
  EXPECT_EQ(get("a.ini"), "\xEF\xBB\xBF[PATH]\nCSV_BUMON=/y\n");
  EXPECT_EQ(fs::status(dir / "a.ini").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A file without write permission refuses both an update and a new key with -1, and its 0444 mode
// stays as it was.
TEST_F(ProfileFiles, ReadOnlyFileStaysUntouched) {
  const std::string before = "[PATH]\nCSV_BUMON=/x\n";
  put("a.ini", before);
  ASSERT_EQ(::chmod((dir / "a.ini").c_str(), 0444), 0);
  EXPECT_EQ(profile.SetProfileString("a.ini", "PATH", "CSV_BUMON", std::string("/y")), -1);
  EXPECT_EQ(profile.SetProfileString("a.ini", "PATH", "NEW", std::string("1")), -1);
  EXPECT_EQ(get("a.ini"), before);
  EXPECT_EQ(fs::status(dir / "a.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// While another FileLock holds the folder, the write blocks: after 100 ms it has not finished and
// the file is unchanged. Resetting the lock lets the write finish with 1.
TEST_F(ProfileFiles, AWriteWaitsItsTurnInTheFolder) {
  put("a.ini", "[S]\nk=1\n");
  auto other_writer = std::make_unique<rt::FileLock>();
  ASSERT_EQ(other_writer->acquire(dir, std::chrono::milliseconds(0)), rt::LockResult::Acquired);
  auto write = std::async(std::launch::async,
                          [&] { return profile.SetProfileString("a.ini", "S", "k", std::string("2")); });
  EXPECT_EQ(write.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  EXPECT_EQ(get("a.ini"), "[S]\nk=1\n");
  other_writer.reset();
  EXPECT_EQ(write.get(), 1);
  EXPECT_EQ(get("a.ini"), "[S]\nk=2\n");
}

// The parent and a forked child each write 150 distinct keys to one file. Every write must return
// 1 and all 300 keys must read back afterwards. This means no rewrite may start from a copy read
// before the other process's write landed.
TEST_F(ProfileFiles, TwoProcessesWritingDifferentKeysLoseNothing) {
  constexpr int kKeys = 150;
  auto write_keys = [&](const std::string& prefix) {
    int failed = 0;
    for (int i = 0; i < kKeys; ++i)
      if (profile.SetProfileString("a.ini", "S", prefix + std::to_string(i), std::to_string(i)) != 1) ++failed;
    return failed;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit status, 0 only if none of its writes failed, and _exit
  // skips the gtest teardown and atexit handlers copied into the child.
  if (child == 0) _exit(write_keys("child") == 0 ? 0 : 1);
  EXPECT_EQ(write_keys("parent"), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  int missing = 0;
  for (const char* prefix : {"child", "parent"})
    for (int i = 0; i < kKeys; ++i)
      if (profile.ProfileString("a.ini", "S", prefix + std::to_string(i), "") != std::to_string(i)) ++missing;
  EXPECT_EQ(missing, 0);
}

TEST_F(ProfileFiles, ShiftJisFileIsReadAndStaysShiftJis) {
  // In Shift-JIS "ソ" and "表" end in the byte of "\": they must not be taken apart.
  const std::string utf8 =
      "; 売上集計表の設定\r\n"
      "[印刷]\r\n"
      "見出し=部門グループ別 売上集計表ｿﾌﾄ\r\n"
      "フォルダ=C:\\ソフト\\\r\n";
  // Once converted, the text is no longer valid UTF-8, so the UTF-8 results read below show the
  // profile decodes Shift-JIS itself.
  const std::string sjis = rt::to_sjis(utf8);
  ASSERT_FALSE(rt::is_valid_utf8(sjis));
  put("sjis.ini", sjis);

  EXPECT_EQ(profile.ProfileString("sjis.ini", "印刷", "見出し", ""), "部門グループ別 売上集計表ｿﾌﾄ");
  EXPECT_EQ(profile.ProfileString("sjis.ini", "印刷", "フォルダ", ""), "C:\\ソフト\\");

  // The changed value and the new key are written back in Shift-JIS, with the comment line and
  // CRLF endings kept.
  EXPECT_EQ(profile.SetProfileString("sjis.ini", "印刷", "見出し", std::string("時間帯別")), 1);
  EXPECT_EQ(profile.SetProfileString("sjis.ini", "印刷", "件数", std::string("3")), 1);
  EXPECT_EQ(get("sjis.ini"), rt::to_sjis("; 売上集計表の設定\r\n"
                                         "[印刷]\r\n"
                                         "見出し=時間帯別\r\n"
                                         "フォルダ=C:\\ソフト\\\r\n"
                                         "件数=3\r\n"));
  // A value without an exact Shift-JIS form is refused rather than stored with substitutes.
  const std::string kept = get("sjis.ini");
  EXPECT_EQ(profile.SetProfileString("sjis.ini", "印刷", "見出し", std::string("😀")), -1);
  EXPECT_EQ(get("sjis.ini"), kept);
}

// resolve joins a bare name to the profile directory, leaves an absolute path as it is, and leaves
// the name relative when there is no directory.
TEST_F(ProfileFiles, BareNamesAreTakenFromTheProfileDirectory) {
  EXPECT_EQ(profile.resolve("tolvin.ini"), dir / "tolvin.ini");
  EXPECT_EQ(profile.resolve("/etc/x.ini"), fs::path("/etc/x.ini"));
  EXPECT_EQ(rt::Profile{}.resolve("tolvin.ini"), fs::path("tolvin.ini"));

  // An absolute name (start-up directory + file) reaches the same file.
  put("tolvin.ini", "[KVT_URI_SYUKEI_PRT]\nTOTAL_KIN_ZEIKOMI=1\n");
  // The Profile is rooted at dir/other, which is never created here, yet it reads a file through
  // an absolute path.
  rt::Profile elsewhere(dir / "other");
  EXPECT_EQ(elsewhere.ProfileInt((dir / "tolvin.ini").string(), "kvt_uri_syukei_prt", "TOTAL_KIN_ZEIKOMI", -1), 1);
}

// An empty Profile resolves names against the current directory at each call, not at construction:
// the same object reads from a and then from b, and y.ini lands in a.
TEST_F(ProfileFiles, EmptyDirectoryMeansTheCurrentDirectoryOfEachCall) {
  // The working directory is process-wide, so it is restored before any check, leaving later tests
  // in the right folder.
  const fs::path saved = fs::current_path();
  fs::create_directory(dir / "a");
  fs::create_directory(dir / "b");
  put("a/x.ini", "[S]\nk=a\n");
  put("b/x.ini", "[S]\nk=b\n");
  rt::Profile cwd_profile;
  fs::current_path(dir / "a");
  std::string in_a = cwd_profile.ProfileString("x.ini", "S", "k", "");
  int wrote = cwd_profile.SetProfileString("y.ini", "S", "k", std::string("v"));
  fs::current_path(dir / "b");
  std::string in_b = cwd_profile.ProfileString("x.ini", "S", "k", "");
  fs::current_path(saved);
  EXPECT_EQ(in_a, "a");
  EXPECT_EQ(in_b, "b");
  EXPECT_EQ(wrote, 1);
  EXPECT_EQ(get("a/y.ini"), "[S]\nk=v\n");
}

}  // namespace
