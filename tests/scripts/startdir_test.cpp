// The run command's preparation of a start-up folder (scripts/startdir.sh).
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/host.h"
#include "tests/support/fixture.h"

namespace {

namespace fs = std::filesystem;

// The script path comes from the STARTDIR_SCRIPT macro, spliced into the command as a string
// literal. The exit status of std::system is returned, and 0 means success.
int prepare(const fs::path& folder) {
  const std::string cmd = "bash '" STARTDIR_SCRIPT "' '" + folder.string() + "' > /dev/null";
  return std::system(cmd.c_str());
}

// Each case gives the INI file before the script runs and its exact text afterwards.
struct IniCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no tolvin.ini
  std::string after;
  bool sample;  // the sample database is expected beside it
};

// Each case runs in a fresh folder. The script adds or fills a [database] section only when no
// database is named in it. Section and key names match regardless of case and blanks, line ends
// follow the file's own, and unrelated bytes are kept as they are.
TEST(StartDir, NamesTheSampleOnlyWhereNoDatabaseIsNamed) {
  const std::string sample = "[database]\nDBMS=SQLite\nDatabase=sample.db\n";
  const std::vector<IniCase> cases = {
      {"no INI file", std::nullopt, sample, true},
      {"other sections kept, section added at the end",
       "; shop\n[COLOR]\nTITLE=16744576\n\n[kvt_uri_syukei_prt]\nREGTYPE=TQ\n",
       "; shop\n[COLOR]\nTITLE=16744576\n\n[kvt_uri_syukei_prt]\nREGTYPE=TQ\n" + sample, true},
      {"Windows line ends and no last line end",
       "[tolvin_prt_month]\r\nbumon_prt=1\r\nPLU_prt=0",
       "[tolvin_prt_month]\r\nbumon_prt=1\r\nPLU_prt=0\r\n[database]\r\nDBMS=SQLite\r\nDatabase=sample.db\r\n", true},
      {"Shift-JIS bytes kept", "[PATH]\nCSV=\x95\x94\x96\xE5\n", "[PATH]\nCSV=\x95\x94\x96\xE5\n" + sample, true},
      {"empty Database key filled in place", "[COLOR]\nMAIN=1\n[ DataBase ]\nDBMS = sqlite\nDatabase =\nX=1\n",
       "[COLOR]\nMAIN=1\n[ DataBase ]\nDBMS = sqlite\nDatabase =sample.db\nX=1\n", true},
      {"section without the key gets it under its header", "[database]\nDBMS=SQLite\n[y]\nDatabase=other.db\n",
       "[database]\nDatabase=sample.db\nDBMS=SQLite\n[y]\nDatabase=other.db\n", true},
      {"a database named stays", "[database]\nDatabase=pos.db\n", "[database]\nDatabase=pos.db\n", false},
      {"another kind of database stays", "[database]\nDBMS=ODBC\n", "[database]\nDBMS=ODBC\n", false},
      {"another kind named in words stays", "[database]\nDBMS = SQL Server\nDatabase=\n",
       "[database]\nDBMS = SQL Server\nDatabase=\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fx::TempDir folder;
    if (c.before) folder.write("tolvin.ini", *c.before);
    ASSERT_EQ(prepare(folder.path()), 0);
    EXPECT_EQ(fx::read_file(folder.path() / "tolvin.ini"), c.after);
    EXPECT_EQ(fs::exists(folder.path() / "sample.db"), c.sample);
    // Nothing else is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), c.sample ? 2 : 1);
  }
}

// The INI file the script prepares must let f_openconndb connect and find sample data in mTenpo.
TEST(StartDir, TheProgramConnectsToTheSampleAndAnExistingFileIsKept) {
  fx::TempDir folder;
  folder.write("tolvin.ini", "[COLOR]\nMAIN=1\n");
  ASSERT_EQ(prepare(folder.path()), 0);
  rt::RecordingUi ui;
  rt::Host host(ui, rt::Profile(folder.path()));
  rt::Transaction t;
  ASSERT_EQ(rt::f_openconndb(host, t, "tolvin.ini", "database", "DBｺﾈｸﾄｴﾗｰ"), 0);
  std::vector<rt::Value> into;
  t.select_into("SELECT COUNT(*) FROM mTenpo", {}, into);
  ASSERT_EQ(t.SQLCode, 0) << t.SQLErrText;
  EXPECT_GT(rt::as_int(into.at(0)).value_or(0), 0);
  t.disconnect();

  // A sample.db already there, even one that is no database, is never replaced.
  fx::TempDir other;
  other.write("tolvin.ini", "[kvt_uri_syukei_prt]\nREGTYPE=RK\n");
  other.write("sample.db", "not a database");
  ASSERT_EQ(prepare(other.path()), 0);
  EXPECT_EQ(fx::read_file(other.path() / "sample.db"), "not a database");
  EXPECT_EQ(fx::read_file(other.path() / "tolvin.ini"),
            "[kvt_uri_syukei_prt]\nREGTYPE=RK\n[database]\nDBMS=SQLite\nDatabase=sample.db\n");
}

}  // namespace
