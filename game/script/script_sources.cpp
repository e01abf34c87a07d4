/*
 * Feeds the script engine from the resource archives: script texts on demand, the variable table
 * at start or merged during a game, and the list of script texts. All of it goes through one
 * helper that turns a resource's bytes into a string. Failure is reported by the return value, or
 * by leaving the file out of the list.
 */
#include "game/script/script_sources.h"

#include "engine/resource/resource_manager.h"
#include "game/script/script_parser.h"
#include "game/script/state/variable_table.h"

namespace script_sources {

namespace {
// On failure out keeps what it held.
bool Read(CResourceManager& resources, std::string_view name, int category, std::string& out) {
  CResourceBuffer buffer;
  uint32_t size = 0;
  if (!resources.ReadResource(name, category, buffer, size)) return false;
  out.assign(reinterpret_cast<const char*>(buffer.data()), size);
  return true;
}
}  // namespace

std::function<bool(std::string_view, std::string&)> ScriptReader(CResourceManager& resources) {
  // The reader keeps a reference, so the resource manager must outlive every copy of it.
  return [&resources](std::string_view name, std::string& out) {
    return Read(resources, name, CResourceManager::kScript, out);
  };
}

int LoadVariables(CResourceManager& resources, CVariableTable& variables,
                  const std::function<void(std::string_view)>& log) {
  std::string text;
  if (!Read(resources, "variable.csv", CResourceManager::kData, text)) return 0;
  variables.LoadFromText(text, log);
  return 1;
}

int MergeVariables(CResourceManager& resources, CVariableTable& variables,
                   const std::function<void(std::string_view)>& log) {
  std::string text;
  if (!Read(resources, "variable.csv", CResourceManager::kData, text)) return -1;
  // The text is first parsed into a scratch table, so one that declares nothing is refused before
  // the live table is touched.
  CVariableTable check;
  check.LoadFromText(text);
  if (check.numbers().empty() && check.strings().empty()) return -1;
  return variables.MergeFromText(text, log);
}

std::vector<std::pair<std::string, std::string>> ScriptFiles(CResourceManager& resources) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const CArcReader::Record* r : resources.archive(CResourceManager::kScript).Entries()) {
    const std::string& name = r->entry.name;
    // The length test must come first: for a shorter name, size() - 4 would wrap round and substr
    // would throw.
    if (name.size() < 4 || !EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".txt") ||
        EqualsNoCase(name, "ver.txt"))
      continue;
    std::string text;
    if (Read(resources, name, CResourceManager::kScript, text)) files.emplace_back(name, std::move(text));
  }
  return files;
}

}  // namespace script_sources
