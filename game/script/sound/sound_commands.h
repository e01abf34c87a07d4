#pragma once
// The script's sound family: fifteen channels (0 and 1 music, streamed and looping by default;
// 2 to 4 effects; 5 to 14 voices), each a sound process with a record of what the script asked
// for, and the option volumes applied to every channel after each load. The movie commands of
// the family wait for the movie player and say so in the trace.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/sound/sound_process.h"
#include "game/script/command_families.h"

class CSoundManager;
class IClock;
class ITaskHost;
struct COptionBlock;

// What the script asked of one channel (kept for the save data).
struct ChannelRecord {
  std::string file;  // at most 31 bytes
  int playing = 0, paused = 0, loop = 0, mute = 0, fadingOut = 0, loopPosition = 0, volume = 0, pan = 0;
};

class CSoundCommands final : public ISoundCommands {
 public:
  static constexpr int kChannels = 15;

  // reader: the sound resources by name (the sound archive).
  CSoundCommands(ITaskHost& host, CSoundManager& manager, IClock& clock, CSoundProcess::Reader reader,
                 const COptionBlock& options);

  int Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) override;
  bool VoicePlaying() override;
  void StopVoices() override;

  // The master, kind and per-voice levels and mutes of the options, on every channel.
  void ApplyVolumes();
  // Every channel freed and its record cleared (music channels loop again by default).
  void ResetAll();

  CSoundProcess& channel(int i) { return *m_channels.at(static_cast<size_t>(i)); }
  const ChannelRecord& record(int i) const { return m_records.at(static_cast<size_t>(i)); }

 private:
  void Reset(int ch);
  void ApplyVolume(int ch);
  int Load(int ch, const std::string& file);

  const COptionBlock& m_options;
  std::array<std::unique_ptr<CSoundProcess>, kChannels> m_channels;
  std::array<ChannelRecord, kChannels> m_records;
};
