#pragma once
// What the resource manager needs from the registry to read the install information. The
// file-backed registry fits it through CRegistryInstallSource; tests give their own.
#include <cstdint>
#include <optional>
#include <string>

class IInstallRegistry {
 public:
  virtual ~IInstallRegistry() = default;
  virtual bool KeyExists(const std::string& key) = 0;
  virtual std::optional<std::string> GetString(const std::string& key, const std::string& name) = 0;
  virtual std::optional<uint32_t> GetDword(const std::string& key, const std::string& name) = 0;
};
