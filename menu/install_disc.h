#pragma once
// The disc folder as the menu sees it: instdata.arc (opened with the key "inst") with the two
// install lists and the two pictures, and the files the lists copy.
#include <array>
#include <filesystem>
#include <string>

#include "engine/archive/arc_reader.h"
#include "menu/install_list.h"

class CInstallDisc {
 public:
  static constexpr const char* kArchiveName = "instdata.arc";
  static constexpr const char* kArchiveKey = "inst";
  static constexpr const char* kListNames[2] = {"instdata_f.txt", "instdata_c.txt"};

  // Opens the archive and reads both lists. False when the archive cannot be opened (the menu
  // goes on without it); a list that is missing or refused is marked unread.
  bool Open(const std::filesystem::path& folder);
  // The same with the archive read from elsewhere (the menu's temporary copy of it).
  bool Open(const std::filesystem::path& folder, const std::filesystem::path& archive);

  const std::filesystem::path& folder() const { return m_folder; }
  bool archiveOpen() const { return m_archiveOpen; }
  bool listRead(int index) const { return m_listRead[index]; }
  const InstallList& list(int index) const { return m_lists[index]; }
  const std::string& listError(int index) const { return m_listErrors[index]; }
  // An entry of the archive; false when missing or damaged.
  bool ReadEntry(const std::string& name, std::string& bytes) const;

 private:
  std::filesystem::path m_folder;
  CArcReader m_reader;
  bool m_archiveOpen = false;
  std::array<InstallList, 2> m_lists;
  std::array<bool, 2> m_listRead{};
  std::array<std::string, 2> m_listErrors;
};
