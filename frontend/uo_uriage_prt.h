#pragma once
// Print module: takes one print request and reports done (0), no data (-100)
// or a failure. This one writes the request it received to its output stream.
#include <cstdint>
#include <iostream>
#include <ostream>

#include "frontend/str_prt_parm.h"
#include "runtime/host.h"

namespace fe {

class uo_uriage_prt {
 public:
  explicit uo_uriage_prt(rt::Host& host, std::ostream& out = std::cout);
  virtual ~uo_uriage_prt() = default;

  // -100 when the store has no journal line in the period under the date
  // basis; -1 when the journal cannot be read; otherwise writes the request and returns 0.
  virtual std::int16_t uf_prt_main(str_prt_parm prm);

  // The request as one line of text.
  static std::string describe(const str_prt_parm& prm);

 private:
  rt::Host& host_;
  std::ostream& out_;
};

}  // namespace fe
