/*
 * Holds the fixed tables the linter compares a game with: resource names, picture regions and
 * variable names, plus the words that findings use for a place. Each table is built once, on the
 * first call of its accessor, and later calls hand out the same const list. CGameLint walks these
 * lists and passes the entries to its own checks, so a new demand of the program is added here as
 * data, not as code there. Names are compared with archive entries and therefore stay in
 * Shift-JIS, while reasons are copied into findings and stay in UTF-8.
 */
#include "tools/lint/fixed_names.h"

#include "platform/sjis.h"

namespace {

// Entries are listed by place, and this order is also the order of the findings, because
// CheckFixedNames walks the list from front to back.
std::vector<LintFixedName> MakeNames() {
  using P = LintPlace;
  std::vector<LintFixedName> v;
  // A size left at 0 means that only the presence of the file is checked. CheckFixedNames tests
  // the width alone to decide whether a size is demanded, so a height given without a width would
  // have no effect.
  auto add = [&](P place, const char* utf8, const char* reason, int w = 0, int h = 0) {
    // Only the name goes through SJ; the reason is kept as written because it ends up in a UTF-8
    // message.
    v.push_back({place, SJ(utf8), reason, w, h});
  };
  add(P::kScript, "main.txt", "a new game starts here");

  add(P::kData, "variable.csv", "script variables, read when a game starts");
  add(P::kData, "省略.csv", "short names of the Image command, read at start");
  add(P::kData, "イベントＣＧリスト.csv", "event pictures the gallery records, read at start");
  add(P::kData, "name.csv", "speaker name plates, read when a game starts");
  add(P::kData, "highlight.csv", "pictures kept out of save thumbnails, read when a game starts");
  add(P::kData, "iconlist.csv", "emotion icons of the message window");
  add(P::kData, "サウンドリスト.csv", "songs of the gallery's music page");
  // Seven pages, the same range that CGameLint::Run passes to CheckGalleryPage; the two loops must
  // change together. Page 1 gives cg_sum1.csv and scene_sum1.csv. These names are plain ASCII,
  // which has the same bytes in Shift-JIS, so they need no SJ.
  for (int i = 1; i <= 7; ++i) {
    v.push_back({P::kData, "cg_sum" + std::to_string(i) + ".csv", "gallery picture page " + std::to_string(i)});
    v.push_back({P::kData, "scene_sum" + std::to_string(i) + ".csv", "gallery scene page " + std::to_string(i)});
  }

  add(P::kSystem, "system1.lib", "system buttons, read at start");
  add(P::kSystem, "system2.lib", "input action table, read at start");
  add(P::kSystem, "system3-1.lib", "config screen buttons");
  add(P::kSystem, "system4.lib", "title screen buttons");
  add(P::kSystem, "system5-1.lib", "save/load screen buttons");
  add(P::kSystem, "system5-2.lib", "save/load screen buttons");
  add(P::kSystem, "system6-4.lib", "gallery buttons");

  add(P::kImage, "ブランドロゴ.bmp", "title screen: brand logo", 800, 600);
  add(P::kImage, "title01.bmp", "title screen: title picture", 800, 600);
  add(P::kImage, "top_parts.bmp", "title screen: menu buttons");
  add(P::kImage, "main_sys01.bmp", "message window frame with a face picture");
  add(P::kImage, "main_sys02.bmp", "message window frame");
  add(P::kImage, "main_sys03.bmp", "novel mode frame");
  add(P::kImage, "name_chip.bmp", "speaker name plates");
  // The least width follows from the frames: 2 x 16 = 32, at the height of one frame.
  add(P::kImage, "message_idle.bmp", "click-wait icon: two 16 x 17 frames side by side", 32, 17);
  // Three plates side by side: 3 x 576 = 1728.
  add(P::kImage, "choice.bmp", "choice plates: normal, highlighted, held, 576 x 40 each", 1728, 40);
  // The flakes of EasySnow and the leaves of EasyLeaf are needed only by a game that uses
  // them: the script checks ask for them where the commands stand.
  add(P::kImage, "backlog.bmp", "backlog scroll bar");
  add(P::kImage, "save.bmp", "save screen background", 800, 600);
  add(P::kImage, "load.bmp", "load screen background", 800, 600);
  add(P::kImage, "SaveLoadパーツ.bmp", "save/load screen parts");
  add(P::kImage, "main_textsys.bmp", "config screen background", 800, 600);
  add(P::kImage, "textsys_p.bmp", "config screen parts");
  add(P::kImage, "dialog_item.bmp", "confirmation dialog buttons", 192, 40);
  // The dialog pictures down to the tarot choice share one least size, 256 x 137. A larger picture
  // passes the check, a smaller one in either direction is reported.
  add(P::kImage, "dlg_end.bmp", "confirmation dialog: quit", 256, 137);
  add(P::kImage, "dlg_title.bmp", "confirmation dialog: back to the title", 256, 137);
  add(P::kImage, "dlg_scene.bmp", "confirmation dialog panel, kind 3", 256, 137);
  add(P::kImage, "dlg_load.bmp", "confirmation dialog: load a slot", 256, 137);
  add(P::kImage, "dlg_save.bmp", "confirmation dialog: save into an empty slot", 256, 137);
  add(P::kImage, "dlg_update.bmp", "confirmation dialog: overwrite a slot", 256, 137);
  add(P::kImage, "dlg_delete.bmp", "confirmation dialog panel, kind 8", 256, 137);
  add(P::kImage, "sys_def_base1.bmp", "confirmation dialog: the tarot choice", 256, 137);
  add(P::kImage, "sys_trtbg.bmp", "tarot screen background");
  add(P::kImage, "tarot_r99.bmp", "tarot screen: face-down card");
  add(P::kImage, "tarot_s99.bmp", "tarot screen: card not obtained");
  add(P::kImage, "cg_view.bmp", "gallery: picture page background");
  add(P::kImage, "scene_view.bmp", "gallery: scene page background");
  add(P::kImage, "sound_view.bmp", "gallery: music page background");
  add(P::kImage, "view_cgpatrs.bmp", "gallery: picture and scene page parts");
  add(P::kImage, "sound_parts.bmp", "gallery: music page parts");
  // Only the Japanese part of the name is converted; the digit and the extension are appended as
  // ASCII, which is valid after any complete Shift-JIS text.
  for (int i = 1; i <= 7; ++i) {
    v.push_back({P::kImage, SJ("ＣＧサムネイル") + std::to_string(i) + ".bmp",
                 "gallery: thumbnails of picture page " + std::to_string(i), 576, 324});
    v.push_back({P::kImage, SJ("回想サムネイル") + std::to_string(i) + ".bmp",
                 "gallery: thumbnails of scene page " + std::to_string(i), 576, 324});
  }

  add(P::kSound, "title.ogg", "title screen music");
  add(P::kSound, "ok.ogg", "interface sound: decide");
  add(P::kSound, "cancel.ogg", "interface sound: cancel");
  add(P::kSound, "change.ogg", "interface sound: change");
  add(P::kSound, "onmouse.ogg", "interface sound: pointer over a button");
  return v;
}

}  // namespace

const std::vector<LintFixedName>& FixedResourceNames() {
  // A function-local static is initialised once, even with several threads, and lives until the
  // program ends, so callers may keep the reference and pointers into the list.
  static const std::vector<LintFixedName> names = MakeNames();
  return names;
}

// A region reaches from (x, y) to (x + w, y + h), and the picture must cover all of it: the speed
// bar steps at y 126 with height 12 need a textsys_p.bmp at least 138 high and 72 wide. The
// pictures named here also stand in the name table, which is what reports an absent one; the
// region check says nothing about a picture of unknown size.
const std::vector<LintFixedRegion>& FixedRegions() {
  static const std::vector<LintFixedRegion> regions = {
      {"textsys_p.bmp", 0, 126, 72, 12, "config screen: speed bar steps (normal, hover, held)"},
      {"textsys_p.bmp", 0, 222, 72, 12, "config screen: level bar steps (normal, hover, held)"},
      {"view_cgpatrs.bmp", 0, 147, 288, 108, "gallery: thumbnail frame and highlight"},
      {"view_cgpatrs.bmp", 0, 255, 144, 108, "gallery: frame of an empty place"},
      {"sound_parts.bmp", 0, 210, 160, 13, "gallery: play time digits 0 to 9"},
      {"backlog.bmp", 0, 0, 24, 488, "backlog: scroll track"},
      {"backlog.bmp", 32, 0, 48, 42, "backlog: up and down arrows, each with its highlight to its right"},
      {"backlog.bmp", 32, 64, 24, 24, "backlog: scroll thumb"},
      {"backlog.bmp", 32, 96, 48, 24, "backlog: a page's voice button and its highlight"},
  };
  return regions;
}

// The isString flag takes part in the check: a variable declared with the other type counts as not
// declared. Case does not matter, so a string variable declared as "date" satisfies DATE.
const std::vector<LintFixedVariable>& FixedVariables() {
  static const std::vector<LintFixedVariable> vars = {
      {"g_extra", false, "the title screen shows the extras menu while it is 1"},
      {"g_scene_mode", false, "set to 0 when a game starts"},
      {"DATE", true, "the system buttons' caption, with the scene name"},
  };
  return vars;
}

// The archive names repeat kArchiveFiles of the game check, which opens the files; both must name
// the same archive for the same place, or findings would point to the wrong one.
const char* PlaceName(LintPlace place) {
  switch (place) {
    case LintPlace::kScript:
      return "msg.arc";
    case LintPlace::kImage:
      return "gra.arc";
    case LintPlace::kSound:
      return "snd.arc";
    case LintPlace::kData:
      return "dat.arc";
    case LintPlace::kSystem:
      return "system.arc";
    case LintPlace::kMovie:
      return "movie/";
  }
  // Reached only by a value outside the enumeration, for example one cast from an integer.
  return "?";
}

// Opens the sentence that CGameLint::Need builds, as in "picture title01.bmp is not in gra.arc".
const char* PlaceKind(LintPlace place) {
  switch (place) {
    case LintPlace::kScript:
      return "script";
    case LintPlace::kImage:
      return "picture";
    case LintPlace::kSound:
      return "sound";
    case LintPlace::kData:
      return "table";
    case LintPlace::kSystem:
      return "definition file";
    case LintPlace::kMovie:
      return "movie";
  }
  return "?";
}
