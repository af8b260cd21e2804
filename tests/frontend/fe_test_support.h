#pragma once
// What the window tests share: a host on a temporary folder with the recording
// message boxes, a print module that records its requests, and a watcher that
// deals with the modal windows a command opens.
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/str_prt_parm.h"
#include "frontend/uo_uriage_prt.h"
#include "frontend/w_prt_month_main.h"
#include "runtime/host.h"
#include "tests/support/fixture.h"

namespace fe_test {

// A host on a temporary folder, as start-up leaves it, with sqlca not connected.
struct TestHost {
  TestHost();
  fx::TempDir folder;
  rt::RecordingUi ui;
  rt::Host host;
  std::filesystem::path ini() const { return folder.path() / "tolvin.ini"; }
  std::filesystem::path csv_ini() const { return folder.path() / "tolvin_csv.ini"; }
};

class recording_prt : public fe::uo_uriage_prt {
 public:
  explicit recording_prt(rt::Host& host) : uo_uriage_prt(host) {}
  std::int16_t uf_prt_main(fe::str_prt_parm prm) override {
    requests.push_back(prm);
    return result;
  }
  std::vector<fe::str_prt_parm> requests;
  std::int16_t result = 0;
};

// Puts a recording print module in place of the window's own and returns it.
recording_prt* record_requests(fe::w_prt_month_main& w, rt::Host& host);

// Polls for modal windows; each new one is named in `opened` and handed to
// `handle`, which must close it (the default rejects it).
class ModalWatcher {
 public:
  explicit ModalWatcher(std::function<void(QWidget*)> handle = {});
  std::vector<std::string> opened;  // object names

 private:
  QTimer timer_;
  std::function<void(QWidget*)> handle_;
};

}  // namespace fe_test
