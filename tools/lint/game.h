#pragma once
// The authors' check of a built game: opens the five archives of an install folder and reports
// every resource that a script, table, definition file or the program itself names and the
// archives (or the movie folder) lack, jumps to labels that do not exist, table rows without the
// columns their reader needs, and archives or entries that cannot be read.
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive/arc_reader.h"
#include "engine/archive/archive_keys.h"
#include "engine/archive/definition_file.h"
#include "tools/lint/fixed_names.h"
#include "tools/lint/script_scan.h"

struct LintFinding {
  std::string where;  // UTF-8: "main.txt:12", "engine", "gra.arc"
  std::string what;   // UTF-8
};

class CGameLint {
 public:
  explicit CGameLint(const CArchiveKeySettings& keys) : m_keys(keys) {}

  // Checks the game installed in folder (the five archives under their default names and the
  // movie/ folder). Returns 1 when nothing was found, 0 otherwise.
  int Run(const std::string& folder);
  // Checks script sources alone (name -> Shift-JIS text, names as the archive would hold them)
  // with the text of variable.csv (empty: no variable checks): every check of the scripts that
  // needs no archive, the same as Run makes of the script archive. Returns 1 when nothing was found.
  int RunScripts(const std::map<std::string, std::string>& scripts, const std::string& variableCsv);
  const std::vector<LintFinding>& findings() const { return m_findings; }

 private:
  struct Where {
    std::string file;  // Shift-JIS entry name, or a UTF-8 word such as "engine"
    int line = 0;      // 0: no line
  };

  void OpenArchives(const std::string& folder);
  bool Has(LintPlace place, std::string_view name) const;
  // Reports and returns false when the place cannot be searched (an archive that did not open).
  bool Usable(LintPlace place) const;
  // Reads an entry whole (a ".lib" of the system archive unscrambled); false when it is absent
  // (nothing reported) or damaged (reported).
  bool ReadEntry(LintPlace place, std::string_view name, std::string& text);
  // A resource that must exist: reported when the place lacks it.
  void Need(LintPlace place, std::string_view name, const Where& where, std::string_view why);
  void Report(const Where& where, std::string what);

  void CheckFixedNames();
  void CheckFixedRegions();
  // The decoded size of a picture of the image archive; false when it is absent or undecodable.
  bool PictureSize(std::string_view name, int& width, int& height) const;
  // A w x h region at (x, y) that the program copies out of a picture must lie inside it.
  void NeedRegion(std::string_view picture, int x, int y, int w, int h, const Where& where, std::string_view why);
  void ReadVariables();
  void LoadVariables(const std::string& text);
  void CheckFixedVariables();
  bool IsVariable(std::string_view name) const;
  bool IsNumericVariable(std::string_view name) const;
  void NeedVariable(std::string_view name, const Where& where, std::string_view why);

  // Tables of the data archive.
  bool ReadTable(std::string_view name, int headerLines, int maxRows, deffile::CTable& table, std::string& text);
  void CheckAbbreviations();
  void CheckEventPictures();
  void CheckSpeakers();
  void CheckFaces();
  void CheckIcons();
  void CheckHighlights();
  void CheckSongs();
  void CheckGalleryPage(std::string_view name, bool scenes);
  // A row must have at least columns fields; reports and returns false otherwise.
  bool NeedColumns(const deffile::CTable& table, size_t row, size_t columns, std::string_view table_name,
                   int headerLines, std::string_view what);

  // Definition files of the system archive.
  // Which of a record's images a screen copies, and from which picture.
  struct ButtonUse {
    std::string parts;  // Shift-JIS; empty: the record's images are not drawn
    int states = 4;     // 4: normal, hover, pressed, disabled; 1: the normal image only
  };
  void CheckButtonTable(std::string_view name, const std::function<ButtonUse(int record)>& use);
  void CheckSystemButtons();
  void CheckInputActions();

  // Scripts.
  void ScanScripts();
  // Every script check of the given scripts (name -> Shift-JIS text).
  void CheckScripts(const std::map<std::string, std::string>& texts);
  const LintScript* Script(std::string_view name) const;
  void CheckScript(const std::string& file, const LintScript& script);
  void CheckCommand(const std::string& file, const LintScript& script, const LintCommand& cmd);
  void NeedLabel(const std::string& file, const LintScript& script, std::string_view targetFile, std::string_view label,
                 const Where& where, std::string_view command);
  void CheckCondition(std::string_view condition, const Where& where, std::string_view command);

  CArchiveKeySettings m_keys;
  std::string m_folder;
  std::array<CArcReader, 5> m_archives;
  std::array<bool, 5> m_opened{};
  bool m_sourcesOnly = false;  // RunScripts: the scripts are all there is
  std::vector<LintFinding> m_findings;
  std::map<std::string, std::pair<int, int>> m_pictureSizes;  // by folded entry name

  // Case-folded names (first 32 bytes) of the declared variables.
  std::set<std::string> m_numericVariables;
  std::set<std::string> m_stringVariables;
  bool m_haveVariables = false;
  std::string m_variableCsv;              // the table's text, for the script checks
  std::set<std::string> m_abbreviations;  // compared exactly, as the Image command does
  bool m_haveAbbreviations = false;
  std::set<std::string> m_icons;
  bool m_haveIcons = false;
  // By case-folded name: the name as stored and the scanned script.
  std::map<std::string, std::pair<std::string, LintScript>> m_scripts;
};
