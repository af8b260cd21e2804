#pragma once
// What the objects of the library reach of their host application: its
// globals and the platform's services. The application owns one; each report
// object gets a reference. No mutable global state: tests make as many as they like.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/profile.h"
#include "runtime/transaction.h"
#include "runtime/ui.h"

namespace rt {

// The platform's message object: parameters that windows hand over.
struct Message {
  double DoubleParm = 0;
  std::string StringParm;
};
struct DynamicStagingArea {};
struct DynamicDescriptionArea {};
struct Error {};

class Host {
 public:
  explicit Host(Ui& ui, Profile profile = Profile{});

  // Standard objects, created by the application's create event.
  std::unique_ptr<Message> message;
  std::unique_ptr<Transaction> sqlca;
  std::unique_ptr<DynamicDescriptionArea> sqlda;
  std::unique_ptr<DynamicStagingArea> sqlsa;
  std::unique_ptr<Error> error;

  // Globals, in declaration order, with their initial values.
  std::int16_t gi_gyomuno = 0;
  std::int16_t gi_prgno = 0;
  std::string g_ver;
  std::string g_dbini;
  void* g_window = nullptr;
  std::int16_t g_souko = 2;
  std::int16_t gi_syoriflg = 0;
  std::int16_t gi_grpno = 0;
  std::int16_t gi_toricd = 0;
  std::string gs_syear;
  std::string gs_smonth;
  std::string gs_sday;
  std::int16_t gi_jidou = 0;
  std::string g_csvini;
  std::string gs_currentdir;

  // Services of the platform.
  Ui& ui;
  Profile profile;
  std::function<std::string()> computer_name;                  // the machine's name
  std::function<std::unique_ptr<Transaction>()> new_transaction;  // CREATE transaction
  // How long a run waits for another run that builds the same per-computer tables.
  std::chrono::milliseconds run_lock_wait{std::chrono::seconds(60)};
};

// Connects `trans` from section `section` of profile file `ini` (keys DBMS and
// Database; a relative Database path is taken from the INI file's folder).
// A failed connection shows a message box titled `text` with the database's message.
// Returns 0 on success, -1 on failure.
int f_openconndb(Host& host, Transaction& trans, const std::string& ini, const std::string& section,
                 const std::string& text);

}  // namespace rt
