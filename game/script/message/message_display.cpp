/*
 * Builds the parts of the message display, connects them, and carries them through the start and
 * end of a game. Pictures feed the text and the windows, and the windows serve both the commands
 * and the drawing task. StartGame frees the old pictures and rereads the tables before it makes
 * the layer visible; EndGame hides the layer first and frees the pictures last.
 */
#include "game/script/message/message_display.h"

#include "engine/resource/resource_manager.h"

CMessageDisplay::CMessageDisplay(CTextRenderer& renderer, CResourceManager& resources, const CMathTables* tables,
                                 CDrawMessage::Hooks hooks)
    : m_resources(resources),
      m_pictures(std::make_unique<CSurfacePictures>(resources)),
      m_text(std::make_unique<CMessageText>(renderer, m_pictures.get())),
      m_windows(std::make_unique<CMessageWindows>(*m_text, *m_pictures)),
      m_commands(std::make_unique<CWindowCommands>(*m_windows)),
      m_draw(std::make_unique<CDrawMessage>(*m_windows, std::move(hooks))) {
  m_text->SetTables(tables);
}

void CMessageDisplay::StartGame(int formatCode) {
  m_pictures->Release();
  RereadIconTable();
  m_windows->StartGame(formatCode, SpeakerTable(), ReadOptionalTable(m_resources, "face.csv"));
  m_draw->visible = 1;
}

void CMessageDisplay::RereadIconTable() {
  // The icon table is part of the shipped data; a missing one is reported like any table.
  CResourceBuffer icons;
  uint32_t size = 0;
  // A failed read still loads an empty table, so LoadIconTable runs either way.
  if (m_resources.ReadResource("iconlist.csv", CResourceManager::kData, icons, size))
    m_text->LoadIconTable(icons.text());
  else
    m_text->LoadIconTable({});
}

void CMessageDisplay::RereadSpeakerTables() {
  // Only the tables are handed over; pictures and visibility are left alone, unlike in StartGame.
  m_windows->SetTables(SpeakerTable(), ReadOptionalTable(m_resources, "face.csv"));
}

std::string CMessageDisplay::SpeakerTable() {
  CResourceBuffer names;
  uint32_t size = 0;
  // The text is copied into a string because the buffer ends with this function.
  if (m_resources.ReadResource("name.csv", CResourceManager::kData, names, size)) return std::string(names.text());
  return {};
}

void CMessageDisplay::EndGame() {
  m_draw->visible = 0;
  m_windows->SetFace({});  // its view points into a picture about to be freed
  m_pictures->Release();
}
