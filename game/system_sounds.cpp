/*
 * Plays the application's own sounds on a fixed set of channels that share one resource reader.
 * Playing loads a sound, sets the channel's volumes from the options and only then starts it, so
 * the current settings hold from its beginning.
 */
#include "game/system_sounds.h"

#include <string>

#include "engine/resource/resource_manager.h"
#include "engine/sound/sound_manager.h"
#include "game/script/state/game_options.h"

CSystemSounds::CSystemSounds(ITaskHost& host, CSoundManager& manager, IClock& clock, CResourceManager& resources) {
  for (int i = 0; i < kChannels; ++i) {
    m_channels[static_cast<size_t>(i)] = std::make_unique<CSoundProcess>(host, manager, clock);
    CSoundProcess& c = *m_channels[static_cast<size_t>(i)];
    c.SetTraceLabel("sys" + std::to_string(i));
    // Holds resources by reference, so the resource manager must outlive the channels.
    c.SetReader([&resources](std::string_view name, CResourceBuffer& data, uint32_t& size) {
      return resources.ReadResource(name, 2, data, size);
    });
  }
}

void CSystemSounds::PlayInterfaceSound(std::string_view nameSjis) {
  CSoundProcess& c = channel(kInterfaceChannel);
  if (!c.Load(nameSjis, CSoundManager::kStatic)) return;
  ApplyVolume(kInterfaceChannel);
  c.Play(0);
}

void CSystemSounds::PlayOnChannel(int ch, std::string_view nameSjis, int loop) {
  CSoundProcess& c = channel(ch);
  // Stopped before loading, so the old sound ends even if the new one fails to load.
  c.Stop();
  if (!c.Load(nameSjis, CSoundManager::kStream)) return;
  ApplyVolume(ch);
  c.Play(loop);
}

void CSystemSounds::ApplyVolume(int ch) {
  if (!m_options) return;
  const COptionBlock& o = *m_options;
  CSoundProcess& c = channel(ch);
  c.SetMasterMute(o[9]);
  c.SetMasterVolume(CSoundProcess::MasterLevelVolume(o.Level(15)));
  // Channel 3 takes level entry 18 and mute entry 12; channel 7 takes 17 and 11.
  const int level = ch <= 1 ? 16 : ch <= 4 ? 18 : 17;
  const int mute = ch <= 1 ? 10 : ch <= 4 ? 12 : 11;
  c.SetChannelMute(o[mute]);
  c.SetCategoryVolume(CSoundProcess::CategoryLevelVolume(o.Level(level)));
}

void CSystemSounds::ApplyVolumes() {
  for (int i = 0; i < kChannels; ++i) ApplyVolume(i);
}
