#pragma once
// The menu window's pages and where their controls sit. The numbers of the controls are the
// dialogs' own; the screens and the tests that click them share this table.
#include <string>
#include <vector>

#include "platform/pixel_view.h"

namespace menu_layout {

constexpr int kWidth = 640;
constexpr int kHeight = 440;

enum class Page { kNotInstalled, kInstalled, kSettings, kProgress, kUninstall, kFolder };
const char* PageName(Page page);

enum class Kind { kButton, kCheck };
struct Control {
  int id;
  Kind kind;
  Rect rect;
  const char* labelUtf8;
};

// The controls of a page, in drawing order. Ids of the folder page are the menu's own (2001…).
const std::vector<Control>& Controls(Page page);
const Control* Find(Page page, int id);
// The control at a point, or null.
const Control* Hit(Page page, int x, int y);

// Folder page ids.
enum : int { kFolderUp = 2001, kFolderSlash, kFolderDot, kFolderDash, kFolderUnderscore, kFolderOk, kFolderCancel };
constexpr int kFolderRows = 9;
constexpr int kFolderRowHeight = 26;
constexpr Rect kFolderList = {20, 84, 620, 84 + kFolderRows* kFolderRowHeight};
constexpr Rect kPathBox = {20, 44, 520, 70};
constexpr Rect kPicture = {20, 20, 220, 220};
constexpr Rect kProgressPicture = {95, 12, 545, 312};
constexpr Rect kProgressBar = {20, 372, 540, 392};

}  // namespace menu_layout
