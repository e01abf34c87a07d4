#include "menu/shortcuts.h"

#include <sys/stat.h>

#include "engine/resource/install_names.h"
#include "menu/install_places.h"
#include "platform/atomic_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderKey = "X-KageroEx-InstallFolder=";

fs::path StartMenuFolder(const ShortcutFolders& folders) {
  return folders.applications / install::kMakerFolderUtf8 / install::kTitleUtf8;
}

std::string GameEntryName() { return std::string(install::kTitleUtf8) + ".desktop"; }

// What an entry of ours for that folder must hold.
std::string FolderLine(const std::string& installFolder) {
  return std::string(kFolderKey) + EscapeDesktopString(installFolder) + "\n";
}

bool IsOurEntry(const fs::path& file, const std::string& installFolder) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string text;
  if (!ReadWholeFile(file, text, 1 << 16)) return false;
  return text.find("\n" + FolderLine(installFolder)) != std::string::npos;
}

}  // namespace

std::string QuoteExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string EscapeDesktopString(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string DesktopEntryText(const std::string& name, const std::string& program, const std::vector<std::string>& args,
                             const std::string& workFolder, const std::string& icon, const std::string& installFolder) {
  std::string exec = QuoteExecArgument(program);
  for (const std::string& a : args) exec += " " + QuoteExecArgument(a);
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + EscapeDesktopString(name) + "\n";
  text += "Exec=" + EscapeDesktopString(exec) + "\n";
  text += "Path=" + EscapeDesktopString(workFolder) + "\n";
  if (!icon.empty()) text += "Icon=" + EscapeDesktopString(icon) + "\n";
  text += "Terminal=false\nCategories=Game;\n";
  text += FolderLine(installFolder);
  return text;
}

ShortcutFolders DefaultShortcutFolders() { return {places::DesktopFolder(), places::ApplicationsFolder()}; }

bool CreateShortcuts(const ShortcutFolders& folders, const ShortcutTarget& target, bool desktop, bool startMenu,
                     std::vector<fs::path>& made, std::string& error) {
  const std::string& folder = target.installFolder;
  std::string work = folder;
  while (work.size() > 1 && work.back() == '/') work.pop_back();
  const std::string icon = target.icon.empty() ? std::string() : folder + target.icon;
  const std::string game = DesktopEntryText(install::kTitleUtf8, folder + target.program, {}, work, icon, folder);
  auto write = [&](const fs::path& path, const std::string& text) {
    std::string why;
    if (!WriteFileAtomically(path, text, &why)) {
      error = path.string() + ": " + why;
      return false;
    }
    ::chmod(path.c_str(), 0755);  // desktops run only entries marked executable
    made.push_back(path);
    return true;
  };
  if (startMenu) {
    const fs::path menu = StartMenuFolder(folders);
    if (!write(menu / GameEntryName(), game)) return false;
    if (!target.menuProgram.empty() &&
        !write(menu / "Setup.desktop",
               DesktopEntryText("Setup", folder + target.menuProgram, {work}, work, icon, folder)))
      return false;
  }
  std::error_code ec;
  // The desktop folder is the user's; when there is none, there is no desktop to put one on.
  if (desktop && fs::is_directory(folders.desktop, ec) && !write(folders.desktop / GameEntryName(), game)) return false;
  return true;
}

void RemoveShortcuts(const ShortcutFolders& folders, const std::string& installFolder) {
  const fs::path menu = StartMenuFolder(folders);
  for (const fs::path& file : {menu / GameEntryName(), menu / "Setup.desktop", folders.desktop / GameEntryName()}) {
    std::error_code ec;
    if (IsOurEntry(file, installFolder)) fs::remove(file, ec);
  }
  std::error_code ec;
  // Only empty folders go (remove fails on a folder that still holds something).
  if (fs::is_directory(fs::symlink_status(menu, ec))) fs::remove(menu, ec);
  const fs::path maker = menu.parent_path();
  if (fs::is_directory(fs::symlink_status(maker, ec))) fs::remove(maker, ec);
}
