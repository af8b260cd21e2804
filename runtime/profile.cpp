#include "runtime/profile.h"

namespace rt {

Profile::Profile(std::filesystem::path dir) : dir_(std::move(dir)) {}

}  // namespace rt
