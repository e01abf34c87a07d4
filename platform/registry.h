#pragma once
// The registry: the per-user key/value store the game and the install menu share (install
// folder, archive paths, install type). One text file; every call reads it afresh, and every
// change is made under a lock on the file and written atomically, so two processes never lose
// each other's writes and a reader always sees a whole file. Format: docs/platform.md.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class CRegistryDocument;

class CRegistry {
 public:
  explicit CRegistry(std::filesystem::path file);
  // $KAGERO_CONFIG_HOME, else $XDG_CONFIG_HOME, else ~/.config; then "kagero_ex/registry.ini".
  static std::filesystem::path DefaultPath();
  // Key paths ("Software\\...") and text values are Shift-JIS as the system keeps them; the file holds UTF-8.
  bool KeyExists(std::string_view key) const;
  std::optional<std::string> GetString(std::string_view key, std::string_view name) const;
  std::optional<uint32_t> GetDword(std::string_view key, std::string_view name) const;
  bool SetString(std::string_view key, std::string_view name, std::string_view value);
  bool SetDword(std::string_view key, std::string_view name, uint32_t value);
  // Several values of one key in one change: all are written, or (on failure) none.
  struct NamedValue {
    std::string name;
    std::variant<std::string, uint32_t> data;
  };
  bool SetValues(std::string_view key, const std::vector<NamedValue>& values);
  // Whether a change could be written now (the store's folder and file are writable), without
  // changing anything.
  bool CanWrite() const;
  bool DeleteValue(std::string_view key, std::string_view name);
  bool DeleteKey(std::string_view key);  // with its sub-keys
  // Deletes the key only when it has no values and no sub-keys; false when it was kept or missing.
  bool DeleteKeyIfEmpty(std::string_view key);

  const std::filesystem::path& file() const { return m_file; }

 private:
  CRegistryDocument Load() const;
  // Runs change on the current contents under the file lock and writes the result when it
  // returns true. False when change refused or the file could not be written.
  template <typename Change>
  bool Modify(Change change);

  std::filesystem::path m_file;
};
