#pragma once
// CViewerSurf, the surface viewer: the surfaces registered by name at the start of a game
// (the back buffer "Secondery", the work surfaces "Dst" and "Src", the message layers), or
// the scene's image objects ("[%02d] オブジェクト"), each with its size and format, and how
// many surfaces live in all. With the previews on, the selected surface's picture and its
// alpha are shown beside the list ("[DEBUG] %s", "[DEBUG-α] %s").
#include <functional>
#include <string>
#include <vector>

#include "game/debug/viewer.h"
#include "platform/pixel_view.h"

class CDirectDrawSurface;

// A surface as the viewer sees it: its pixels and its alpha map (either may be empty).
struct SurfaceViews {
  SurfaceViews(PixelView p = {}, GreyView a = {}) : pixels(p), alpha(a) {}  // NOLINT: a plain view converts
  static SurfaceViews Of(const CDirectDrawSurface& surface);
  PixelView pixels;
  GreyView alpha;
};

class CViewerSurf final : public CViewer {
 public:
  // What a registered surface is now (it may be made and freed many times); empty: none.
  using Source = std::function<SurfaceViews()>;
  struct Object {
    std::string fileSjis;  // the picture the object holds, empty when none
    SurfaceViews views;
  };
  CViewerSurf();
  void Register(const std::string& nameSjis, Source source);
  // The scene's image objects, in their order; empty: no game.
  std::function<std::vector<Object>()> objects;
  // The number of live surfaces of the program ("all surfaces" line); empty: not shown.
  std::function<size_t()> liveCount;
  int selected = 0;
  bool objectList = false;  // the image objects listed instead of the registered surfaces
  bool previews = false;    // the selected surface's picture and alpha shown
  int count() const;
  // The selected surface (empty when there is none) and its name.
  SurfaceViews Selected(std::string* name = nullptr) const;
  // Switches between the registered surfaces and the image objects, selecting the first.
  void ToggleObjectList();
  std::vector<std::string> Lines() override;
  // The preview captions of the selected surface.
  static std::string PreviewCaption(const std::string& nameSjis, bool alpha);

 private:
  struct Entry {
    std::string name;
    Source source;
  };
  static std::string ObjectName(int index);
  std::vector<Entry> m_entries;
};
