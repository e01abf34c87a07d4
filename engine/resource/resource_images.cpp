// Loading pictures, grey maps and images by name out of the archives.
#include <string>

#include "engine/graphics/dib.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/direct_draw_surface.h"
#include "engine/graphics/grey_map.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "platform/sjis.h"

void CResourceManager::ReportImageFailure(std::string_view name, int result, CArcReader& archive) {
  if (!m_errorLog) return;
  // A missing entry is reported like every other missing resource, so authors see the name;
  // a picture that is there but does not decode is said as such (the decoder has logged why).
  uint32_t size = 0;
  if (result == kDibMissing && !archive.GetSize(std::string(name), size)) {
    m_errorLog->Report(SJ("[×]ファイルがアーカイブファイル内に見つかりませんでした"), name);
  } else {
    m_errorLog->Report(SJ("[×]画像ファイルを読み込めませんでした"), name);
  }
}

int CResourceManager::LoadSurface(std::string_view name, CDirectDrawSurface& surface, CArcReader* archive) {
  surface.Release();
  CArcReader& from = archive ? *archive : m_archives[kImage];
  const std::string entry(name);
  const int result = m_surfaces ? m_surfaces->LoadImageSurface(surface, entry, kSystemMemory, &from)
                                : surface.LoadImage(entry, kSystemMemory, kFormatNone, &from);
  if (result != 0) {
    ReportImageFailure(name, result, from);
    return 0;
  }
  return 1;
}

int CResourceManager::LoadGreyMap(std::string_view name, CGreyMap& map, CArcReader* archive) {
  map.Release();
  CArcReader& from = archive ? *archive : m_archives[kImage];
  const int result = map.LoadFromImage(std::string(name), &from);
  if (result != 0) {
    ReportImageFailure(name, result, from);
    return 0;
  }
  return 1;
}

int CResourceManager::LoadDib(std::string_view name, CDIB& image, CArcReader* archive) {
  image.ReleaseDib();
  CArcReader& from = archive ? *archive : m_archives[kImage];
  const int result = image.Read(std::string(name), &from);
  if (result != 0) {
    ReportImageFailure(name, result, from);
    return 0;
  }
  return 1;
}
