/*
 * Moves sound and movie state into and out of the save data; a movie record of the wrong length
 * becomes an empty one, leaving no movie playing.
 */
#include "game/script/sound_movie_blocks.h"

#include "game/script/sound/sound_commands.h"

void CSoundMovieBlocks::Capture(save_data::SaveData& data) {
  data.channels = m_sound.EncodeChannels();
  data.movie = sound_records::Encode(m_sound.movieRecord());
}

void CSoundMovieBlocks::Restore(const save_data::SaveData& data) {
  m_sound.RestoreChannels(data.channels);
  MovieRecord movie;
  if (!sound_records::Decode(data.movie, movie)) movie = MovieRecord{};
  m_sound.RestoreMovie(movie);
  m_sound.ApplyVolumes();
}
