#include "frontend/uo_uriage_prt.h"

#include <sstream>

namespace fe {

uo_uriage_prt::uo_uriage_prt(rt::Host& host, std::ostream& out) : host_(host), out_(out) {}

namespace {
// The journal keeps dates as yymmdd; the period input hands back yyyymmdd.
std::string yymmdd(const std::string& date) { return date.size() > 6 ? date.substr(date.size() - 6) : date; }
}  // namespace

std::int16_t uo_uriage_prt::uf_prt_main(str_prt_parm prm) {
  rt::Transaction* t = host_.sqlca.get();
  if (!t) return -1;
  const std::string column = prm.datekbn == 1 ? "sUriageDate" : "sSeisanDate";
  std::string sql = "SELECT COUNT(*) FROM dRegUriage WHERE iTenpoCd = ?";
  std::vector<rt::Value> params{static_cast<std::int64_t>(prm.tenpocd)};
  if (prm.start_date) {
    sql += " AND " + column + " >= ?";
    params.emplace_back(yymmdd(*prm.start_date));
  }
  if (prm.end_date) {
    sql += " AND " + column + " <= ?";
    params.emplace_back(yymmdd(*prm.end_date));
  }
  std::vector<rt::Value> into;
  t->select_into(sql, params, into);
  if (t->SQLCode != 0 || into.empty()) return -1;
  if (rt::as_int(into[0]).value_or(0) == 0) return -100;
  out_ << describe(prm) << std::endl;
  return 0;
}

std::string uo_uriage_prt::describe(const str_prt_parm& prm) {
  std::ostringstream s;
  s << "uf_prt_main prttype=" << prm.prttype << " datekbn=" << prm.datekbn
    << " start_date=" << prm.start_date.value_or("(null)") << " end_date=" << prm.end_date.value_or("(null)")
    << " tenpocd=" << prm.tenpocd << " tenponm=" << prm.tenponm << " prtkomoku=";
  for (std::size_t i = 0; i < prm.prtkomoku.size(); ++i) s << (i ? "," : "") << prm.prtkomoku[i];
  return s.str();
}

}  // namespace fe
