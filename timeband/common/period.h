#pragma once
// The period dates (yymmdd) as the entry functions take them from their callers.
#include <optional>
#include <string>

namespace tb {

// A date whose length in bytes without leading and trailing blanks is not 6 is
// replaced by its last 6 bytes, blanks included; a null date stays null.
void normalise_date(std::optional<std::string>& date);

}  // namespace tb
