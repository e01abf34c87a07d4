/*
 * Holds two layers of equal size and lets one flag choose which is seen, so emptying the plate
 * draws nothing. Create comes before Show, since it gives both layers their size and format.
 */
#include "game/script/message/name_plate.h"

#include "game/script/message/message_blend.h"
#include "game/script/message/message_text.h"

void CNamePlate::Create(int formatCode) {
  m_drawn.Create(kWidth, kHeight, formatCode);
  m_blank.Create(kWidth, kHeight, formatCode);
  m_keyValid = false;
  m_showing = false;
  ++m_version;
}

void CNamePlate::Show(std::string_view name, CMessageText& text) {
  if (name.empty()) {
    // Emptying an already empty plate leaves the version alone.
    if (m_showing) ++m_version;
    m_showing = false;
    return;
  }
  Key key{std::string(name), text.face(), m_look};
  if (m_keyValid && key == m_key) {
    if (!m_showing) ++m_version;
    m_showing = true;
    return;
  }
  const PixelView view = m_drawn.View();
  const GreyView alpha = m_drawn.Alpha();
  message_blend::ClearLayer(view, alpha);
  // Each offset lies 2 pixels from (2, 2) on one axis or both, so the fill drawn there last is
  // ringed evenly.
  static const int kOffsets[8][2] = {{0, 0}, {0, 4}, {4, 0}, {4, 4}, {2, 0}, {2, 4}, {0, 2}, {4, 2}};
  const Colour& o = m_look.outline;
  for (const auto& at : kOffsets) text.DrawString(name, m_look.size, view, alpha, at[0], at[1], o.red, o.green, o.blue);
  const Colour& f = m_look.fill;
  text.DrawString(name, m_look.size, view, alpha, 2, 2, f.red, f.green, f.blue);
  m_key = std::move(key);
  m_keyValid = true;
  m_showing = true;
  ++m_version;
  ++m_draws;
}
