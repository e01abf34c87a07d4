#pragma once
// Shortcuts as desktop entries (.desktop files): one on the desktop and, in the start menu
// ($XDG_DATA_HOME/applications/ツキクサ/見本譚 ～遠景の頁～　体験版/), the game and the menu
// ("Setup"). Each carries the install folder it belongs to, and removal deletes only entries
// that carry it.
#include <filesystem>
#include <string>
#include <vector>

struct ShortcutTarget {
  std::string installFolder;  // UTF-8, ending in "/"
  std::string program;        // relative to the install folder
  std::string menuProgram;    // the installed menu, or empty when the list does not install it
  std::string icon;           // relative, or empty
};

// The desktop-entry rules' quoting: an Exec argument in double quotes with `"`, "`", "$" and "\"
// escaped, "%" doubled, and then the value escaped as a string ("\" doubled).
std::string QuoteExecArgument(const std::string& argument);
std::string EscapeDesktopString(const std::string& value);
std::string DesktopEntryText(const std::string& name, const std::string& program, const std::vector<std::string>& args,
                             const std::string& workFolder, const std::string& icon, const std::string& installFolder);

struct ShortcutFolders {
  std::filesystem::path desktop;       // the desktop folder
  std::filesystem::path applications;  // $XDG_DATA_HOME/applications
};
ShortcutFolders DefaultShortcutFolders();

// Writes the entries; the paths made, or an error text when one could not be written.
bool CreateShortcuts(const ShortcutFolders& folders, const ShortcutTarget& target, bool desktop, bool startMenu,
                     std::vector<std::filesystem::path>& made, std::string& error);
// Deletes the entries of that install folder and the start-menu folders when empty.
void RemoveShortcuts(const ShortcutFolders& folders, const std::string& installFolder);
