#pragma once
// The script's sound family: fifteen channels (0 and 1 music, streamed and looping by default;
// 2 to 4 effects; 5 to 14 voices), each a sound process with a record of what the script asked
// for, and the option volumes applied to every channel after each load; and the movie commands,
// which drive the movie player with a record of their own.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/sound/sound_process.h"
#include "game/script/command_families.h"
#include "game/script/sound/sound_records.h"

class CMovieDxShow;
class CSoundManager;
class IClock;
class ITaskHost;
struct COptionBlock;

class CSoundCommands final : public ISoundCommands {
 public:
  static constexpr int kChannels = 15;

  // reader: the sound resources by name (the sound archive).
  CSoundCommands(ITaskHost& host, CSoundManager& manager, IClock& clock, CSoundProcess::Reader reader,
                 const COptionBlock& options);

  int Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) override;
  bool VoicePlaying() override;
  void StopVoices() override;
  bool MovieWaitOver() override;

  // Told of every sound loaded or played on a voice channel (the backlog's voice record).
  void SetVoiceRecorder(std::function<void(int channel, std::string_view name)> recorder) {
    m_voiceRecorder = std::move(recorder);
  }
  // Plays again each named voice on its channel (index 0 is channel 5); empty names are passed.
  void ReplayVoices(const std::array<std::string, 10>& names);

  // The movie player the ImageMovie commands drive (none: they do nothing).
  void SetMoviePlayer(CMovieDxShow* player) { m_movie = player; }
  // The movie ended with the game: stopped, its record cleared.
  void StopMovie();
  // The movie's volume follows the first system channel: the master and the music settings.
  int MovieVolume() const;

  // The master, kind and per-voice levels and mutes of the options, on every channel.
  void ApplyVolumes();
  // Every channel freed and its record cleared (music channels loop again by default).
  void ResetAll();

  // The save data's forms: the fifteen channel records (64 bytes each) and the movie record.
  std::string EncodeChannels() const;
  // A loaded game's channels: each record back, its sound loaded with its loop, pan, volume,
  // loop position and mute, playing or paused as it was. A channel that was fading out had
  // been told to end: it comes back stopped. A damaged record leaves its channel reset.
  void RestoreChannels(std::string_view bytes);
  // A loaded game's movie: the record back; a looping movie plays again (paused if it was). A
  // movie without Loop held the script until it ended, so it is over at any save point and is
  // not played again.
  void RestoreMovie(const MovieRecord& record);

  CSoundProcess& channel(int i) { return *m_channels.at(static_cast<size_t>(i)); }
  const ChannelRecord& record(int i) const { return m_records.at(static_cast<size_t>(i)); }
  const MovieRecord& movieRecord() const { return m_movieRecord; }

 private:
  void Reset(int ch);
  void ApplyVolume(int ch);
  int Load(int ch, const std::string& file);
  int ExecuteMovie(const CScriptCommand& command);

  const COptionBlock& m_options;
  std::array<std::unique_ptr<CSoundProcess>, kChannels> m_channels;
  std::array<ChannelRecord, kChannels> m_records;
  std::function<void(int, std::string_view)> m_voiceRecorder;
  CMovieDxShow* m_movie = nullptr;
  MovieRecord m_movieRecord;
  bool m_movieHolds = false;  // a movie started without Loop holds the script until it ends
};
