/*
 * Carries choice and effect state between the live command families and the save record. Capture
 * encodes each part; Restore decodes them and then rebuilds what depends on them, so pictures
 * follow names and the weather restart follows its parameters.
 */
#include "game/script/choice_effect_blocks.h"

#include "game/script/choices/choice_commands.h"
#include "game/script/effects/effect_commands.h"
#include "game/script/script_interpreter.h"

void CChoiceEffectBlocks::Capture(save_data::SaveData& data) {
  data.choiceState = m_choices.list().Encode();
  data.maskChoice = m_choices.regions().Encode();
  data.specialLayout = m_choices.layout().Encode();
  data.weather = m_effects.weather().Encode();
  data.leafSlots = LeafSlot::EncodeAll(m_effects.leafSlots());
  // Emptied first, so capturing twice into the same record does not double the zooms.
  data.zooms.clear();
  for (const ZoomWindow& z : m_effects.zooms()) {
    save_data::ZoomRecord r;
    r.attributes = z.attributes;
    r.reserved = z.reserved;
    r.visible = z.visible;
    r.inUse = z.used;
    r.destination = {z.dx, z.dy, z.dw, z.dh};
    r.source = {z.sx, z.sy, z.sw, z.sh};
    data.zooms.push_back(r);
  }
}

void CChoiceEffectBlocks::Restore(const save_data::SaveData& data) {
  m_choices.list().Decode(data.choiceState);
  m_choices.regions().Decode(data.maskChoice);
  m_choices.layout().Decode(data.specialLayout);
  m_choices.ReloadPictures();
  // The interpreter's flags gate updating and drawing, so they are set from the decoded state.
  m_interpreter.choicesActive = m_choices.list().active ? 1 : 0;
  m_interpreter.maskChoiceActive = m_choices.regions().active ? 1 : 0;
  std::vector<ZoomWindow> zooms;
  for (const save_data::ZoomRecord& r : data.zooms) {
    ZoomWindow z;
    z.attributes = r.attributes;
    z.reserved = r.reserved;
    z.visible = r.visible;
    z.used = r.inUse;
    z.dx = r.destination[0], z.dy = r.destination[1], z.dw = r.destination[2], z.dh = r.destination[3];
    z.sx = r.source[0], z.sy = r.source[1], z.sw = r.source[2], z.sh = r.source[3];
    zooms.push_back(z);
  }
  m_effects.RestoreZooms(std::move(zooms));
  WeatherParameters weather;
  // Decoded into a temporary: a refused block leaves the current weather parameters in place.
  if (weather.Decode(data.weather)) m_effects.weather() = weather;
  LeafSlot::DecodeAll(data.leafSlots, m_effects.leafSlots());
  m_effects.RestartWeather();
}
