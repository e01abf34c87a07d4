#pragma once
// The menu's three actions as the command line runs them: install, uninstall, play. The
// screens use the same parts (CInstaller, Uninstall, StartGame) step by step.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/trace_log.h"
#include "menu/install_disc.h"
#include "menu/menu_command_line.h"
#include "menu/menu_message.h"
#include "menu/shortcuts.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/named_mutex.h"
#include "platform/registry.h"

class CQuitSignal;

struct MenuContext {
  IMessageBox& box;
  IClock& clock;
  CRegistry& registry;
  ShortcutFolders shortcuts;
  CQuitSignal* quit = nullptr;  // may be null
  CTraceLog* trace = nullptr;   // may be null
};

void ShowMessage(IMessageBox& box, const MenuMessage& message);

// The disc's optional setup program (in the place of the runtime installer): "setup/setup".
std::filesystem::path SetupProgram(const std::filesystem::path& disc);
// Starts it in the disc folder without waiting; false (message shown) when it cannot start,
// true also when the disc has none.
bool StartSetupProgram(const std::filesystem::path& disc, IMessageBox& box);

// The installed game's program: the install folder + the program of the installed list (the
// disc's list when it can be read, else the install's manifest). Empty with a message when
// the install information is missing.
std::string InstalledProgram(const CRegistry& registry, const CInstallDisc* disc, MenuMessage& failure);
// Lets the menu's mutex go (the game refuses to start beside it) and starts the game with no
// arguments but gameArgs, in its install folder.
bool StartGame(const std::string& program, const std::vector<std::string>& gameArgs, CNamedMutex& menuMutex,
               std::string& error);

int RunInstallCommand(const MenuCommandLine& line, const CInstallDisc& disc, MenuContext& context);
int RunUninstallCommand(const MenuCommandLine& line, const CInstallDisc& disc, MenuContext& context);
int RunPlayCommand(const MenuCommandLine& line, const CInstallDisc& disc, MenuContext& context, CNamedMutex& mutex);
