/*
 * Carries an install, an uninstall or a game start from parsed options through to an exit status,
 * with helpers that the screens call too. Installing and uninstalling first look for the registry
 * key and leave with kMenuWrongState when the game is not in the state they need. An installation
 * then drives one CInstaller through Begin, repeated Step and Finish, and trouble after Begin goes
 * through Cancel. Starting the game works out the program path from the registry and the disc or
 * manifest, then closes the menu's mutex before the spawn.
 */
#include "menu/menu_actions.h"

#include <sys/stat.h>

#include <cstdio>

#include "engine/resource/install_names.h"
#include "menu/install_entry_path.h"
#include "menu/install_manifest.h"
#include "menu/install_places.h"
#include "menu/installer.h"
#include "menu/uninstaller.h"
#include "platform/folder_tree.h"
#include "platform/process_spawn.h"
#include "platform/quit_signal.h"
#include "platform/sjis.h"

namespace fs = std::filesystem;

void ShowMessage(IMessageBox& box, const MenuMessage& message) {
  box.Show(message.caption, message.text, message.flags);
}

fs::path SetupProgram(const fs::path& disc) { return disc / "setup" / "setup"; }

bool StartSetupProgram(const fs::path& disc, IMessageBox& box) {
  const fs::path program = SetupProgram(disc);
  struct stat st {};
  if (::lstat(program.c_str(), &st) != 0) return true;  // none on this disc: nothing to offer
  std::string error;
  // lstat looked at the entry itself, so a symbolic link in the program's place fails S_ISREG just
  // as a folder does, and the message comes without a spawn.
  if (!S_ISREG(st.st_mode) || !SpawnDetached(program.string(), {}, disc.string(), false, &error)) {
    box.Show(SJ("セットアップ"), SJ("セットアッププログラムの起動に失敗しました。"), MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

std::string InstalledProgram(const CRegistry& registry, const CInstallDisc* disc, MenuMessage& failure) {
  auto info = ReadInstalledInfo(registry, failure);
  if (!info) return {};
  // A relative folder would be resolved against the menu's current directory, so it is turned down
  // before a tree is opened or a path is built from it.
  if (!fs::path(info->folder).is_absolute()) {
    failure = {"ERROR", SJ("レジストリ情報がありません[INSTALL_PATH]"), MB_OK | MB_ICONERROR};
    return {};
  }
  std::optional<std::string> program;
  // When this leaves program unset, or the disc's list was not read, the manifest in the install
  // folder gets its turn below.
  if (disc && disc->listRead(info->listIndex)) program = InstallRelativePath(disc->list(info->listIndex).program);
  if (!program) {
    std::error_code ec;
    CFolderTree tree = CFolderTree::Open(info->folder, ec, false);
    std::string text;
    if (tree.isOpen() && tree.ReadSmallFile(kManifestName, text, 1 << 20, ec))
      if (auto manifest = ParseManifest(text); manifest && !manifest->program.empty()) program = manifest->program;
  }
  if (!program) {
    failure = {"ERROR", SJ("アーカイブの読み込みに失敗しました"), MB_OK | MB_ICONERROR};
    return {};
  }
  // Plain joining of two strings: no separator is added here, so the folder has to end in one or
  // the program path has to begin with one.
  return info->folder + *program;
}

bool StartGame(const std::string& program, const std::vector<std::string>& gameArgs, CNamedMutex& menuMutex,
               std::string& error) {
  // A failed spawn does not take the mutex back, so the caller goes on without it.
  menuMutex.Close();
  std::string folder = fs::path(program).parent_path().string();
  return SpawnDetached(program, gameArgs, folder, false, &error);
}

int RunInstallCommand(const MenuCommandLine& line, const CInstallDisc& disc, MenuContext& context) {
  if (context.registry.KeyExists(install::RegistryKey())) {
    std::fprintf(stderr, "kagero_ex_menu: the game is installed already; uninstall it first\n");
    return kMenuWrongState;
  }
  InstallRequest request;
  request.listIndex = line.listIndex;
  // Normalising works on the text alone: run from /home/a, a target of ../games becomes
  // /home/games, whether or not that folder exists.
  request.base = line.target.empty() ? places::DefaultBase() : fs::absolute(line.target).lexically_normal();
  request.desktopShortcut = request.startMenuShortcut = line.shortcuts;
  CInstaller installer(disc, context.registry, context.clock, context.shortcuts);
  installer.SetTrace(context.trace);
  MenuMessage failure;
  std::vector<MenuMessage> warnings;
  if (!installer.Begin(request, failure, warnings)) {
    ShowMessage(context.box, failure);
    return kMenuFailed;
  }
  for (const MenuMessage& w : warnings) ShowMessage(context.box, w);
  // The shared way out once Begin has succeeded: it gives the reason on stderr, cancels the
  // installer and returns the status to pass on.
  auto stop = [&](const std::string& why) {
    std::fprintf(stderr, "kagero_ex_menu: %s; the installation is cancelled\n", why.c_str());
    installer.Cancel();
    return kMenuFailed;
  };
  for (;;) {
    // Looked at between steps, so a stop request waits for the Step in progress. With a null quit
    // only the installer's state ends the loop.
    if (context.quit && context.quit->Pending()) return stop("stopped");
    CInstaller::State state = installer.Step(64);
    if (state == CInstaller::State::kCopied) break;
    // Nobody is there to insert a disc: a missing source fails at once.
    if (state == CInstaller::State::kWaiting || state == CInstaller::State::kFailed) return stop(installer.problem());
  }
  warnings.clear();
  // Reached only after kCopied. On failure the player's message comes first, then stop cancels the
  // installer.
  if (!installer.Finish(failure, warnings)) {
    ShowMessage(context.box, failure);
    return stop("the registry could not be written");
  }
  for (const MenuMessage& w : warnings) ShowMessage(context.box, w);
  // --yes also answers the setup question.
  if (StartSetupProgram(disc.folder(), context.box) && context.trace && fs::exists(SetupProgram(disc.folder())))
    context.trace->Line("setup", "started " + SetupProgram(disc.folder()).string());
  // The outcome of the setup program does not touch the exit status: the game is installed by now,
  // so a setup program that fails to start still ends in kMenuOk.
  std::printf("kagero_ex_menu: installed in %s\n", installer.installFolder().c_str());
  return kMenuOk;
}

int RunUninstallCommand(const MenuCommandLine& line, const CInstallDisc& disc, MenuContext& context) {
  if (!context.registry.KeyExists(install::RegistryKey())) {
    std::fprintf(stderr, "kagero_ex_menu: the game is not installed\n");
    return kMenuWrongState;
  }
  UninstallOptions options;
  options.gameData = true;
  // Keeping the saves keeps all the player's data: the saves need the options and the read-text record.
  options.systemData = options.readRecord = options.saveData = !line.keepSaves;
  MenuMessage failure;
  // The recorded install type picks the list: 1 gives list 1, other values give list 0. The
  // pointer stays null when the value is absent or that list was not read.
  const InstallList* fallback = nullptr;
  if (auto type = context.registry.GetDword(install::RegistryKey(), install::kInstallType))
    if (disc.listRead(*type == 1 ? 1 : 0)) fallback = &disc.list(*type == 1 ? 1 : 0);
  UninstallReport report = Uninstall(context.registry, context.shortcuts, options, fallback, failure);
  // Traced before the outcome is checked, so a removal that did not finish still leaves its
  // removed items in the trace.
  if (context.trace)
    for (const std::string& r : report.removed) context.trace->Line("removed", r);
  if (!report.done) {
    ShowMessage(context.box, failure);
    return kMenuFailed;
  }
  // The files in the install folder were kept, so a calling script gets a failure although the
  // report says done.
  if (report.folderRefused) {
    context.box.Show(SJ("アンインストール"),
                     SJ("インストール先にインストールの記録がないため、フォルダ内のファイルは削除しませんでした。"),
                     MB_OK | MB_ICONWARNING);
    return kMenuFailed;
  }
  context.box.Show(SJ("アンインストール"), SJ("ゲームの削除が終了しました"), MB_OK);
  return kMenuOk;
}

int RunPlayCommand(const MenuCommandLine& line, const CInstallDisc& disc, MenuContext& context, CNamedMutex& mutex) {
  MenuMessage failure;
  const std::string program = InstalledProgram(context.registry, &disc, failure);
  if (program.empty()) {
    ShowMessage(context.box, failure);
    return kMenuWrongState;
  }
  std::string error;
  // Written before the attempt, so the trace shows which program was tried even when it does not
  // start.
  if (context.trace) context.trace->Line("play", program);
  if (!StartGame(program, line.gameArgs, mutex, error)) {
    std::fprintf(stderr, "kagero_ex_menu: cannot start %s: %s\n", program.c_str(), error.c_str());
    return kMenuFailed;
  }
  return kMenuOk;
}
