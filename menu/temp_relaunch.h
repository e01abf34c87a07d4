#pragma once
// The menu does not run its screens from the disc: it copies itself (and instdata.arc) into a
// private temporary folder (mkdtemp, mode 0700; files created exclusively, never through a
// link), starts the copy with "--from-temp FOLDER DISC" and ends, so the disc is free. The
// copy knows itself by that argument and by running from that folder, and removes the folder
// when it ends.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/named_mutex.h"

// Starts the copy; false (message shown) when it could not. The mutex is let go first.
bool RelaunchFromTemp(const std::filesystem::path& disc, const std::vector<std::string>& extraArgs, CNamedMutex& mutex,
                      IMessageBox& box);

// In the copy: removes the copy's files and folder at the end, when the program really runs
// from folder (an argument alone deletes nothing).
class CTempCopyCleanup {
 public:
  explicit CTempCopyCleanup(const std::string& folder);
  ~CTempCopyCleanup();
  CTempCopyCleanup(const CTempCopyCleanup&) = delete;
  CTempCopyCleanup& operator=(const CTempCopyCleanup&) = delete;
  bool active() const { return !m_folder.empty(); }
  const std::filesystem::path& folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
};

inline constexpr const char* kMenuProgramName = "kagero_ex_menu";
