#pragma once
// Profile (INI) files as the programs expect them: section and key names match
// without regard to letter case; a missing file, section or key gives the
// default; a write changes only its own line and keeps everything else; a null
// value writes nothing. Bare file names are taken from the profile's directory.
// Files are UTF-8; one that is not valid UTF-8 is read as Shift-JIS.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rt {

class Profile {
 public:
  // dir: where bare file names are looked up; empty means the process's
  // current directory at the time of each call.
  explicit Profile(std::filesystem::path dir = {});

  std::string ProfileString(const std::string& file, const std::string& section, const std::string& key,
                            const std::string& default_value) const;
  // Signed decimal; the default when the key is missing or not a number.
  std::int32_t ProfileInt(const std::string& file, const std::string& section, const std::string& key,
                          std::int32_t default_value) const;
  // Returns 1 on success, -1 on failure; a null value writes nothing and returns 1.
  int SetProfileString(const std::string& file, const std::string& section, const std::string& key,
                       const std::optional<std::string>& value) const;

  std::filesystem::path resolve(const std::string& file) const;
  const std::filesystem::path& directory() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace rt
