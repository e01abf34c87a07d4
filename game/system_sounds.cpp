#include "game/system_sounds.h"

#include <string>

#include "engine/resource/resource_manager.h"
#include "engine/sound/sound_manager.h"

CSystemSounds::CSystemSounds(ITaskHost& host, CSoundManager& manager, IClock& clock, CResourceManager& resources) {
  for (int i = 0; i < kChannels; ++i) {
    m_channels[static_cast<size_t>(i)] = std::make_unique<CSoundProcess>(host, manager, clock);
    CSoundProcess& c = *m_channels[static_cast<size_t>(i)];
    c.SetTraceLabel("sys" + std::to_string(i));
    c.SetReader([&resources](std::string_view name, CResourceBuffer& data, uint32_t& size) {
      return resources.ReadResource(name, 2, data, size);
    });
  }
}

void CSystemSounds::PlayInterfaceSound(std::string_view nameSjis) {
  CSoundProcess& c = channel(kInterfaceChannel);
  if (!c.Load(nameSjis, CSoundManager::kStatic)) return;
  c.Play(0);
}
