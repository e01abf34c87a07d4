#pragma once
// An install list (instdata_f.txt, instdata_c.txt in instdata.arc): Shift-JIS lines naming the
// caption, the game program, the space it needs, the folders to make, the files to copy, the
// archives and the player's data files. Texts stay Shift-JIS as read; the paths are checked
// separately (install_entry_path.h) before anything is made from them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct InstallList {
  static constexpr size_t kMaxLine = 259;  // bytes; a longer line is cut
  static constexpr size_t kMaxFolders = 16;
  static constexpr size_t kMaxFiles = 256;

  std::string caption;
  std::string program;
  int requiredMb = 0;
  std::vector<std::string> folders;
  std::vector<std::string> files;       // "CDCHANGE…" entries mark a disc change and copy nothing
  std::array<std::string, 5> archives;  // script, picture, sound, data, library
  std::string mediaType;
  std::string saveData;  // folder and wildcard, "save\*.sav"
  std::string readRecord;
  std::string systemData1;
  std::string systemData2;

  static bool IsDiscChange(std::string_view entry) { return entry.starts_with("CDCHANGE"); }
  // The entries that name a file to copy.
  std::vector<std::string> FilesToCopy() const;
};

// Fills list from the entry's bytes. False (with the reason, UTF-8) when a section holds more
// entries than its bound; a short file leaves the remaining fields empty.
bool ParseInstallList(std::string_view bytes, InstallList& list, std::string& error);
