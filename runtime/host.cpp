/*
 * Builds a Host whose computer_name and new_transaction default to the platform's name lookup and
 * a fresh Transaction.
 */
#include "runtime/host.h"

#include "runtime/computer_name.h"

namespace rt {

Host::Host(Ui& ui_service, Profile profile_service)
    : ui(ui_service),
      profile(std::move(profile_service)),
      computer_name([] { return rt::computer_name(); }),
      new_transaction([] { return std::make_unique<Transaction>(); }) {}

}  // namespace rt
