#include "game/debug/viewer_surf.h"

#include <cstdio>

#include "platform/sjis.h"

CViewerSurf::CViewerSurf() : CViewer("CViewerSurf", SJ("サーフェイスビュア"), SJ("サーフェイスビュア")) {}

void CViewerSurf::Register(const std::string& nameSjis, Source source) {
  m_entries.push_back({nameSjis, std::move(source)});
}

PixelView CViewerSurf::Selected(std::string* name) {
  if (selected < 0 || selected >= count()) return {};
  const Entry& e = m_entries[static_cast<size_t>(selected)];
  if (name) *name = e.name;
  return e.source();
}

std::vector<std::string> CViewerSurf::Lines() {
  std::vector<std::string> out;
  char buf[96];
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const PixelView v = m_entries[i].source();
    std::string line = (static_cast<int>(i) == selected ? "*" : " ") + m_entries[i].name + " ";
    if (v.empty()) {
      line += SJ("サーフェイスがありません");
    } else {
      std::snprintf(buf, sizeof buf, "%d", v.width);
      line += SJ("幅:") + buf + SJ(" 高さ:") + std::to_string(v.height) + " " + std::to_string(v.formatCode);
    }
    out.push_back(line);
  }
  if (liveCount) out.push_back("surfaces " + std::to_string(liveCount()));
  return out;
}
