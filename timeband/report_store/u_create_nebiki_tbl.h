#pragma once
// Discount work table: a copy of one store's discount lines of a period, each
// with the unit price of the item line it applies to.
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/host.h"

namespace tb {

class u_create_nebiki_tbl {
 public:
  explicit u_create_nebiki_tbl(rt::Host& host);

  std::string uf_wktbl_create();
  [[nodiscard]] std::int32_t uf_wktbl_tanka_get(rt::Transaction& prm_trans, const std::string& prm_uriagedate,
                                  const std::string& prm_uriagetime, std::int16_t prm_tenpocd,
                                  std::int16_t prm_regno, std::int16_t prm_receiptno, std::int16_t prm_meisaino,
                                  const std::optional<std::string>& prm_code);
  std::int16_t uf_wktbl_del();
  [[nodiscard]] std::int16_t uf_wktbl_ins(const std::optional<std::string>& prm_fdate, const std::optional<std::string>& prm_tdate,
                            std::int16_t prm_itenpocd, std::optional<std::int16_t> prm_datetype,
                            const std::string& prm_seisan_tbl, std::string prm_serrmsg);

  std::string is_tblname;
  // Database code and text of the failure that ended the last copy
  // (uf_wktbl_ins returned -1), for the discount step's error text.
  std::int32_t il_errcode = 0;
  std::string is_errtext;

 private:
  rt::Host& host_;
};

}  // namespace tb
