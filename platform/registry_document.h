#pragma once
// The registry store's contents in memory, and its text form. Key paths, value names and text
// values are Shift-JIS bytes; the text form is UTF-8 (see docs/platform.md).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class CRegistryDocument {
 public:
  using Data = std::variant<std::string, uint32_t>;
  struct Value {
    std::string name;  // as first written
    Data data;
  };
  struct Key {
    std::string path;  // as first written, without leading or trailing "\"
    std::vector<Value> values;
  };

  // Parses the text form; nullopt when any line is damaged (the store then reads as empty).
  static std::optional<CRegistryDocument> Parse(std::string_view text);
  std::string Serialize() const;

  // A key path made canonical: no leading, trailing or doubled "\" (found at character
  // boundaries). Empty when the path names no key or ends inside a two-byte character.
  static std::string NormalizeKey(std::string_view key);
  // The comparison form: ASCII letters folded to lower case outside two-byte characters.
  static std::string Fold(std::string_view text);

  // Key paths given here must be normalized.
  bool KeyExists(std::string_view key) const;  // the key itself, or any key below it
  const Value* Find(std::string_view key, std::string_view name) const;
  void Set(std::string_view key, std::string_view name, Data data);
  bool DeleteValue(std::string_view key, std::string_view name);
  bool DeleteKey(std::string_view key);         // with its sub-keys
  bool DeleteKeyIfEmpty(std::string_view key);  // only a key with no values and no sub-keys

  const std::vector<Key>& keys() const { return m_keys; }

 private:
  Key* FindKey(std::string_view key);
  const Key* FindKey(std::string_view key) const;

  std::vector<Key> m_keys;
};
