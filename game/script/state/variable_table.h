#pragma once
// The script variables declared in "variable.csv": numbers with a minimum and a maximum, and
// strings. Names starting "G_" are global (kept in "option.dat", shared by every save).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct NumericVariable {
  static constexpr size_t kRecordSize = 48;  // row, name[32], value, minimum, maximum
  int row = 0;
  std::string name;  // at most 31 bytes
  int value = 0;
  int minimum = 0;
  int maximum = 0;
};

struct StringVariable {
  static constexpr size_t kRecordSize = 292;  // row, name[32], value[256]
  static constexpr size_t kMaxValue = 255;
  int row = 0;
  std::string name;
  std::string value;
};

class CVariableTable {
 public:
  static constexpr size_t kMaxName = 31;
  // What the variable viewer is told: every row after each load, and (name, new value as text)
  // for every assignment made with notify set.
  struct Observer {
    std::function<void(const CVariableTable& table)> loaded;
    std::function<void(std::string_view name, std::string_view value)> changed;
  };
  using Logger = std::function<void(std::string_view line)>;

  // Builds both arrays from the table text; every value back to its initial value.
  void LoadFromText(std::string_view csv, const Logger& log = {});
  // The table text taken during a game (live reload): the variables are the text's, in its
  // order; one the table already has (same name and kind) keeps its value (a number within its
  // new bounds), a new one starts at its initial value. Returns how many are new.
  int MergeFromText(std::string_view csv, const Logger& log = {});

  const NumericVariable* FindNumber(std::string_view name) const;
  NumericVariable* FindNumber(std::string_view name);
  int NumberValue(std::string_view name) const;
  // Clamped to [minimum, maximum]; 0 when there is no such variable.
  int SetNumber(std::string_view name, int64_t value, int notify = 1);

  const StringVariable* FindString(std::string_view name) const;
  StringVariable* FindString(std::string_view name);
  std::string GetString(std::string_view name) const;
  int SetString(std::string_view name, std::string_view text, int notify = 1);

  int ReplaceNumber(const NumericVariable& record);
  int ReplaceString(const StringVariable& record);

  const std::vector<NumericVariable>& numbers() const { return m_numbers; }
  const std::vector<StringVariable>& strings() const { return m_strings; }
  void SetObserver(Observer observer) { m_observer = std::move(observer); }

  static bool IsGlobalName(std::string_view name);

 private:
  std::vector<NumericVariable> m_numbers;
  std::vector<StringVariable> m_strings;
  Observer m_observer;
};
