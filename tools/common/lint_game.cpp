/*
 * Checks a game folder against what the engine and its data files refer to, collecting readable
 * findings along the way. Run opens the archives first, since later lookups go through them, and
 * reads the variable table before anything is compared with it. Has and ReadEntry look resources
 * up, while Need and NeedVariable turn a failed lookup into a finding through Report. An archive
 * or variable table that could not be read silences the checks that depend on it, so one fault
 * does not bring a finding for every name.
 */
#include "tools/common/lint_game.h"

#include <algorithm>
#include <filesystem>

#include "platform/sjis.h"

namespace fs = std::filesystem;

namespace {

// The position is the archive's number throughout: it selects the key, the reader, the m_opened
// flag and, through the cast of LintPlace, the place. Reordering the names would break all four.
const char* const kArchiveFiles[5] = {"msg.arc", "gra.arc", "snd.arc", "dat.arc", "system.arc"};

// Variable names are compared on their first 32 bytes without regard to ASCII case.
std::string VariableKey(std::string_view name) {
  // Names that agree in their first 32 bytes get the same key, so a longer name is found by any
  // spelling that differs only after that.
  std::string key(name.substr(0, 32));
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

// Returns 1 when there are no findings and 0 otherwise, the reverse of a process exit status.
int CGameLint::Run(const std::string& folder) {
  m_findings.clear();
  m_folder = folder;
  OpenArchives(folder);
  CheckFixedNames();
  ReadVariables();
  CheckFixedVariables();

  CheckAbbreviations();
  CheckEventPictures();
  CheckSpeakers();
  CheckFaces();
  CheckIcons();
  CheckHighlights();
  CheckSongs();
  for (int i = 1; i <= 7; ++i) {
    CheckGalleryPage("cg_sum" + std::to_string(i) + ".csv", false);
    CheckGalleryPage("scene_sum" + std::to_string(i) + ".csv", true);
  }

  for (const char* table : {"system3-1.lib", "system4.lib", "system5-1.lib", "system5-2.lib", "system6-4.lib"})
    CheckButtonTable(table);
  CheckSystemButtons();
  CheckInputActions();

  ScanScripts();
  for (const auto& [key, script] : m_scripts) {
    (void)key;
    CheckScript(script.first, script.second);
  }
  return m_findings.empty() ? 1 : 0;
}

void CGameLint::OpenArchives(const std::string& folder) {
  for (int i = 0; i < 5; ++i) {
    CArcReader& arc = m_archives[i];
    arc.SetKey(m_keys.KeyForArchive(i));
    const std::string path = (fs::path(folder) / kArchiveFiles[i]).string();
    // Cleared first, so both early exits below leave the archive marked unusable.
    m_opened[i] = false;
    if (!fs::is_regular_file(path)) {
      Report({kArchiveFiles[i], 0}, "the archive is missing (" + path + ")");
      continue;
    }
    if (!arc.OpenFile(path)) {
      Report({kArchiveFiles[i], 0}, "cannot be read: " + sjis::ToUtf8(arc.lastError()));
      continue;
    }
    m_opened[i] = true;
    // Every entry must decode: a damaged one fails in the game only when it is first shown.
    std::vector<uint8_t> data;
    for (const CArcReader::Record* r : arc.Entries()) {
      data.assign(r->entry.unpacked, 0);
      // A damaged entry is reported and the loop goes on. The archive stays open, so Has still
      // finds the damaged name and does not report it a second time as missing.
      if (!arc.Read(r->entry.name, data.data(), data.size()))
        Report({kArchiveFiles[i], 0}, "entry " + sjis::ToUtf8(r->entry.name) +
                                          " is damaged: " + sjis::ToUtf8(arc.lastError()));
    }
  }
}

bool CGameLint::Usable(LintPlace place) const {
  // Movies are loose files in the movie folder, so no archive has to be open for them.
  if (place == LintPlace::kMovie) return true;
  return m_opened[static_cast<int>(place)];
}

bool CGameLint::Has(LintPlace place, std::string_view name) const {
  if (place == LintPlace::kMovie) {
    std::string rel = sjis::ToUtf8(name);
    // Done after the conversion to UTF-8, because in Shift-JIS the byte of a backslash can be the
    // second half of a character. A name such as op\a.mpg is looked up as movie/op/a.mpg.
    std::replace(rel.begin(), rel.end(), '\\', '/');
    // With the error code a failing lookup counts as "not there" instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(fs::path(m_folder) / "movie" / rel, ec);
  }
  // Does not look at m_opened; Need asks Usable first.
  return m_archives[static_cast<int>(place)].Find(name) != nullptr;
}

// Only a true result makes text usable: it is empty after an early failure, but already sized to
// the entry when the read itself fails.
bool CGameLint::ReadEntry(LintPlace place, std::string_view name, std::string& text) {
  text.clear();
  if (!Usable(place) || place == LintPlace::kMovie) return false;
  const CArcReader& arc = m_archives[static_cast<int>(place)];
  const arc::CArcEntry* e = arc.Find(name);
  if (!e) return false;
  text.assign(e->unpacked, '\0');
  if (!arc.Read(name, text.data(), text.size())) return false;  // reported when the archive was opened
  // Only .lib entries of the system archive are unscrambled, in place and after the read, so the
  // length stays the same.
  if (place == LintPlace::kSystem && deffile::HasExtension(name, "lib"))
    deffile::Unscramble(reinterpret_cast<uint8_t*>(text.data()), text.size(), m_keys.libKeyText);
  return true;
}

// Silent for an empty name, which means nothing is referred to, and for a place whose archive did
// not open.
void CGameLint::Need(LintPlace place, std::string_view name, const Where& where, std::string_view why) {
  if (name.empty() || !Usable(place) || Has(place, name)) return;
  std::string what = std::string(PlaceKind(place)) + " " + sjis::ToUtf8(name) + " is not in " + PlaceName(place);
  if (!why.empty()) what += " (" + std::string(why) + ")";
  Report(where, what);
}

void CGameLint::Report(const Where& where, std::string what) {
  // Entry names are Shift-JIS; the words the linter itself uses ("engine", "gra.arc") are ASCII.
  std::string w = sjis::ToUtf8(where.file);
  if (where.line > 0) w += ":" + std::to_string(where.line);
  m_findings.push_back({w, std::move(what)});
}

void CGameLint::CheckFixedNames() {
  for (const LintFixedName& n : FixedResourceNames()) Need(n.place, n.name, {"engine", 0}, n.reason);
}

void CGameLint::ReadVariables() {
  deffile::CTable table;
  std::string text;
  const std::string name = "variable.csv";
  if (!ReadTable(name, 1, 1 << 20, table, text)) return;
  // Set only once the table has been read; until then NeedVariable and CheckFixedVariables say
  // nothing, instead of calling each variable undeclared.
  m_haveVariables = true;
  for (size_t r = 0; r < table.rows(); ++r) {
    // Only "str", in any case, makes a string variable; every other type counts as numeric and
    // needs five columns.
    const bool isString = VariableKey(table.Field(r, 0)) == "str";
    if (!NeedColumns(table, r, isString ? 3 : 5, name, 1,
                     isString ? "type, name, value" : "type, name, value, minimum, maximum"))
      continue;
    std::string_view var = table.Field(r, 1);
    if (var.empty()) {
      Report({name, static_cast<int>(r) + 2}, "the variable has no name");
      continue;
    }
    (isString ? m_stringVariables : m_numericVariables).insert(VariableKey(var));
  }
}

bool CGameLint::IsNumericVariable(std::string_view name) const {
  return m_numericVariables.count(VariableKey(name)) > 0;
}

bool CGameLint::IsVariable(std::string_view name) const {
  return IsNumericVariable(name) || m_stringVariables.count(VariableKey(name)) > 0;
}

void CGameLint::NeedVariable(std::string_view name, const Where& where, std::string_view why) {
  if (!m_haveVariables || name.empty() || IsVariable(name)) return;
  Report(where, "variable " + sjis::ToUtf8(name) + " is not in variable.csv (" + std::string(why) + ")");
}

void CGameLint::CheckFixedVariables() {
  if (!m_haveVariables) return;
  for (const LintFixedVariable& v : FixedVariables()) {
    // Stricter than NeedVariable, which accepts either type: here a string variable declared as
    // numeric is reported too.
    bool declared = v.isString ? m_stringVariables.count(VariableKey(v.name)) > 0 : IsNumericVariable(v.name);
    if (!declared)
      Report({"engine", 0}, std::string(v.isString ? "string" : "numeric") + " variable " + v.name +
                                " is not in variable.csv (" + v.reason + ")");
  }
}
