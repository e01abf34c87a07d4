/*
 * Checks an installed game by opening its archives and then holding names, tables, definition
 * files and scripts against what they contain. OpenArchives has to run first, since it sets the
 * flags and picture sizes that the later lookups rest on, and the variable table has to be loaded
 * before anything asks for a variable. Need, NeedRegion and NeedVariable do the comparing and hand
 * what they find to Report, which collects it. They stay silent when their source could not be
 * read, so one bad archive does not bring a finding for every name in it. RunScripts takes a
 * shorter path with script texts in place of archives.
 */
#include "tools/lint/game.h"

#include <algorithm>
#include <filesystem>

#include "engine/graphics/dib.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"

namespace fs = std::filesystem;

namespace {

constexpr int CResourceIndexImage = 1;
// The order must match the values of LintPlace, because a place is cast to an index into the
// archives, and the same index selects the key.
const char* const kArchiveFiles[5] = {"msg.arc", "gra.arc", "snd.arc", "dat.arc", "system.arc"};

// Variable names are compared on their first 32 bytes without regard to ASCII case.
std::string VariableKey(std::string_view name) { return sjis::FoldCase(name.substr(0, 32)); }

}  // namespace

// The findings are cleared at the start, so findings() holds those of the latest run alone.
int CGameLint::Run(const std::string& folder) {
  m_findings.clear();
  m_folder = folder;
  m_sourcesOnly = false;
  OpenArchives(folder);
  CheckFixedNames();
  CheckFixedRegions();
  // Must come before CheckFixedVariables and the script checks: without a loaded table they take
  // the variables as unknown and report nothing about them.
  ReadVariables();
  CheckFixedVariables();

  CheckAbbreviations();
  CheckEventPictures();
  CheckSpeakers();
  CheckFaces();
  CheckIcons();
  CheckHighlights();
  CheckSongs();
  // The flag tells scene pages (true) from picture pages (false). The range matches the page files
  // listed in FixedResourceNames.
  for (int i = 1; i <= 7; ++i) {
    CheckGalleryPage("cg_sum" + std::to_string(i) + ".csv", false);
    CheckGalleryPage("scene_sum" + std::to_string(i) + ".csv", true);
  }

  // Each screen copies its buttons' images out of its own parts picture.
  auto records = [](const char* parts, int first, int last) {
    // Both ends of the range count. With "top_parts.bmp", 1 and 8, record 8 is drawn from that
    // picture, while record 9 gets an empty ButtonUse, meaning that its images are not drawn. The
    // lambda keeps the bare pointer, so parts must be a string literal or live as long.
    return [parts, first, last](int r) { return r >= first && r <= last ? ButtonUse{SJ(parts)} : ButtonUse{}; };
  };
  CheckButtonTable("system3-1.lib", records("textsys_p.bmp", 1, 20));
  CheckButtonTable("system4.lib", records("top_parts.bmp", 1, 8));
  CheckButtonTable("system5-1.lib", [](int r) {
    // Records 1 to 8 are the slots' places; 17 is the empty-slot picture.
    if (r >= 9 && r <= 16) return ButtonUse{SJ("SaveLoadパーツ.bmp")};
    return r == 17 ? ButtonUse{SJ("SaveLoadパーツ.bmp"), 1} : ButtonUse{};
  });
  // No record of this table has images that a screen draws, so none is tied to a picture.
  CheckButtonTable("system5-2.lib", [](int) { return ButtonUse{}; });
  // Records 1 to 20 and 21 to 40 come from two different pictures. Record 55 uses its normal image
  // only, hence the state count of 1.
  CheckButtonTable("system6-4.lib", [](int r) {
    if (r >= 1 && r <= 20) return ButtonUse{"view_cgpatrs.bmp"};
    if (r >= 21 && r <= 40) return ButtonUse{"sound_parts.bmp"};
    return r == 55 ? ButtonUse{"sound_parts.bmp", 1} : ButtonUse{};
  });
  CheckSystemButtons();
  CheckInputActions();

  // Runs last, because the commands are held against the variables and archive contents gathered
  // above.
  ScanScripts();
  return m_findings.empty() ? 1 : 0;
}

// No archive is marked as open here, and m_sourcesOnly makes Usable refuse every place but the
// scripts. The shared script checks can therefore ask for pictures or sounds without causing
// findings.
int CGameLint::RunScripts(const std::map<std::string, std::string>& scripts, const std::string& variableCsv) {
  m_findings.clear();
  m_folder.clear();
  m_opened.fill(false);
  m_sourcesOnly = true;
  if (!variableCsv.empty()) LoadVariables(variableCsv);
  CheckScripts(scripts);
  return m_findings.empty() ? 1 : 0;
}

// An archive passes three tests before it counts as open: the file exists, the reader accepts it,
// and its entry names look like text. A failure reports one finding and leaves m_opened false for
// that archive, while the loop goes on with the next.
void CGameLint::OpenArchives(const std::string& folder) {
  for (int i = 0; i < 5; ++i) {
    CArcReader& arc = m_archives[i];
    // The key must be set before OpenFile, since the directory is read with it.
    arc.SetKey(m_keys.KeyForArchive(i));
    const std::string path = (fs::path(folder) / kArchiveFiles[i]).string();
    m_opened[i] = false;
    if (!fs::is_regular_file(path)) {
      Report({kArchiveFiles[i], 0}, "the archive is missing (" + path + ")");
      continue;
    }
    if (!arc.OpenFile(path)) {
      Report({kArchiveFiles[i], 0}, "cannot be read: " + sjis::ToUtf8(arc.lastError()));
      continue;
    }
    // With another key the directory still "opens", but its names come out as noise (most have
    // no end within their 32 bytes and are left out by the reader).
    const size_t total = arc.count();
    size_t text = 0;
    for (const CArcReader::Record* r : arc.Entries()) {
      std::string utf8;
      // A name counts as text when it converts from Shift-JIS and has no control characters. The
      // test for c >= 0 spares the high bytes of Japanese characters, which are negative where
      // char is signed.
      if (sjis::TryToUtf8(r->entry.name, utf8) &&
          std::none_of(r->entry.name.begin(), r->entry.name.end(), [](char c) { return c >= 0 && c < 0x20; }))
        ++text;
    }
    // The total includes entries that the reader left out, so these count against the archive. Of
    // 10 entries, 5 readable names are enough (10 < 10 is false), 4 are not (8 < 10). An empty
    // archive passes.
    if (total > 0 && text * 2 < total) {
      Report({kArchiveFiles[i], 0}, "its entry names do not read as text: the archive was made with another key (" +
                                        std::string(i == 4 ? "--system-key" : "--key") + ")");
      continue;
    }
    // Set before the entries are decoded, so an archive with some damaged entries can still be
    // searched, and a damaged entry is not reported a second time as absent.
    m_opened[i] = true;
    // Every entry must decode: a damaged one fails in the game only when it is first shown.
    std::vector<uint8_t> data;
    for (const CArcReader::Record* r : arc.Entries()) {
      const std::string& name = r->entry.name;
      data.assign(r->entry.unpacked, 0);
      if (!arc.Read(name, data.data(), data.size())) {
        Report({kArchiveFiles[i], 0}, "entry " + sjis::ToUtf8(name) + " is damaged: " + sjis::ToUtf8(arc.lastError()));
        continue;
      }
      const bool png = deffile::HasExtension(name, "png");
      // Only pictures of the image archive go on to be decoded; for the rest, unpacking is the
      // whole test.
      if (i != CResourceIndexImage || !(png || deffile::HasExtension(name, "bmp"))) continue;
      CDIB dib;
      const int code = dib.Decode(data.data(), data.size(), png ? 0 : 1);
      // A picture that fails here gets no entry in m_pictureSizes, so the later size and region
      // checks pass over it.
      if (code != kDibOk)
        Report({kArchiveFiles[i], 0}, "picture " + sjis::ToUtf8(name) + " cannot be decoded (" +
                                          (png ? "not a PNG the game reads" : "not a BMP the game reads") + ")");
      else
        m_pictureSizes[sjis::FoldCase(name)] = {dib.width(), dib.height()};
    }
  }
}

// Callers ask this before Has, to tell "not there" from "cannot be known". The movie folder has no
// archive to open and is usable in a full run.
bool CGameLint::Usable(LintPlace place) const {
  if (m_sourcesOnly) return place == LintPlace::kScript;
  if (place == LintPlace::kMovie) return true;
  return m_opened[static_cast<int>(place)];
}

bool CGameLint::Has(LintPlace place, std::string_view name) const {
  if (m_sourcesOnly) return place == LintPlace::kScript && Script(name) != nullptr;
  if (place == LintPlace::kMovie) {
    std::string rel = sjis::ToUtf8(name);
    // Done after the conversion to UTF-8 because in Shift-JIS the byte of the backslash can also
    // be the second half of a character, as in ソ (83 5C); replacing it earlier would break such
    // names.
    std::replace(rel.begin(), rel.end(), '\\', '/');
    std::error_code ec;
    // With the error code overload a path that cannot be examined counts as absent instead of
    // throwing.
    return fs::is_regular_file(fs::path(m_folder) / "movie" / rel, ec);
  }
  return m_archives[static_cast<int>(place)].Find(name) != nullptr;
}

bool CGameLint::ReadEntry(LintPlace place, std::string_view name, std::string& text) {
  text.clear();
  if (!Usable(place) || place == LintPlace::kMovie) return false;
  const CArcReader& arc = m_archives[static_cast<int>(place)];
  const arc::CArcEntry* e = arc.Find(name);
  if (!e) return false;
  // The reader writes into this buffer, so it must have the full unpacked size beforehand. When
  // the read fails, text keeps this size and its contents must not be used.
  text.assign(e->unpacked, '\0');
  if (!arc.Read(name, text.data(), text.size())) return false;  // reported when the archive was opened
  // These files are scrambled in addition to the archive's own coding, so this step works in place
  // on the bytes that Read has delivered.
  if (place == LintPlace::kSystem && deffile::HasExtension(name, "lib"))
    deffile::Unscramble(reinterpret_cast<uint8_t*>(text.data()), text.size(), m_keys.libKeyText);
  return true;
}

void CGameLint::Need(LintPlace place, std::string_view name, const Where& where, std::string_view why) {
  // An empty name is no demand and passes. Usable must be asked before Has, which looks into the
  // archive without testing whether it was opened.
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
  for (const LintFixedName& n : FixedResourceNames()) {
    Need(n.place, n.name, {"engine", 0}, n.reason);
    int w = 0, h = 0;
    // An absent or undecodable picture has no known size and is skipped here, so it does not get a
    // second finding about its size.
    if (n.width > 0 && PictureSize(n.name, w, h) && (w < n.width || h < n.height))
      Report({"engine", 0}, "picture " + sjis::ToUtf8(n.name) + " is " + std::to_string(w) + " x " + std::to_string(h) +
                                ", the program needs at least " + std::to_string(n.width) + " x " +
                                std::to_string(n.height) + " (" + n.reason + ")");
  }
}

void CGameLint::CheckFixedRegions() {
  for (const LintFixedRegion& r : FixedRegions()) NeedRegion(r.picture, r.x, r.y, r.w, r.h, {"engine", 0}, r.reason);
}

bool CGameLint::PictureSize(std::string_view name, int& width, int& height) const {
  // The key is folded just as OpenArchives stores it, so case does not matter. On failure width
  // and height keep their old values.
  auto it = m_pictureSizes.find(sjis::FoldCase(name));
  if (it == m_pictureSizes.end()) return false;
  width = it->second.first;
  height = it->second.second;
  return true;
}

void CGameLint::NeedRegion(std::string_view picture, int x, int y, int w, int h, const Where& where,
                           std::string_view why) {
  int pw = 0, ph = 0;
  if (picture.empty() || w <= 0 || h <= 0 || !PictureSize(picture, pw, ph)) return;
  // The sums are made in 64 bits so that large numbers from a table cannot overflow. A region may
  // end exactly at the edge: y 126 with height 12 fits a picture 138 high, but not one 137 high.
  if (x >= 0 && y >= 0 && int64_t(x) + w <= pw && int64_t(y) + h <= ph) return;
  Report(where, std::string(why) + ": " + std::to_string(w) + " x " + std::to_string(h) + " at (" + std::to_string(x) +
                    ", " + std::to_string(y) + ") lies outside " + sjis::ToUtf8(picture) + " (" + std::to_string(pw) +
                    " x " + std::to_string(ph) + ")");
}

void CGameLint::ReadVariables() {
  std::string text;
  // When the table is absent nothing is loaded; the fixed name check is what reports the file
  // itself.
  if (ReadEntry(LintPlace::kData, "variable.csv", text)) LoadVariables(text);
}

void CGameLint::LoadVariables(const std::string& text) {
  const std::string name = "variable.csv";
  const deffile::CTable table(text, 1, 1 << 20);
  m_haveVariables = true;
  // Kept whole because LintScripts takes the text of the table, not the name sets built below.
  m_variableCsv = text;
  for (size_t r = 0; r < table.rows(); ++r) {
    // Every type other than "str" is taken as numeric, and a numeric row must also give its
    // minimum and maximum.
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
  // Without a loaded table no name can be judged, so nothing is reported.
  if (!m_haveVariables || name.empty() || IsVariable(name)) return;
  Report(where, "variable " + sjis::ToUtf8(name) + " is not in variable.csv (" + std::string(why) + ")");
}

void CGameLint::CheckFixedVariables() {
  if (!m_haveVariables) return;
  for (const LintFixedVariable& v : FixedVariables()) {
    // Looks only in the set of the wanted type; IsVariable would also accept a variable of the
    // other type.
    bool declared = v.isString ? m_stringVariables.count(VariableKey(v.name)) > 0 : IsNumericVariable(v.name);
    if (!declared)
      Report({"engine", 0}, std::string(v.isString ? "string" : "numeric") + " variable " + v.name +
                                " is not in variable.csv (" + v.reason + ")");
  }
}
