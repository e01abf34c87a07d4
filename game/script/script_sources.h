#pragma once
// Where the script engine's data come from in the game: scripts from the script archive,
// "variable.csv" from the data archive, and the list of script files for the read-text record.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CResourceManager;
class CVariableTable;

namespace script_sources {

// A script file's bytes by name (resource category 0).
std::function<bool(std::string_view, std::string&)> ScriptReader(CResourceManager& resources);

// Reads "variable.csv" (category 3) into the table; 0 when it cannot be read.
int LoadVariables(CResourceManager& resources, CVariableTable& variables,
                  const std::function<void(std::string_view)>& log);

// Reads "variable.csv" again during a game (CVariableTable::MergeFromText): how many variables
// are new, -1 when it cannot be read or declares no variable (the table then as it was).
int MergeVariables(CResourceManager& resources, CVariableTable& variables,
                   const std::function<void(std::string_view)>& log);

// Every "txt" file of the script archive but "ver.txt", in the archive's order, with its text.
std::vector<std::pair<std::string, std::string>> ScriptFiles(CResourceManager& resources);

}  // namespace script_sources
