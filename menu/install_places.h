#pragma once
// Where the menu puts things: the default base folder, the install folder made under the base,
// and the two shortcut folders. Paths are UTF-8 file names.
#include <filesystem>
#include <string>

namespace places {

// $XDG_DATA_HOME (when absolute), else ~/.local/share.
std::filesystem::path DataHome();
std::filesystem::path DefaultBase();
// base + "ツキクサ/見本譚 ～遠景の頁～　体験版/" (the final "/" included).
std::string InstallFolder(const std::filesystem::path& base);
// $XDG_DESKTOP_DIR (when absolute), else what `xdg-user-dir DESKTOP` says, else ~/Desktop.
std::filesystem::path DesktopFolder();
// $XDG_DATA_HOME/applications: the start menu.
std::filesystem::path ApplicationsFolder();

}  // namespace places
