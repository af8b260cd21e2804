/*
 * Tests the CSV output folder window. It loads the PATH section of tolvin_csv.ini into a one-row
 * form and shows only the department group row. On cb_1 it asks for a folder through the API
 * object, appends a separator, writes CSV_BUMON to the file at once and shows the result. A
 * scripted API stands in for the folder dialog, answering from a queue and recording each owner
 * handle and title. A save that fails brings a message box, and the form then shows what the file
 * still holds.
 */
#include <gtest/gtest.h>

#include "frontend/look.h"
#include "frontend/w_csv_path.h"
#include "tests/frontend/fe_test_support.h"

namespace {

// The folder dialog answers from a script and remembers what it was asked.
struct FakeDialog {
  std::vector<std::optional<std::string>> answers;
  std::vector<std::pair<std::intptr_t, std::string>> calls;
};

// Answers are taken from the front of the queue, one per call, so each dialog call needs an answer
// queued beforehand.
class scripted_api : public fe::nvo_win32api {
 public:
  explicit scripted_api(FakeDialog& d) : d_(d) {}
  std::optional<std::string> uf_browsefolder(std::intptr_t owner, const std::string& title) override {
    d_.calls.emplace_back(owner, title);
    auto a = d_.answers.front();
    d_.answers.erase(d_.answers.begin());
    return a;
  }

 private:
  // Held by reference, so the FakeDialog must outlive every API object; the fixture member does.
  FakeDialog& d_;
};

class CsvFolderWindow : public ::testing::Test {
 protected:
  std::unique_ptr<fe::w_csv_path> open_window() {
    // The factory captures the fixture, so every API object the window creates shares the same
    // script.
    auto w = std::make_unique<fe::w_csv_path>(th.host, [this] { return std::make_unique<scripted_api>(dialog); });
    w->open_event();
    // Shown so that isVisible reflects each widget's own hidden state.
    w->show();
    return w;
  }
  std::string stored(const char* key) { return th.host.profile.ProfileString("tolvin_csv.ini", "PATH", key, "<none>"); }

  fe_test::TestHost th;
  FakeDialog dialog;
};

TEST_F(CsvFolderWindow, ShowsOnlyTheDepartmentGroupRow) {
  th.folder.write("tolvin_csv.ini", "[PATH]\nCSV_PLUJAN=/srv/plu/\nCSV_TIME=/srv/time/\n");
  auto w = open_window();
  EXPECT_EQ(w->st_title->text(), "CSVﾃﾞｰﾀ出力先設定・確認");
  EXPECT_TRUE(w->dw_path->bumon_path_t->isVisible());
  EXPECT_TRUE(w->dw_path->bumon_path->isVisible());
  EXPECT_TRUE(w->cb_1->isVisible());
  // Empty because the file has no CSV_BUMON key.
  EXPECT_EQ(w->dw_path->GetItemString(1, "bumon_path"), "");
  for (const QWidget* hidden : std::vector<const QWidget*>{w->dw_path->plujan_path_t, w->dw_path->plujan_path,
                                                           w->dw_path->time_path_t, w->dw_path->time_path, w->cb_2,
                                                           w->cb_3}) {
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
  }
  // The hidden rows hold the stored folders all the same.
  EXPECT_EQ(w->dw_path->GetItemString(1, "plujan_path"), "/srv/plu/");
  EXPECT_EQ(w->dw_path->GetItemString(1, "time_path"), "/srv/time/");
  // cb_2, cb_3 and pb_ok lie outside the window as well.
  for (const QWidget* out : std::vector<const QWidget*>{w->cb_2, w->cb_3, w->pb_ok}) {
    // geometry is in the window's coordinates, so not intersecting rect() means the widget is
    // placed outside the visible area.
    EXPECT_FALSE(w->rect().intersects(out->geometry())) << out->objectName().toStdString();
  }
}

TEST_F(CsvFolderWindow, ChosenFolderIsShownAndStoredAtOnce) {
  th.folder.write("tolvin_csv.ini", "[PATH]\nCSV_PLUJAN=/srv/plu/\n");
  auto w = open_window();
  // One answer for each of the three clicks that follow.
  dialog.answers = {"/data/csv", "/", std::nullopt};

  w->cb_1->click();
  // The dialog is owned by the button's handle and titled for the department CSV.
  EXPECT_EQ(dialog.calls.at(0), std::make_pair(fe::Handle(w->cb_1), std::string("部門別CSV出力先")));
  // "/data/csv" is shown and stored as "/data/csv/".
  EXPECT_EQ(w->dw_path->GetItemString(1, "bumon_path"), "/data/csv/");
  EXPECT_EQ(stored("CSV_BUMON"), "/data/csv/");

  // A folder that already ends in the separator keeps its one separator.
  w->cb_1->click();
  EXPECT_EQ(w->dw_path->GetItemString(1, "bumon_path"), "/");
  EXPECT_EQ(stored("CSV_BUMON"), "/");

  // Nothing chosen: neither the form nor the file changes.
  const std::string before = fx::read_file(th.csv_ini());
  w->cb_1->click();
  EXPECT_EQ(w->dw_path->GetItemString(1, "bumon_path"), "/");
  EXPECT_EQ(fx::read_file(th.csv_ini()), before);

  // Cancel only hides the window. Writing CSV_BUMON left the other key in the file as it was.
  w->pb_chancel->click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(stored("CSV_BUMON"), "/");
  EXPECT_EQ(stored("CSV_PLUJAN"), "/srv/plu/");
  EXPECT_TRUE(th.ui.boxes.empty());
}

// With no file and nothing chosen, no file is created.
TEST_F(CsvFolderWindow, NothingChosenWritesNoFile) {
  auto w = open_window();
  dialog.answers = {std::nullopt};
  w->cb_1->click();
  EXPECT_FALSE(std::filesystem::exists(th.csv_ini()));
  EXPECT_EQ(w->dw_path->GetItemString(1, "bumon_path"), "");
  EXPECT_TRUE(th.ui.boxes.empty());
}

TEST_F(CsvFolderWindow, FailedWriteIsReportedAndTheStoredValueShown) {
  // The expected box for every failed save: no title, the save-failed text and icon value 1.
  const rt::MessageBoxCall failed{"", "CSVデータ出力先を保存できませんでした。", 1, std::nullopt};
  {
    // A line break would add lines to the file: not written.
    th.folder.write("tolvin_csv.ini", "[PATH]\nCSV_BUMON=/old/\n");
    auto w = open_window();
    // An answer with a line break in it, which the window refuses to write.
    dialog.answers = {"/data/a\nCSV_TIME=/x"};
    w->cb_1->click();
    EXPECT_EQ(th.ui.boxes, std::vector<rt::MessageBoxCall>{failed});
    EXPECT_EQ(w->dw_path->GetItemString(1, "bumon_path"), "/old/");
    // The file is byte-for-byte what it was before.
    EXPECT_EQ(fx::read_file(th.csv_ini()), "[PATH]\nCSV_BUMON=/old/\n");
  }
  {
    // The file cannot be written: a folder stands in its place.
    th.ui.boxes.clear();
    // A directory at the file's path makes the write fail even though the text is valid.
    std::filesystem::remove(th.csv_ini());
    std::filesystem::create_directory(th.csv_ini());
    auto w = open_window();
    dialog.answers = {"/data/csv"};
    w->cb_1->click();
    EXPECT_EQ(th.ui.boxes, std::vector<rt::MessageBoxCall>{failed});
    // The file cannot be read back, so the form shows an empty value.
    EXPECT_EQ(w->dw_path->GetItemString(1, "bumon_path"), "");
  }
}

}  // namespace
