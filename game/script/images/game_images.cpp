/*
 * Connects the picture system to the resource archives: loader callbacks go into the services, the
 * scene is built from those, the commands from the scene and the two tables, and the command
 * family from the commands.
 */
#include "game/script/images/game_images.h"

#include "engine/resource/resource_manager.h"
#include "platform/sjis.h"

namespace {

bool ReadData(CResourceManager& resources, std::string_view name, std::string& out) {
  CResourceBuffer buffer;
  uint32_t size = 0;
  if (!resources.ReadResource(name, CResourceManager::kData, buffer, size)) return false;
  out.assign(reinterpret_cast<const char*>(buffer.data()), buffer.size());
  return true;
}

}  // namespace

// Members are built in the order the class declares them, so services, tables, scene, commands and
// family must stay in that order there. The loader callbacks hold resources by reference, so it
// must outlive this object.
CGameImages::CGameImages(ITaskHost& host, CResourceManager& resources, CDirectDrawManager& manager,
                         std::function<void(int)> markSeen, std::function<void(std::string_view)> errorLog,
                         std::function<int()> random)
    : m_resources(resources),
      m_services{
          &manager,
          [&resources](CDirectDrawSurface& s, const std::string& name) { return resources.LoadSurface(name, s); },
          [&resources](std::string_view name, std::string& out) { return ReadData(resources, name, out); },
          std::move(errorLog), std::move(random)},
      m_scene(host, m_services),
      m_commands(m_scene, m_abbreviations, m_events, std::move(markSeen)),
      m_family(m_commands) {
  m_scene.Create(CImageScene::kDefaultCount);
}

void CGameImages::LoadTables() {
  std::string text;
  // A failed read skips Parse, and the other table is still tried.
  if (ReadData(m_resources, SJ(kAbbreviationFile), text)) m_abbreviations.Parse(text);
  text.clear();
  if (ReadData(m_resources, SJ(kEventPictureFile), text)) m_events.Parse(text);
}
