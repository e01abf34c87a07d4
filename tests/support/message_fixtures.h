#pragma once
// Pictures and surfaces for the message display tests, made in memory.
#include <map>
#include <string>
#include <vector>

#include "game/script/message/message_layer.h"
#include "game/script/message/message_pictures.h"

// Solid pictures of a given size and colour (8888), with an optional constant alpha.
class CFakePictures : public IMessagePictures {
 public:
  struct Entry {
    CMessageLayer layer;
    bool withAlpha = false;
  };
  void Add(const std::string& file, int width, int height, uint8_t r, uint8_t g, uint8_t b, int alpha = -1) {
    Entry& e = m_entries[file];
    e.layer.Create(width, height, kFormat8888);
    const PixelView v = e.layer.View();
    const GreyView a = e.layer.Alpha();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t* p = v.row(y) + x * 4;
        p[0] = b, p[1] = g, p[2] = r;
        a.row(y)[x] = static_cast<uint8_t>(alpha < 0 ? 255 : alpha);
      }
    e.withAlpha = alpha >= 0;
  }
  // Paints one pixel of a picture (to tell its parts apart).
  void Paint(const std::string& file, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = m_entries[file].layer.View().row(y) + x * 4;
    p[0] = b, p[1] = g, p[2] = r;
  }
  PictureView Picture(std::string_view file) override {
    requests.emplace_back(file);
    auto it = m_entries.find(std::string(file));
    if (it == m_entries.end()) return {};
    return PictureView{it->second.layer.View(), it->second.withAlpha ? it->second.layer.Alpha() : GreyView{}};
  }
  std::vector<std::string> requests;

 private:
  std::map<std::string, Entry> m_entries;
};

struct Rgb8 {
  int r, g, b;
  bool operator==(const Rgb8& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline Rgb8 PixelAt(const PixelView& v, int x, int y) {
  const uint8_t* p = v.row(y) + x * 4;
  return {p[2], p[1], p[0]};
}
