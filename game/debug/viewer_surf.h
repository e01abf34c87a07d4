#pragma once
// CViewerSurf, the surface viewer: the surfaces registered by name at the start of a game
// (the back buffer "Secondery", the work surfaces "Dst" and "Src", the message layers), each
// with its size and format, and how many surfaces live in all.
#include <functional>
#include <string>
#include <vector>

#include "game/debug/viewer.h"
#include "platform/pixel_view.h"

class CViewerSurf final : public CViewer {
 public:
  // What a registered surface is now (it may be made and freed many times).
  using Source = std::function<PixelView()>;
  CViewerSurf();
  void Register(const std::string& nameSjis, Source source);
  // The number of live surfaces of the program ("all surfaces" line); empty: not shown.
  std::function<size_t()> liveCount;
  int selected = 0;
  int count() const { return static_cast<int>(m_entries.size()); }
  PixelView Selected(std::string* name = nullptr);
  std::vector<std::string> Lines() override;

 private:
  struct Entry {
    std::string name;
    Source source;
  };
  std::vector<Entry> m_entries;
};
