#pragma once
// Saving and loading a game: the whole state of the script run in one save file. A save is
// composed in memory and written atomically, so the old file stays whole until the new one is
// complete; a load reads and checks the whole file first (save_data::Decode, then the script it
// names and the position in it), and only then is the game set up and the state applied.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/script/state/save_data.h"

class CDirectDrawManager;
class CDirectDrawSurface;
class CImageScene;
class CMessageWindows;
class CScriptInterpreter;
struct CScriptState;
class IClock;

// The parts of a save that other families keep (choices, zooms, sound channels, weather, the
// movie). Each fills its blocks of the save data when saving and takes them back after the
// game has been set up from a checked save. Until a family is connected its blocks stay zero
// (nothing on screen, nothing playing).
class ISaveBlocks {
 public:
  virtual ~ISaveBlocks() = default;
  virtual void Capture(save_data::SaveData& data) = 0;
  virtual void Restore(const save_data::SaveData& data) = 0;
};

// "highlight.csv": pictures kept out of thumbnails; each listed picture is covered by its
// replacement (white is transparent).
struct HighlightRow {
  std::string picture;
  std::string replacement;
};
std::vector<HighlightRow> ParseHighlightTable(std::string_view csv);

struct SaveGameParts {
  CScriptInterpreter& interpreter;
  CScriptState& state;
  CImageScene& scene;
  CMessageWindows& windows;
  CDirectDrawManager& surfaces;
  IClock& clock;
  std::function<int(CDirectDrawSurface& surface, const std::string& name)> loadSurface = {};
};

class CSaveGame {
 public:
  explicit CSaveGame(SaveGameParts parts) : m_parts(std::move(parts)) {}

  void SetHighlights(std::vector<HighlightRow> rows) { m_highlights = std::move(rows); }
  void AddBlocks(ISaveBlocks* blocks) { m_blocks.push_back(blocks); }

  // The save data of the game as it is now (thumbnail, date, text and the whole state).
  save_data::SaveData Capture();
  // Writes the save atomically; false with the reason in error (the old file untouched).
  bool Write(const std::filesystem::path& path, std::string* error);

  // Reads and checks a save: the layout, then that its script exists and holds its position.
  // False with the reason in error; nothing of the game is touched either way.
  bool Read(const std::filesystem::path& path, save_data::SaveData& data, std::string* error) const;
  // Applies a checked save to a game that has just been set up as for a new game.
  void Apply(const save_data::SaveData& data);

  // The current window's text as the slot shows it: cells in order, line breaks as CR LF,
  // without suppressed breaks and icons, at most 399 bytes.
  std::string WindowText() const;
  // The scene without message windows, highlighted pictures covered, scaled to 104 by 78.
  std::string Thumbnail();

 private:
  SaveGameParts m_parts;
  std::vector<HighlightRow> m_highlights;
  std::vector<ISaveBlocks*> m_blocks;
};
