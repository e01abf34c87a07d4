#pragma once
// Turning archive entry names into file paths and back, for the archive tool.
#include <string>
#include <string_view>

// The Shift-JIS entry name as a relative UTF-8 path with "/" between folders. Refuses (false,
// reason in error) names that would leave the folder they are extracted to: absolute names,
// drive letters, "..", empty folder parts, and names that do not convert or hold control
// characters.
bool EntryNameToPath(std::string_view sjisName, std::string& utf8Path, std::string& error);

// A relative UTF-8 path ("bg/a.png") as an entry name ("bg\a.png" in Shift-JIS). Refuses
// absolute paths, ".." and names that do not convert.
bool PathToEntryName(std::string_view utf8Path, std::string& sjisName, std::string& error);

// The Shift-JIS entry name as UTF-8 for the terminal: characters that do not convert and
// control characters come out as "\xNN", so no raw name byte reaches the terminal.
std::string PrintableName(std::string_view sjisName);
