#pragma once
// The application object: globals, start-up and the end of the program.
#include <cstdint>
#include <string>

#include "frontend/nvo_win32api.h"
#include "runtime/host.h"

namespace fe {

class selvarn {
 public:
  // Create event. profile: where the INI files' bare names are looked up.
  explicit selvarn(rt::Ui& ui, rt::Profile profile = rt::Profile{},
                   win32api_factory new_win32api = default_win32api());
  // Destroy event.
  ~selvarn();
  selvarn(const selvarn&) = delete;
  selvarn& operator=(const selvarn&) = delete;

  // Open event: settings, start-up directory, connection, then the main
  // window, waited for. The command line is not used.
  void open(const std::string& commandline);

  std::string AppName;
  std::int16_t ii_stat = 0;
  bool halted = false;  // stopped before the connection: no current directory
  rt::Host host;

 private:
  win32api_factory new_win32api_;
};

}  // namespace fe
