#pragma once
// Everything the game needs for its pictures, built from the application's resources: the
// object surfaces' services (pictures from the image archive, eye-blink files from the data
// archive), the two tables read once at start, the scene and the interpreter's image family.
// The application gives the family to the interpreter and calls scene().Frame(backBuffer)
// from the game screen's draw step.
#include <functional>
#include <string_view>

#include "engine/graphics/object_surface.h"
#include "game/script/images/image_command_family.h"
#include "game/script/images/image_commands.h"
#include "game/script/images/image_scene.h"
#include "game/script/images/picture_tables.h"

class CResourceManager;

class CGameImages {
 public:
  static constexpr const char* kAbbreviationFile = "省略.csv";  // UTF-8 here; read as Shift-JIS
  static constexpr const char* kEventPictureFile = "イベントＣＧリスト.csv";

  // markSeen(i): row i of the event-picture table was loaded (the picture-seen flags).
  CGameImages(ITaskHost& host, CResourceManager& resources, CDirectDrawManager& manager,
              std::function<void(int row)> markSeen, std::function<void(std::string_view)> errorLog,
              std::function<int()> random);

  // Reads both tables from the data archive; a missing one is reported by the reader and
  // leaves its table empty.
  void LoadTables();

  CImageScene& scene() { return m_scene; }
  CImageCommands& commands() { return m_commands; }
  CImageCommandFamily& family() { return m_family; }
  CAbbreviationTable& abbreviations() { return m_abbreviations; }
  CEventPictureTable& eventPictures() { return m_events; }

 private:
  CResourceManager& m_resources;
  CObjectSurfaceServices m_services;
  CAbbreviationTable m_abbreviations;
  CEventPictureTable m_events;
  CImageScene m_scene;
  CImageCommands m_commands;
  CImageCommandFamily m_family;
};
