/*
 * Packs a test game into five archives in one folder, four under the data key and system.arc under
 * the system key.
 */
#include "support/test_game.h"

#include "engine/archive/archive_keys.h"
#include "engine/archive/definition_file.h"
#include "support/test_files.h"

void WriteTestGame(const std::filesystem::path& folder, const TestGame& game) {
  CArchiveKeySettings keys;
  WriteFile(folder / "msg.arc", BuildArchive({{"main.txt", game.script}}, true, keys.dataKey));
  WriteFile(folder / "dat.arc", BuildArchive({{"variable.csv", game.variables}}, true, keys.dataKey));
  WriteFile(folder / "gra.arc", BuildArchive(game.pictures, true, keys.dataKey));
  WriteFile(folder / "snd.arc", BuildArchive({}, true, keys.dataKey));
  // Scrambling changes the bytes in place, so it works on a copy and the caller's definitions stay
  // plain.
  std::vector<CArcWriteEntry> definitions = game.definitions;
  for (CArcWriteEntry& d : definitions)
    deffile::Scramble(reinterpret_cast<uint8_t*>(d.data.data()), d.data.size(), keys.libKeyText);
  WriteFile(folder / "system.arc", BuildArchive(definitions, true, keys.systemKey));
}
