#pragma once
// The fifteen system channels of the application: the screens' interface sounds ("ok.ogg",
// "cancel.ogg", "change.ogg", "onmouse.ogg"), each loaded into channel 2 and played once.
#include <array>
#include <memory>
#include <string_view>

#include "engine/sound/sound_process.h"

class CResourceManager;
struct COptionBlock;
class CSoundManager;
class IClock;
class ITaskHost;

class CSystemSounds {
 public:
  static constexpr int kChannels = 15;
  static constexpr int kInterfaceChannel = 2;

  CSystemSounds(ITaskHost& host, CSoundManager& manager, IClock& clock, CResourceManager& resources);

  // Loads the sound (Shift-JIS name) into the interface channel and plays it once, at the
  // options' volumes.
  void PlayInterfaceSound(std::string_view nameSjis);
  // Streams the sound on channel ch at the options' volumes, looped or once (the title music
  // and the gallery's songs on channel 0). The channel stops first.
  void PlayOnChannel(int ch, std::string_view nameSjis, int loop);
  void PlayLooped(int ch, std::string_view nameSjis) { PlayOnChannel(ch, nameSjis, 1); }
  // The options the volumes come from (the game's option block; null: none applied).
  void SetOptions(const COptionBlock* options) { m_options = options; }
  // The master level and mute, then the kind's: channels 0 and 1 the music settings, 2 to 4 the
  // effects', 5 to 14 level entry 17 with mute entry 11.
  void ApplyVolumes();
  CSoundProcess& channel(int i) { return *m_channels.at(static_cast<size_t>(i)); }

 private:
  void ApplyVolume(int ch);

  std::array<std::unique_ptr<CSoundProcess>, kChannels> m_channels;
  const COptionBlock* m_options = nullptr;
};
