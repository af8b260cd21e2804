#pragma once
// Utility object for the current directory and the folder dialog.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fe {

class nvo_win32api {
 public:
  virtual ~nvo_win32api() = default;
  // The process's current directory; nullopt when it cannot be determined.
  virtual std::optional<std::string> uf_getcurrentdirectory();
  // A folder dialog owned by the window with handle `owner`; the chosen folder's
  // full path, or nullopt when nothing is chosen.
  virtual std::optional<std::string> uf_browsefolder(std::intptr_t owner, const std::string& title);
};

using win32api_factory = std::function<std::unique_ptr<nvo_win32api>()>;
win32api_factory default_win32api();

}  // namespace fe
