/*
 * Turns the text of the gallery's tables into fixed-size structures, row by row. Both parsers pass
 * a callback to ForEachLine, which drops the header line and stops early once the callback returns
 * false. A page list is read by position: the first twelve rows become entries, later rows are
 * skipped through the scroll heading, and the rows after it become pan records.
 */
#include "game/screens/gallery_tables.h"

#include <algorithm>

#include "engine/archive/definition_file.h"
#include "game/script/script_parser.h"
#include "platform/sjis.h"
#include "platform/sjis_fields.h"
#include "platform/sjis_fold.h"

namespace {

// How many comma-separated fields the line has (an empty line has one, empty).
int FieldsPresent(std::string_view line) {
  int fields = 1;
  for (size_t i = sjis::FindDelimiter(line, 0, ','); i != std::string_view::npos;
       i = sjis::FindDelimiter(line, i + 1, ','))
    ++fields;
  return fields;
}

std::string Field(std::string_view line, int index) {
  std::string out;
  CScriptParser::GetField(line, index, out);
  return CScriptParser::TrimSpaces(out);
}

// Calls row(line) for each line after the header, until row returns false or the text ends.
template <typename Row>
void ForEachLine(std::string_view text, Row row) {
  const int length = static_cast<int>(text.size());
  std::string line;
  int pos = CScriptParser::ReadLine(text, 0, line);  // the header
  while (pos < length) {
    pos = CScriptParser::ReadLine(text, pos, line);
    if (!row(line)) return;
  }
}

GalleryEntry ReadEntry(std::string_view line) {
  static const std::string anyShown = SJ("１つでも表示済み"), seenOnly = SJ("閲覧済みのみ表示");
  GalleryEntry e;
  e.name = Field(line, 0);
  const std::string rule = Field(line, 1);
  // Any text other than the two fixed phrases, even an empty one, is kept as a variable name under
  // the default kVariable rule.
  if (rule == anyShown)
    e.rule = GalleryEntry::kAnyShown;
  else if (rule == seenOnly)
    e.rule = GalleryEntry::kSeenOnly;
  else
    e.variable = rule;
  // Pictures start at field 4. A row of 6 fields that claims 5 pictures has present = 2 and yields
  // two; a negative count yields none. The max with 0 keeps the upper bound valid for std::clamp.
  const int present = std::max(FieldsPresent(line) - 4, 0);
  const int count = std::clamp(CScriptParser::GetFieldInt(line, 3), 0, std::min(GalleryPage::kMaxPictures, present));
  for (int k = 0; k < count; ++k) e.pictures.push_back(Field(line, 4 + k));
  return e;
}

}  // namespace

bool GalleryEntry::emptyPlace() const { return name == SJ("なし"); }

bool GalleryEntry::isScene() const { return !pictures.empty() && deffile::HasExtension(pictures[0], "txt"); }

const GalleryScroll* GalleryPage::ScrollFor(std::string_view picture) const {
  if (picture.empty()) return nullptr;
  // With duplicate records the first wins. The result points into scrolls, so it lasts only while
  // that vector is unchanged.
  for (const GalleryScroll& s : scrolls)
    if (sjis::EqualsNoCase(s.picture, picture)) return &s;
  return nullptr;
}

GalleryPage ParseGalleryPage(std::string_view text) {
  static const std::string scrollHead = SJ("// スクロール定義");
  GalleryPage page;
  int entry = 0;
  bool scrolling = false;
  ForEachLine(text, [&](const std::string& line) {
    // Blank rows count here too: each uses up one of the twelve places.
    if (entry < GalleryPage::kEntries) {
      page.entries[static_cast<size_t>(entry++)] = ReadEntry(line);
      return true;
    }
    if (!scrolling) {
      scrolling = line.rfind(scrollHead, 0) == 0;
      return true;
    }
    if (page.scrolls.size() >= static_cast<size_t>(GalleryPage::kMaxScrolls)) return false;
    GalleryScroll s;
    s.picture = Field(line, 0);
    if (s.picture.empty()) return true;  // a blank line pans nothing
    s.startX = CScriptParser::GetFieldInt(line, 1);
    s.startY = CScriptParser::GetFieldInt(line, 2);
    s.endX = CScriptParser::GetFieldInt(line, 3);
    s.endY = CScriptParser::GetFieldInt(line, 4);
    s.durationMs = std::max(CScriptParser::GetFieldInt(line, 5), 0);
    page.scrolls.push_back(std::move(s));
    return true;
  });
  return page;
}

GallerySongList ParseSongList(std::string_view text) {
  GallerySongList list;
  size_t song = 0;
  ForEachLine(text, [&](const std::string& line) {
    if (song >= list.songs.size()) return false;
    // The row's order alone decides the song's index; field 0 is not read.
    list.songs[song++] = GallerySong{Field(line, 1), Field(line, 2)};
    return true;
  });
  return list;
}
