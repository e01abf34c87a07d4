#pragma once
// Everything of the message display in one owner, for the application to hold: the text
// engine, the pictures, the windows, the interpreter's window family and the drawing task.
// Wiring: pass family() as both the window family and the message window of the interpreter,
// start drawTask() in the task list, call StartGame when a game starts.
#include <memory>
#include <string>

#include "game/script/message/draw_message.h"
#include "game/script/message/message_text.h"
#include "game/script/message/message_windows.h"
#include "game/script/message/surface_pictures.h"
#include "game/script/message/window_commands.h"

class CMathTables;
class CResourceManager;
class CTextRenderer;

class CMessageDisplay {
 public:
  CMessageDisplay(CTextRenderer& renderer, CResourceManager& resources, const CMathTables* tables,
                  CDrawMessage::Hooks hooks);

  // A new game: windows reset, layers made in the program's format, "name.csv", "face.csv"
  // (optional) and "iconlist.csv" read from the data archive, the window pictures loaded.
  void StartGame(int formatCode);
  // Live reload during a game: "iconlist.csv" read again (icons shows from the next page laid out).
  void RereadIconTable();
  // Live reload during a game: "name.csv" and "face.csv" read again, the windows otherwise as they are.
  void RereadSpeakerTables();
  // The game ended: pictures freed, the layer hidden.
  void EndGame();

  CMessageText& text() { return *m_text; }
  CMessageWindows& windows() { return *m_windows; }
  CWindowCommands& family() { return *m_commands; }
  CDrawMessage& drawTask() { return *m_draw; }

 private:
  std::string SpeakerTable();

  CResourceManager& m_resources;
  std::unique_ptr<CSurfacePictures> m_pictures;
  std::unique_ptr<CMessageText> m_text;
  std::unique_ptr<CMessageWindows> m_windows;
  std::unique_ptr<CWindowCommands> m_commands;
  std::unique_ptr<CDrawMessage> m_draw;
};
