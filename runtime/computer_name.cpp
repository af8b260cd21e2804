#include "runtime/computer_name.h"

#include <unistd.h>

#include <climits>

namespace rt {

std::string computer_name() {
  char buf[HOST_NAME_MAX + 1] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  std::string name(buf);
  if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  if (name.size() > 29) name.resize(29);
  return name;
}

}  // namespace rt
