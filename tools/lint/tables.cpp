// The linter's checks of the data archive's tables: each table is read the way the screen or
// command that uses it reads it (header lines skipped, row limit), and the columns that hold
// file names are checked against the archives.
#include "game/input_action_table.h"
#include "game/screens/button_table.h"
#include "game/screens/system_buttons.h"
#include "platform/sjis.h"
#include "tools/lint/game.h"

namespace {

std::string Utf8(std::string_view s) { return sjis::ToUtf8(s); }

// A string shorter than the prefix is safe to pass, since substr stops at its end and the
// comparison then fails.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// The extension picks the archive: "lib" tables come from the system place, everything else from
// the data place. The raw text is handed back beside the table because CheckButtonTable and
// CheckSystemButtons parse the same bytes again with the game's own reader. On false the table is
// left as it was.
bool CGameLint::ReadTable(std::string_view name, int headerLines, int maxRows, deffile::CTable& table,
                          std::string& text) {
  const LintPlace place = deffile::HasExtension(name, "lib") ? LintPlace::kSystem : LintPlace::kData;
  if (!ReadEntry(place, name, text)) return false;
  table = deffile::CTable(text, headerLines, maxRows);
  return true;
}

bool CGameLint::NeedColumns(const deffile::CTable& table, size_t row, size_t columns, std::string_view tableName,
                            int headerLines, std::string_view what) {
  const size_t have = table.Row(row).size();
  if (have >= columns) return true;
  Report({std::string(tableName), static_cast<int>(row) + headerLines + 1},
         "the row has " + std::to_string(have) + " field" + (have == 1 ? "" : "s") + ", its reader needs " +
             std::to_string(columns) + " (" + std::string(what) + ")");
  return false;
}

void CGameLint::CheckAbbreviations() {
  const std::string name = SJ("省略.csv");
  deffile::CTable t;
  std::string text;
  if (!ReadTable(name, 1, 1024, t, text)) return;
  // Set as soon as the table has been read, before a row is judged, so a table without usable rows
  // still counts as present.
  m_haveAbbreviations = true;
  for (size_t r = 0; r < t.rows(); ++r) {
    const Where at{name, static_cast<int>(r) + 2};
    if (!NeedColumns(t, r, 3, name, 1, "short name, note, picture")) continue;
    // The short name is recorded before its picture is looked up, so a missing picture does not
    // also make the name unknown. A row with too few fields records nothing.
    m_abbreviations.insert(std::string(t.Field(r, 0)));
    Need(LintPlace::kImage, t.Field(r, 2), at, "picture of short name " + Utf8(t.Field(r, 0)));
    // A row of three fields is complete without a part picture. Once field 3 is filled, fields 4
    // and 5 must exist as well, hence the second demand for six fields.
    if (!t.Field(r, 3).empty()) {
      if (!NeedColumns(t, r, 6, name, 1, "a part picture needs part x and part y")) continue;
      Need(LintPlace::kImage, t.Field(r, 3), at, "part picture of short name " + Utf8(t.Field(r, 0)));
    }
  }
}

void CGameLint::CheckEventPictures() {
  const std::string name = SJ("イベントＣＧリスト.csv");
  deffile::CTable t;
  std::string text;
  if (!ReadTable(name, 3, 1000, t, text)) return;
  for (size_t r = 0; r < t.rows(); ++r) {
    // The size is in Shift-JIS bytes, not characters: sixteen double-byte characters make 32 bytes
    // and are reported. The name is still looked up afterwards.
    if (t.Field(r, 0).size() > 31)
      Report({name, static_cast<int>(r) + 4}, "the picture name is longer than 31 bytes");
    Need(LintPlace::kImage, t.Field(r, 0), {name, static_cast<int>(r) + 4}, "event picture");
  }
}

void CGameLint::CheckSpeakers() {
  const std::string name = "name.csv";
  deffile::CTable t;
  std::string text;
  if (!ReadTable(name, 1, 100, t, text)) return;
  for (size_t r = 0; r < t.rows(); ++r)
    NeedColumns(t, r, 8, name, 1, "speaker, three backlog numbers, x, y, width, height in name_chip.bmp");
}

void CGameLint::CheckFaces() {
  // The face table is optional: without it the Face command shows no picture.
  const std::string name = "face.csv";
  deffile::CTable t;
  std::string text;
  // The limit of 1 << 20 rows, about a million, stands in for no limit at all.
  if (!ReadTable(name, 1, 1 << 20, t, text)) return;
  for (size_t r = 0; r < t.rows(); ++r) {
    if (!NeedColumns(t, r, 6, name, 1, "name, picture, x, y, width, height")) continue;
    Need(LintPlace::kImage, t.Field(r, 1), {name, static_cast<int>(r) + 2}, "face of " + Utf8(t.Field(r, 0)));
  }
}

void CGameLint::CheckIcons() {
  const std::string name = "iconlist.csv";
  deffile::CTable t;
  std::string text;
  if (!ReadTable(name, 1, 100, t, text)) return;
  m_haveIcons = true;
  for (size_t r = 0; r < t.rows(); ++r) {
    if (!NeedColumns(t, r, 3, name, 1, "number, icon name, picture")) continue;
    m_icons.insert(std::string(t.Field(r, 1)));
    Need(LintPlace::kImage, t.Field(r, 2), {name, static_cast<int>(r) + 2}, "emotion icon " + Utf8(t.Field(r, 1)));
  }
}

void CGameLint::CheckHighlights() {
  const std::string name = "highlight.csv";
  deffile::CTable t;
  std::string text;
  if (!ReadTable(name, 0, 300, t, text)) return;
  for (size_t r = 0; r < t.rows(); ++r) {
    const Where at{name, static_cast<int>(r) + 1};
    if (!NeedColumns(t, r, 2, name, 0, "picture, replacement picture")) continue;
    Need(LintPlace::kImage, t.Field(r, 0), at, "picture kept out of thumbnails");
    Need(LintPlace::kImage, t.Field(r, 1), at, "drawn in its place in thumbnails");
  }
}

void CGameLint::CheckSongs() {
  const std::string name = SJ("サウンドリスト.csv");
  deffile::CTable t;
  std::string text;
  if (!ReadTable(name, 1, 17, t, text)) return;
  for (size_t r = 0; r < t.rows(); ++r) {
    const Where at{name, static_cast<int>(r) + 2};
    if (!NeedColumns(t, r, 2, name, 1, "title, sound file")) continue;
    Need(LintPlace::kSound, t.Field(r, 1), at, "song " + Utf8(t.Field(r, 0)));
    // The variable's column is not part of the two fields demanded above, so a row with just a
    // title and a sound file gets here too.
    NeedVariable(t.Field(r, 2), at, "unlocks song " + Utf8(t.Field(r, 0)));
  }
}

// A page has two parts read from one table: up to twelve entries, then pan records after a heading
// line. The row limit is therefore far above twelve, or the pan records would be cut off.
void CGameLint::CheckGalleryPage(std::string_view name, bool scenes) {
  deffile::CTable t;
  std::string text;
  if (!ReadTable(name, 1, 1 << 20, t, text)) return;
  const std::string anyShown = SJ("１つでも表示済み"), seenOnly = SJ("閲覧済みのみ表示"), empty = SJ("なし");
  const size_t entries = std::min<size_t>(t.rows(), 12);
  for (size_t r = 0; r < entries; ++r) {
    const Where at{std::string(name), static_cast<int>(r) + 2};
    if (!NeedColumns(t, r, 4, name, 1, "name, unlock rule, unused, picture count")) continue;
    const int count = t.FieldInt(r, 3);
    // Dropping zero and negative counts here also keeps the cast to size_t below from turning a
    // negative count into a huge one.
    if (count <= 0) continue;  // not drawn
    if (count > 30) {
      Report(at, "an entry holds at most 30 pictures, this one says " + std::to_string(count));
      continue;
    }
    // The names start at field 4, so a count of 3 needs seven fields and the names sit in fields 4
    // to 6.
    if (!NeedColumns(t, r, 4 + static_cast<size_t>(count), name, 1,
                     "the picture count says " + std::to_string(count) + " names follow"))
      continue;
    std::string_view rule = t.Field(r, 1);
    // Two fixed words are rules in themselves; any other text is taken as the name of a variable
    // that unlocks the entry.
    if (rule != anyShown && rule != seenOnly) {
      if (rule.empty())
        Report(at, "the entry has no unlock rule and never opens");
      else
        NeedVariable(rule, at, "unlocks entry " + Utf8(t.Field(r, 0)));
    }
    for (int k = 0; k < count; ++k) {
      std::string_view file = t.Field(r, 4 + k);
      if (file.empty()) {
        Report(at, "picture " + std::to_string(k + 1) + " of the entry has no name");
        continue;
      }
      // The extension decides what the entry opens: a .txt name is a script to replay, any other
      // name a picture. The scenes flag changes just the wording of the report.
      if (deffile::HasExtension(file, "txt"))
        Need(LintPlace::kScript, file, at, "scene replayed by entry " + Utf8(t.Field(r, 0)));
      else
        Need(LintPlace::kImage, file, at, std::string(scenes ? "scene" : "picture") + " entry " + Utf8(t.Field(r, 0)));
    }
  }
  // After the entries: lines up to "// スクロール定義", then pan records.
  const std::string scrollHead = SJ("// スクロール定義");
  size_t r = entries;
  while (r < t.rows() && !StartsWith(t.Field(r, 0), scrollHead)) ++r;
  int records = 0;
  // The first ++r steps over the heading. Without a heading r is already at the end and the loop
  // does not run. Rows with too few fields count towards the hundred as well.
  for (++r; r < t.rows() && records < 100; ++r, ++records) {
    if (!NeedColumns(t, r, 6, name, 1, "picture, start x, start y, end x, end y, milliseconds")) continue;
    Need(LintPlace::kImage, t.Field(r, 0), {std::string(name), static_cast<int>(r) + 2}, "panned picture");
  }
}

// The caller's function says, for each record number, which picture holds the button's images and
// how many states to check. That number must not exceed the four names in kStates.
void CGameLint::CheckButtonTable(std::string_view name, const std::function<ButtonUse(int record)>& use) {
  deffile::CTable t;
  std::string text;
  if (!ReadTable(name, 1, 99, t, text)) return;
  // The records as the screens read them; the table only says which rows lack columns.
  std::vector<ButtonRecord> records;
  ReadButtonTable(text, records, 99);
  static const char* const kStates[] = {"normal", "hover", "pressed", "disabled"};
  for (size_t r = 0; r < t.rows(); ++r) {
    // Six leading fields and four x, y pairs make fourteen.
    if (!NeedColumns(t, r, 14, name, 1, "number, name, x, y, width, height, then four source positions")) continue;
    const int record = static_cast<int>(r) + 1;
    // The game's reader may deliver fewer records than the table has rows; stopping here avoids
    // indexing past them.
    if (record >= static_cast<int>(records.size())) break;
    const ButtonUse u = use(record);
    const ButtonRecord& b = records[static_cast<size_t>(record)];
    const int w = b.width, h = b.height;
    for (int s = 0; s < u.states; ++s) {
      const int sx = b.images[static_cast<size_t>(s)].sourceX, sy = b.images[static_cast<size_t>(s)].sourceY;
      // A source x of -1 alone marks the state as having no image; source y is not consulted.
      if (sx == -1) continue;  // draws nothing
      NeedRegion(u.parts, sx, sy, w, h, {std::string(name), record + 1},
                 "record " + std::to_string(record) + " " + kStates[s] + " image");
    }
  }
}

// The file is walked in the order image lines, end-of-images line, nine skipped lines, then blocks
// of six rows: a head row and five state rows. Block n of the table is matched with
// def.entries[n], so both must advance together.
void CGameLint::CheckSystemButtons() {
  const std::string name = "system1.lib";
  deffile::CTable t;
  std::string text;
  if (!ReadTable(name, 2, 1 << 20, t, text)) return;
  // The entries as the game reads them; the table gives the lines to report.
  SystemButtonDefinition def;
  ParseSystemButtons(text, def);
  auto lineOf = [](size_t r) { return static_cast<int>(r) + 3; };
  const std::string imagesEnd = SJ("□画像定義終了"), entriesEnd = SJ("□定義終了"), none = SJ("×");
  size_t r = 0;
  std::vector<std::string> images;  // per image line: the picture, empty for none
  for (; r < t.rows() && !StartsWith(t.Field(r, 0), imagesEnd); ++r) {
    std::string_view file = t.Field(r, 1);
    const bool named = !file.empty() && file != none;
    // A line without a picture still takes a place, because states refer to images by position: if
    // the second line holds ×, the third is still image 2.
    images.push_back(named ? std::string(file) : std::string());
    if (named) Need(LintPlace::kImage, file, {name, lineOf(r)}, "system button image " + std::to_string(images.size() - 1));
  }
  if (r >= t.rows()) {
    Report({name, 0}, "no line starts with " + Utf8(imagesEnd) + ": the game shows no system buttons");
    return;
  }
  // With the end-of-images line at row 20, the first entry is at row 30.
  r += 1 + 9;  // the end-of-images line and nine lines the reader skips
  for (size_t entry = 0;; ++entry) {
    if (r >= t.rows()) {
      Report({name, 0}, "no line starts with " + Utf8(entriesEnd) + ": the game shows no system buttons");
      return;
    }
    if (StartsWith(t.Field(r, 0), entriesEnd)) return;
    // The answer is ignored on purpose of the walk: a short head row is reported, yet its five
    // states are still checked.
    NeedColumns(t, r, 6, name, 2, "number, ○/× enabled, action, ○/× draggable, parent, 表示/非表示");
    for (size_t s = 1; s <= 5; ++s) {
      const size_t row = r + s;
      // If the file ends inside a block, the jump to the next block passes the last row and the
      // missing end line is reported there.
      if (row >= t.rows()) break;
      if (!NeedColumns(t, row, 8, name, 2, "unused, image, x, y, source x, source y, width, height")) continue;
      if (entry >= def.entries.size()) break;
      const SystemButtonState& state = def.entries[entry].states[s - 1];
      const int image = state.image;
      const int w = state.width, h = state.height;
      // Tested before the image number, so an empty state may carry any number without a report.
      if (w <= 0 || h <= 0) continue;  // an empty state draws nothing
      // The order of these tests matters: the sign is checked before the cast and the range before
      // the list is indexed.
      if (image < 0 || static_cast<size_t>(image) >= images.size() || images[image].empty())
        Report({name, lineOf(row)}, "image " + std::to_string(image) + " is not one of the pictures listed above");
      else
        NeedRegion(images[image], state.sourceX, state.sourceY, w, h, {name, lineOf(row)},
                   "state " + std::to_string(s - 1) + " of " + Utf8(t.Field(r, 2)));
    }
    r += 6;
  }
}

void CGameLint::CheckInputActions() {
  const std::string name = "system2.lib";
  deffile::CTable t;
  std::string text;
  if (!ReadTable(name, 1, 36, t, text)) return;
  for (size_t r = 0; r < t.rows(); ++r) {
    // The action is everything after the first comma.
    const auto& fields = t.Row(r);
    std::string action;
    // The table splits at commas, so an action containing one is joined again: fields 1 and 2
    // holding A and B give "A,B".
    for (size_t f = 1; f < fields.size(); ++f) action += (f > 1 ? "," : "") + fields[f];
    // A slot with nothing after its number, or with no comma at all, has no action and is passed
    // over.
    if (action.empty()) continue;
    // The engine's own table of names: what it cannot find, the game does nothing for.
    if (CInputActionTable::ActionByName(action) == kActionNone)
      Report({name, static_cast<int>(r) + 2}, "input slot " + std::to_string(r) + ": no action is called " + Utf8(action));
  }
}
