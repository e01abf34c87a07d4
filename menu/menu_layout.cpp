/*
 * Holds one fixed table of controls for each page and answers lookups by id or by point. Find and
 * Hit both read through Controls, so drawing, clicking and carrying out a command share the same
 * entries. An id is unique only within its page: 1028 is the compact installation on one page and
 * play on another, so it has to travel with its page. The tables last until the program ends, and
 * so do the pointers handed out.
 */
#include "menu/menu_layout.h"

namespace menu_layout {

const char* PageName(Page page) {
  switch (page) {
    case Page::kNotInstalled:
      return "not-installed";
    case Page::kInstalled:
      return "installed";
    case Page::kSettings:
      return "settings";
    case Page::kProgress:
      return "progress";
    case Page::kUninstall:
      return "uninstall";
    case Page::kFolder:
      return "folder";
  }
  return "?";
}

const std::vector<Control>& Controls(Page page) {
  static const std::vector<Control> notInstalled = {
      {1026, Kind::kButton, {250, 50, 620, 90}, "インストール"},
      {1028, Kind::kButton, {250, 110, 620, 150}, "コンパクトインストール"},
      {1027, Kind::kButton, {250, 170, 620, 210}, "インストールしない"},
  };
  static const std::vector<Control> installed = {
      {1028, Kind::kButton, {250, 50, 620, 90}, "　ゲームをプレイする"},
      {1029, Kind::kButton, {250, 110, 620, 150}, "　ゲームを削除する（アンインストール）"},
      {1030, Kind::kButton, {250, 170, 620, 210}, "　終了"},
  };
  // 1040 and 1041 are the shortcut boxes here but data boxes on the uninstall page, which is why
  // Checked and SetChecked look at the page first.
  static const std::vector<Control> settings = {
      {1023, Kind::kButton, {530, 40, 620, 74}, "変更"},
      {1040, Kind::kCheck, {20, 90, 620, 112}, "デスクトップにショートカットを作成する"},
      {1041, Kind::kCheck, {20, 120, 620, 142}, "スタートメニューにショートカットを作成する"},
      {1031, Kind::kButton, {300, 380, 450, 416}, "インストール開始"},
      {1025, Kind::kButton, {470, 380, 620, 416}, "戻る"},
  };
  static const std::vector<Control> progress = {
      {1024, Kind::kButton, {230, 402, 410, 434}, "インストールの取消"},
  };
  // The ids 1039 to 1042 have to stay consecutive and in this order, since BoxIndex subtracts 1039
  // to get places 0 to 3.
  static const std::vector<Control> uninstall = {
      {1039, Kind::kCheck, {250, 30, 620, 52}, "ゲームデータの削除"},
      {1040, Kind::kCheck, {250, 60, 620, 82}, "システムデータの削除"},
      {1041, Kind::kCheck, {250, 90, 620, 112}, "既読情報データの削除"},
      {1042, Kind::kCheck, {250, 120, 620, 142}, "セーブデータの削除"},
      {1044, Kind::kCheck, {250, 160, 620, 182}, "全データ削除"},
      {1038, Kind::kButton, {250, 300, 420, 336}, "アンインストール"},
      {1025, Kind::kButton, {440, 300, 610, 336}, "戻る"},
  };
  static const std::vector<Control> folder = {
      {kFolderUp, Kind::kButton, {530, 40, 620, 74}, "上へ"},
      {kFolderSlash, Kind::kButton, {20, 330, 60, 360}, "/"},
      {kFolderDot, Kind::kButton, {70, 330, 110, 360}, "."},
      {kFolderDash, Kind::kButton, {120, 330, 160, 360}, "-"},
      {kFolderUnderscore, Kind::kButton, {170, 330, 210, 360}, "_"},
      {kFolderOk, Kind::kButton, {300, 380, 450, 416}, "OK"},
      {kFolderCancel, Kind::kButton, {470, 380, 620, 416}, "キャンセル"},
  };
  switch (page) {
    case Page::kNotInstalled:
      return notInstalled;
    case Page::kInstalled:
      return installed;
    case Page::kSettings:
      return settings;
    case Page::kProgress:
      return progress;
    case Page::kUninstall:
      return uninstall;
    case Page::kFolder:
      return folder;
  }
  return notInstalled;
}

const Control* Find(Page page, int id) {
  for (const Control& c : Controls(page))
    if (c.id == id) return &c;
  return nullptr;
}

// Right and bottom edges are exclusive: a button from 250 to 620 is hit at x = 250 and missed at x
// = 620.
const Control* Hit(Page page, int x, int y) {
  for (const Control& c : Controls(page))
    if (x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom) return &c;
  return nullptr;
}

}  // namespace menu_layout
