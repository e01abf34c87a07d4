/*
 * Lists surfaces from one of two sources, the registered entries or the objects callback, and
 * selected indexes whichever one objectList picks. Views are fetched through the callbacks at each
 * request and not kept, so a surface made again with another size shows that size at the next
 * call.
 */
#include "game/debug/viewer_surf.h"

#include <cstdio>

#include "engine/graphics/direct_draw_surface.h"
#include "platform/sjis.h"

namespace {
std::string SizeText(const PixelView& v) {
  if (v.empty()) return SJ("サーフェイスがありません");
  char buf[96];
  std::snprintf(buf, sizeof buf, "%d", v.width);
  return SJ("幅:") + buf + SJ(" 高さ:") + std::to_string(v.height) + " " + std::to_string(v.formatCode);
}
}  // namespace

SurfaceViews SurfaceViews::Of(const CDirectDrawSurface& surface) { return {surface.View(), surface.AlphaView()}; }

CViewerSurf::CViewerSurf() : CViewer("CViewerSurf", SJ("サーフェイスビュア"), SJ("サーフェイスビュア")) {}

void CViewerSurf::Register(const std::string& nameSjis, Source source) {
  m_entries.push_back({nameSjis, std::move(source)});
}

std::string CViewerSurf::ObjectName(int index) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "[%02d] ", index);
  return buf + SJ("オブジェクト");
}

int CViewerSurf::count() const {
  // An unset callback counts as 0 entries, so the range check in Selected returns before it could
  // call an empty std::function, which would throw.
  if (objectList) return objects ? static_cast<int>(objects().size()) : 0;
  return static_cast<int>(m_entries.size());
}

void CViewerSurf::ToggleObjectList() {
  objectList = !objectList;
  // The old index would point at an unrelated row of the other list.
  selected = 0;
}

SurfaceViews CViewerSurf::Selected(std::string* name) const {
  // With nothing selected, name is left as the caller had it.
  if (selected < 0 || selected >= count()) return {};
  if (objectList) {
    if (name) *name = ObjectName(selected);
    return objects()[static_cast<size_t>(selected)].views;
  }
  const Entry& e = m_entries[static_cast<size_t>(selected)];
  if (name) *name = e.name;
  return e.source();
}

std::string CViewerSurf::PreviewCaption(const std::string& nameSjis, bool alpha) {
  return (alpha ? SJ("[DEBUG-α] ") : std::string("[DEBUG] ")) + nameSjis;
}

std::vector<std::string> CViewerSurf::Lines() {
  std::vector<std::string> out;
  auto mark = [this](size_t i) { return static_cast<int>(i) == selected ? "*" : " "; };
  if (objectList) {
    // Fetched once, so the numbering, the rows and the empty test below agree.
    const std::vector<Object> list = objects ? objects() : std::vector<Object>{};
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string file = list[i].fileSjis.empty() ? "" : list[i].fileSjis + " ";
      out.push_back(mark(i) + ObjectName(static_cast<int>(i)) + " " + file + SizeText(list[i].views.pixels));
    }
    if (list.empty()) out.push_back(SJ(" サーフェイスがありません"));
  } else {
    for (size_t i = 0; i < m_entries.size(); ++i)
      out.push_back(mark(i) + m_entries[i].name + " " + SizeText(m_entries[i].source().pixels));
  }
  if (liveCount) out.push_back("surfaces " + std::to_string(liveCount()));
  if (previews) {
    std::string name;
    // Called for the name alone; it stays empty without a selection, leaving the captions with
    // just their prefix.
    Selected(&name);
    out.push_back(PreviewCaption(name, false));
    out.push_back(PreviewCaption(name, true));
  }
  return out;
}
