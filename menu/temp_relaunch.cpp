#include "menu/temp_relaunch.h"

#include "menu/install_disc.h"
#include "platform/file_system_info.h"
#include "platform/folder_tree.h"
#include "platform/process_spawn.h"
#include "platform/sjis.h"

namespace fs = std::filesystem;

bool RelaunchFromTemp(const fs::path& disc, const std::vector<std::string>& extraArgs, CNamedMutex& mutex,
                      IMessageBox& box) {
  const fs::path temp = MakePrivateTempFolder("kagero_ex_menu-");
  if (temp.empty()) {
    box.Show("", SJ("TEMPファイルの作成に失敗しました"), MB_OK | MB_ICONERROR);
    return false;
  }
  auto giveUp = [&] {
    std::error_code ec;
    fs::remove(temp / CInstallDisc::kArchiveName, ec);
    fs::remove(temp / kMenuProgramName, ec);
    fs::remove(temp, ec);
    return false;
  };
  std::error_code ec;
  if (fs::exists(disc / CInstallDisc::kArchiveName, ec) &&
      !CopyToNewFile(disc / CInstallDisc::kArchiveName, temp / CInstallDisc::kArchiveName, 0600)) {
    box.Show("ERROR", SJ("インストーラーアーカイブのコピーに失敗しました"), MB_OK | MB_ICONERROR);
    return giveUp();
  }
  const fs::path self = ExecutablePath();
  if (self.empty() || !CopyToNewFile(self, temp / kMenuProgramName, 0700)) {
    box.Show("error", SJ("kagero_ex_menuファイルコピー失敗"), MB_OK | MB_ICONERROR);
    return giveUp();
  }
  mutex.Close();
  std::vector<std::string> args = {"--from-temp", temp.string(), disc.string()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::string error;
  if (!SpawnDetached((temp / kMenuProgramName).string(), args, temp.string(), false, &error)) {
    box.Show("error", SJ("kagero_ex_menuファイルコピー失敗") + "\n" + error, MB_OK | MB_ICONERROR);
    return giveUp();
  }
  return true;
}

CTempCopyCleanup::CTempCopyCleanup(const std::string& folder) {
  if (folder.empty()) return;
  const fs::path given = fs::path(folder).lexically_normal();
  const fs::path running = ExecutablePath().parent_path().lexically_normal();
  if (given.is_absolute() && given == running) m_folder = given;
}

CTempCopyCleanup::~CTempCopyCleanup() {
  if (m_folder.empty()) return;
  std::error_code ec;
  CFolderTree tree = CFolderTree::Open(m_folder, ec, false);
  if (!tree.isOpen()) return;
  // Only the two files the relaunch put there; the folder goes when that leaves it empty.
  tree.RemoveFile(CInstallDisc::kArchiveName, ec);
  tree.RemoveFile(kMenuProgramName, ec);
  tree = CFolderTree();
  fs::remove(m_folder, ec);
}
