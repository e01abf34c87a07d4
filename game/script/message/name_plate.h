#pragma once
// The rendered name plate, for a speaker without a plate picture of its own: the name at size
// 18 drawn eight times in a dark blue around its place, then once in white. Those nine strings
// are most of a speaker line's cost, and a scene sets the same speaker on page after page (the
// page end empties the plate in between), so the plate keeps the picture of the last name it
// drew and draws again only when something the pixels depend on changed: the name, the message
// text's face, the look (size, colours) or the pixel format (a new Create). An emptied plate
// shows a blank picture and keeps the drawn one for the next line.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/script/message/message_layer.h"
#include "platform/pixel_view.h"

class CMessageText;

class CNamePlate {
 public:
  static constexpr int kWidth = 400, kHeight = 36;

  struct Colour {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Colour&) const = default;
  };
  struct Look {
    int size = 18;
    Colour fill{255, 255, 255};
    Colour outline{70, 75, 136};
    bool operator==(const Look&) const = default;
  };

  // Both pictures made anew, transparent, in the format; nothing drawn is kept.
  void Create(int formatCode);
  void SetLook(const Look& look) { m_look = look; }
  // The plate shows name (blank when empty), drawn with the text's face unless the picture of
  // the same name, face and look is already there.
  void Show(std::string_view name, CMessageText& text);

  PixelView View() { return Shown().View(); }
  GreyView Alpha() { return Shown().Alpha(); }
  // Changes whenever what the plate shows changes (the frame's drawing list compares it).
  uint64_t version() const { return m_version; }
  // How many times a name was drawn.
  uint64_t draws() const { return m_draws; }

 private:
  struct Key {
    std::string name;
    std::string face;
    Look look;
    bool operator==(const Key&) const = default;
  };
  CMessageLayer& Shown() { return m_showing ? m_drawn : m_blank; }

  CMessageLayer m_drawn;
  CMessageLayer m_blank;
  Key m_key;
  bool m_keyValid = false;  // m_drawn holds the picture of m_key
  bool m_showing = false;   // m_drawn is shown (else the blank picture)
  Look m_look;
  uint64_t m_version = 0;
  uint64_t m_draws = 0;
};
