/*
 * Serves message pictures from a map filled on first request, and reads optional data tables as
 * text.
 */
#include "game/script/message/surface_pictures.h"

#include "engine/resource/resource_manager.h"
#include "platform/sjis_fold.h"

PictureView CSurfacePictures::Picture(std::string_view file) {
  if (file.empty()) return {};
  // Archive names match as the archive matches them: ASCII case aside, two-byte characters exact.
  const std::string key = sjis::FoldCase(file);
  auto it = m_surfaces.find(key);
  if (it == m_surfaces.end()) {
    auto surface = std::make_unique<CDirectDrawSurface>();
    if (!m_resources.LoadSurface(file, *surface)) surface.reset();
    // A failed load is stored as null under the folded key, so the next request finds the entry
    // and gets an empty view.
    it = m_surfaces.emplace(key, std::move(surface)).first;
  }
  if (!it->second) return {};
  // The map holds surfaces by pointer, so adding more pictures does not move this one.
  const CDirectDrawSurface& s = *it->second;
  return PictureView{s.View(), s.hasAlpha() ? s.AlphaView() : GreyView{}};
}

std::string ReadOptionalTable(CResourceManager& resources, std::string_view name) {
  if (!resources.ResourceExists(name, CResourceManager::kData)) return {};
  CResourceBuffer buffer;
  uint32_t size = 0;
  if (!resources.ReadResource(name, CResourceManager::kData, buffer, size)) return {};
  return std::string(buffer.text());
}
