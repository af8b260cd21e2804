#pragma once
// Print module: takes one print request and reports done (0), no data (-100)
// or a failure. The reports themselves are made outside this system; this one
// shows the request it received in a window of its own.
#include <cstdint>
#include <functional>
#include <string>

#include "frontend/str_prt_parm.h"
#include "runtime/host.h"

namespace fe {

class uo_uriage_prt {
 public:
  // Where a request with data goes: by default the module's window, waited for.
  using shower = std::function<void(const str_prt_parm&)>;
  explicit uo_uriage_prt(rt::Host& host, shower show = show_window);
  virtual ~uo_uriage_prt() = default;

  // -100 when the store has no journal line in the period under the date
  // basis; -1 when the journal cannot be read; otherwise shows the request and returns 0.
  virtual std::int16_t uf_prt_main(str_prt_parm prm);

  // The request as the module's window tells it.
  static std::string describe(const str_prt_parm& prm);
  // The module's window, modal, with the request.
  static void show_window(const str_prt_parm& prm);

 private:
  rt::Host& host_;
  shower show_;
};

}  // namespace fe
