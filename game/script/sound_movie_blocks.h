#pragma once
// The sound family's part of a save: the fifteen channel records and the movie record, taken
// from the family and given back to it (sounds loaded and played again, a looping movie
// restarted), then the options' volumes applied, as after every load.
#include "game/script/save_game.h"

class CSoundCommands;

class CSoundMovieBlocks final : public ISaveBlocks {
 public:
  explicit CSoundMovieBlocks(CSoundCommands& sound) : m_sound(sound) {}
  void Capture(save_data::SaveData& data) override;
  void Restore(const save_data::SaveData& data) override;

 private:
  CSoundCommands& m_sound;
};
