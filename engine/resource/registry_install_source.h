/*
 * Adapts the file-backed registry to the interface through which the install information is read,
 * by passing each lookup on unchanged to the registry object it owns.
 */
#pragma once
// The user's registry file as the source of the install information.
#include "engine/resource/install_registry.h"
#include "platform/registry.h"

class CRegistryInstallSource final : public IInstallRegistry {
 public:
  // Without a path the registry's own default file is used; the other constructor takes a file of
  // the caller's choice.
  CRegistryInstallSource() : m_registry(CRegistry::DefaultPath()) {}
  explicit CRegistryInstallSource(std::filesystem::path file) : m_registry(std::move(file)) {}
  bool KeyExists(const std::string& key) override { return m_registry.KeyExists(key); }
  std::optional<std::string> GetString(const std::string& key, const std::string& name) override {
    return m_registry.GetString(key, name);
  }
  std::optional<uint32_t> GetDword(const std::string& key, const std::string& name) override {
    return m_registry.GetDword(key, name);
  }

 private:
  CRegistry m_registry;
};
