/*
 * Keeps the script's numbers and strings in two arrays, in the order of the table text, and finds
 * them by a linear name search that ignores case. Loading or merging rebuilds both arrays, so a
 * pointer from a find method must not be kept across either. SetNumber and SetString fit the value
 * to its limits and tell the observer when asked, while the two Replace methods swap in a whole
 * record silently. Numbers and strings are searched apart, so one name can stand in both arrays.
 */
#include "game/script/state/variable_table.h"

#include <climits>

#include "game/script/script_parser.h"
#include "platform/sjis.h"

namespace {
// Names compare on their first 32 bytes.
std::string_view Key(std::string_view name) { return name.substr(0, std::min<size_t>(name.size(), 32)); }
}  // namespace

// The test ignores case, so "g_flag" is as global as "G_FLAG".
bool CVariableTable::IsGlobalName(std::string_view name) { return StartsWithNoCase(name, "G_"); }

void CVariableTable::LoadFromText(std::string_view csv, const Logger& log) {
  m_numbers.clear();
  m_strings.clear();
  std::string line;
  int pos = CScriptParser::ReadField(csv, 0, line, CScriptParser::kMaxField + 1, '\n', 0);  // header
  int row = 0;
  while (pos < static_cast<int>(csv.size())) {
    pos = CScriptParser::ReadLine(csv, pos, line);
    if (line.empty()) continue;
    std::string type, name, value;
    CScriptParser::GetField(line, 0, type);
    CScriptParser::GetField(line, 1, name);
    CScriptParser::GetField(line, 2, value);
    // The row number is taken before the name check, so a refused row still uses one up but a
    // blank line does not: a good row, a refused one and a good one leave rows 0 and 2.
    const int thisRow = row++;
    if (name.size() > kMaxName) {
      if (log) log("variable.csv: name longer than 31 bytes refused: " + name);
      continue;
    }
    // Any type other than STR, an empty one included, makes a number.
    if (EqualsNoCase(type, "STR")) {
      StringVariable v;
      v.row = thisRow;
      v.name = name;
      v.value = value.substr(0, sjis::CutLength(value, StringVariable::kMaxValue));
      m_strings.push_back(std::move(v));
    } else {
      NumericVariable v;
      v.row = thisRow;
      v.name = name;
      v.value = CScriptParser::ParseInt(value);
      v.minimum = CScriptParser::GetFieldInt(line, 3);
      v.maximum = CScriptParser::GetFieldInt(line, 4);
      m_numbers.push_back(std::move(v));
    }
  }
  if (m_observer.loaded) m_observer.loaded(*this);
}

int CVariableTable::MergeFromText(std::string_view csv, const Logger& log) {
  // The old arrays are moved aside before the load clears the table, so their values can still be
  // looked up by name afterwards.
  CVariableTable old;
  old.m_numbers = std::move(m_numbers);
  old.m_strings = std::move(m_strings);
  Observer observer = std::move(m_observer);
  m_observer = {};  // told once, when the values are in
  LoadFromText(csv, log);
  m_observer = std::move(observer);
  int added = 0;
  // SetNumber changes a value in place and never resizes the array, so calling it inside the loop
  // is valid. A kept 80 under a new maximum of 50 becomes 50.
  for (const NumericVariable& v : m_numbers) {
    if (const NumericVariable* kept = old.FindNumber(v.name))
      SetNumber(v.name, kept->value, 0);  // clamped to the new bounds as any assignment is
    else
      ++added;
  }
  for (const StringVariable& v : m_strings) {
    if (const StringVariable* kept = old.FindString(v.name))
      SetString(v.name, kept->value, 0);
    else
      ++added;
  }
  if (m_observer.loaded) m_observer.loaded(*this);
  return added;
}

const NumericVariable* CVariableTable::FindNumber(std::string_view name) const {
  for (const NumericVariable& v : m_numbers)
    if (EqualsNoCase(v.name, Key(name))) return &v;
  return nullptr;
}
NumericVariable* CVariableTable::FindNumber(std::string_view name) {
  return const_cast<NumericVariable*>(static_cast<const CVariableTable*>(this)->FindNumber(name));
}
int CVariableTable::NumberValue(std::string_view name) const {
  const NumericVariable* v = FindNumber(name);
  return v ? v->value : 0;
}

int CVariableTable::SetNumber(std::string_view name, int64_t value, int notify) {
  NumericVariable* v = FindNumber(name);
  if (!v) return 0;
  // The comparison is made in 64 bits, before the cast: with bounds 0 and 10, 4294967297 becomes
  // 10 and does not wrap to 1.
  if (value < v->minimum)
    value = v->minimum;
  else if (value >= v->maximum)
    value = v->maximum;
  v->value = static_cast<int>(value);
  // The observer gets the stored value, after clamping, and is told even when it equals the old
  // one.
  if (notify && m_observer.changed) m_observer.changed(v->name, std::to_string(v->value));
  return 1;
}

const StringVariable* CVariableTable::FindString(std::string_view name) const {
  for (const StringVariable& v : m_strings)
    if (EqualsNoCase(v.name, Key(name))) return &v;
  return nullptr;
}
StringVariable* CVariableTable::FindString(std::string_view name) {
  return const_cast<StringVariable*>(static_cast<const CVariableTable*>(this)->FindString(name));
}
std::string CVariableTable::GetString(std::string_view name) const {
  const StringVariable* v = FindString(name);
  return v ? v->value : std::string();
}
int CVariableTable::SetString(std::string_view name, std::string_view text, int notify) {
  StringVariable* v = FindString(name);
  if (!v) return 0;
  v->value.assign(text.substr(0, sjis::CutLength(text, StringVariable::kMaxValue)));
  if (notify && m_observer.changed) m_observer.changed(v->name, v->value);
  return 1;
}

// Copies the record as it stands, row and bounds included, with no clamping; a name not in the
// table adds nothing and returns 0.
int CVariableTable::ReplaceNumber(const NumericVariable& record) {
  NumericVariable* v = FindNumber(record.name);
  if (!v) return 0;
  *v = record;
  return 1;
}
int CVariableTable::ReplaceString(const StringVariable& record) {
  StringVariable* v = FindString(record.name);
  if (!v) return 0;
  *v = record;
  // The copy may be longer than a value is allowed to be, so it is cut here to the same limit as
  // in SetString.
  v->value.resize(sjis::CutLength(v->value, StringVariable::kMaxValue));
  return 1;
}
