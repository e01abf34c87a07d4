#pragma once
// The names the game and the install menu share: the registry key and values of the install
// information, the maker and title folders, and the two single-instance mutexes.
#include <string>

#include "platform/sjis.h"

namespace install {

// Shift-JIS, as the registry store keeps key paths.
inline const std::string& RegistryKey() {
  static const std::string key = SJ("Software\\ツキクサ\\見本譚 ～遠景の頁～　体験版");
  return key;
}
inline const std::string& MakerRegistryKey() {
  static const std::string key = SJ("Software\\ツキクサ");
  return key;
}

inline constexpr const char* kInstallPath = "INSTALL_PATH";
inline constexpr const char* kInstallType = "INSTALL_TYPE";
inline constexpr const char* kMediaType = "MEDIA_TYPE";
// By archive index: scripts, pictures, sounds, data tables, definition files.
inline constexpr const char* kArchiveValueNames[5] = {"SCRIPT_ARC", "PICT_ARC", "SOUND_ARC", "DATA_ARC", "LIB_ARC"};

// UTF-8: the folders made under the base folder the player chose.
inline constexpr const char* kMakerFolderUtf8 = "ツキクサ";
inline constexpr const char* kTitleUtf8 = "見本譚 ～遠景の頁～　体験版";

inline constexpr const char* kAppMutexName = "kagero_ex_app";
inline constexpr const char* kMenuMutexName = "kagero_ex_menu";

}  // namespace install
