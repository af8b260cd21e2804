/*
 * Measures the trimmed date but cuts the untrimmed one, so a date that passes the measure keeps
 * its blanks.
 */
#include "timeband/common/period.h"

#include <string_view>

#include "runtime/strings.h"

namespace tb {

void normalise_date(std::optional<std::string>& date) {
  if (!date) return;
  const std::string_view value = *date;
  const std::string trimmed = rt::trim(value);
  if (rt::lenb(std::string_view(trimmed)) != 6) date = rt::rightb(value, 6);
}

}  // namespace tb
