/*
 * Application object. The constructor fills the host's shared runtime objects. open sets the INI
 * names, records the start directory with a trailing separator and connects. It then runs the main
 * window until that window closes, and keeps the result the window left in message. The destructor
 * releases the shared objects in a fixed order.
 */
#include "frontend/selvarn.h"

#include <filesystem>

#include "frontend/w_prt_month_main.h"
#include "runtime/strings.h"

namespace fe {

selvarn::selvarn(rt::Ui& ui, rt::Profile profile, win32api_factory new_win32api)
    : host(ui, std::move(profile)), new_win32api_(std::move(new_win32api)) {
  AppName = "selvarn";
  host.message = std::make_unique<rt::Message>();
  host.sqlca = host.new_transaction();
  host.sqlda = std::make_unique<rt::DynamicDescriptionArea>();
  host.sqlsa = std::make_unique<rt::DynamicStagingArea>();
  host.error = std::make_unique<rt::Error>();
}

selvarn::~selvarn() {
  // In this order; an object already gone is skipped.
  host.sqlca.reset();
  host.sqlda.reset();
  host.sqlsa.reset();
  host.error.reset();
  host.message.reset();
}

void selvarn::open(const std::string&) {
  host.g_ver = "Rev 1.2.4";
  host.g_dbini = "tolvin.ini";
  host.g_csvini = "tolvin_csv.ini";
  const std::optional<std::string> ls_currentdir = new_win32api_()->uf_getcurrentdirectory();
  if (!ls_currentdir) {
    // Without a directory the program stops before any connection and flags halted.
    host.ui.MessageBox("", "");
    halted = true;
    return;
  }
  // The platform's separator, appended without looking at the last character.
  host.gs_currentdir = *ls_currentdir + std::string(1, std::filesystem::path::preferred_separator);
  rt::f_openconndb(host, *host.sqlca, host.g_dbini, "database", "DBｺﾈｸﾄｴﾗｰ");

  host.message->StringParm = "";
  {
    // The window lives only in this block, so it is destroyed before its result is read below.
    w_prt_month_main w(host, new_win32api_);
    w.open_response();
  }
  // The main window leaves its result in message's DoubleParm.
  ii_stat = rt::to_integer(host.message->DoubleParm);
}

}  // namespace fe
