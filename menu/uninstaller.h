#pragma once
// Removing the installed game. It works from the registry's INSTALL_PATH, which must be an
// absolute folder holding the menu's manifest (with its marker) before anything under it is
// deleted, and deletes only what the manifest lists: the files the install copied, the
// player's data files it names (each only when chosen), the game's error log, the folders the
// install created (when empty), the shortcuts that carry this install folder, and the registry
// key (the maker's key only when nothing else is left in it). Nothing is deleted through a link.
#include <optional>
#include <string>
#include <vector>

#include "menu/install_list.h"
#include "menu/menu_message.h"
#include "menu/shortcuts.h"
#include "platform/registry.h"

struct UninstallOptions {
  bool gameData = false;
  bool systemData = false;
  bool readRecord = false;
  bool saveData = false;
  bool any() const { return gameData || systemData || readRecord || saveData; }
};

// What the registry says about the install: INSTALL_PATH (UTF-8) and INSTALL_TYPE. Nullopt
// with the message of the missing part.
struct InstalledInfo {
  std::string folder;  // UTF-8, ending in "/"
  int listIndex = 0;
};
std::optional<InstalledInfo> ReadInstalledInfo(const CRegistry& registry, MenuMessage& failure);

struct UninstallReport {
  bool done = false;                 // false: nothing was deleted (no option, or the registry failed)
  bool folderRefused = false;        // the folder held no manifest: its files were left alone
  std::vector<std::string> removed;  // UTF-8 paths under the install folder
};

// fallback is the disc's list for the installed type, used when the manifest is damaged (its
// marker present, its lines not); may be null.
UninstallReport Uninstall(CRegistry& registry, const ShortcutFolders& shortcuts, const UninstallOptions& options,
                          const InstallList* fallback, MenuMessage& failure);
