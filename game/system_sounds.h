#pragma once
// The fifteen system channels of the application: the screens' interface sounds ("ok.ogg",
// "cancel.ogg", "change.ogg", "onmouse.ogg"), each loaded into channel 2 and played once.
#include <array>
#include <memory>
#include <string_view>

#include "engine/sound/sound_process.h"

class CResourceManager;
class CSoundManager;
class IClock;
class ITaskHost;

class CSystemSounds {
 public:
  static constexpr int kChannels = 15;
  static constexpr int kInterfaceChannel = 2;

  CSystemSounds(ITaskHost& host, CSoundManager& manager, IClock& clock, CResourceManager& resources);

  // Loads the sound (Shift-JIS name) into the interface channel and plays it once.
  void PlayInterfaceSound(std::string_view nameSjis);
  CSoundProcess& channel(int i) { return *m_channels.at(static_cast<size_t>(i)); }

 private:
  std::array<std::unique_ptr<CSoundProcess>, kChannels> m_channels;
};
