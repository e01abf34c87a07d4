#pragma once
// The message display's pictures as surfaces read through the resource manager, each loaded
// once and kept until Release. A picture that cannot be read is reported once (by the resource
// manager) and remembered as missing, so a missing frame does not fill the error log every frame.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/graphics/direct_draw_surface.h"
#include "game/script/message/message_pictures.h"

class CResourceManager;

class CSurfacePictures : public IMessagePictures {
 public:
  explicit CSurfacePictures(CResourceManager& resources) : m_resources(resources) {}
  PictureView Picture(std::string_view file) override;
  // Frees every picture (the game ends).
  void Release() { m_surfaces.clear(); }

 private:
  CResourceManager& m_resources;
  std::map<std::string, std::unique_ptr<CDirectDrawSurface>> m_surfaces;  // null: could not be read
};

// The text of a table in the data archive, or empty when the archive has no such entry (an
// optional table is not reported as missing).
std::string ReadOptionalTable(CResourceManager& resources, std::string_view name);
