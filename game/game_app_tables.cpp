// Live reload of the tables and definition files the game holds (the hook of CLiveReload): each
// is read again with the same read the game's start uses and taken where it is held; one that
// cannot be taken leaves the one in use as it was.
#include "engine/resource/resource_manager.h"
#include "game/game_app.h"
#include "game/screens/config.h"
#include "game/screens/gallery.h"
#include "game/screens/save_load.h"
#include "game/screens/system_buttons.h"
#include "game/screens/title.h"
#include "game/script/message/message_display.h"
#include "game/script/script_sources.h"
#include "platform/sjis_fold.h"

using TableReload = CLiveReload::TableReload;

namespace {
TableReload Refused(std::string why) { return {TableReload::kRefused, std::move(why), false}; }
TableReload Taken(std::string note = {}, bool pageAgain = false) {
  return {TableReload::kTaken, std::move(note), pageAgain};
}
}  // namespace

TableReload CGameApp::ReloadTable(const std::string& name) {
  auto is = [&name](const char* file) { return sjis::EqualsNoCase(name, file); };
  CResourceBuffer buffer;
  uint32_t size = 0;
  if (is("system2.lib")) {
    if (!m_resources->ReadDefinitionFile("system2.lib", buffer, size)) return Refused("cannot be read");
    CInputActionTable fresh;
    const int slots = fresh.Load(buffer.text());
    if (slots == 0) return Refused("no slot is assigned an action");
    *m_inputActions = fresh;
    PointControllerAtHideKey();
    return Taken(std::to_string(slots) + " slots assigned");
  }
  if (is("system1.lib")) {
    if (!m_resources->ReadDefinitionFile("system1.lib", buffer, size)) return Refused("cannot be read");
    SystemButtonDefinition check;
    if (!ParseSystemButtons(buffer.text(), check)) return Refused("no end marker");
    // The groups the game has shown or hidden stay so.
    std::vector<int> shown;
    for (int g = 0; g < m_systemButtons->groupCount(); ++g) shown.push_back(m_systemButtons->IsGroupVisible(g));
    m_systemButtons->Load(buffer.text());
    for (int g = 0; g < static_cast<int>(shown.size()); ++g) m_systemButtons->SetGroupVisible(g, shown[size_t(g)]);
    draw().backBuffer().MarkDirty(0, 0, screenWidth(), screenHeight());
    return Taken(std::to_string(m_systemButtons->entries().size()) + " entries");
  }
  if (is("variable.csv")) {
    // A running game keeps its values: the new variables come in at their initial values.
    const int added = script_sources::MergeVariables(*m_resources, m_gameMain->variables(),
                                                     [this](std::string_view line) { m_errorLog->Log(line); });
    if (added < 0) return Refused("cannot be read or declares no variable");
    return Taken(std::to_string(added) + " added, the values of the others kept");
  }
  for (int read : {m_title->RereadButtons(name), m_config->RereadButtons(name), m_saveLoad->RereadButtons(name),
                   m_gallery->RereadButtons(name)}) {
    if (read > 0) return Taken("(the open screen's buttons)");
    if (read < 0) return Refused("cannot be read");
  }
  // The message tables belong to the game underway; without one the next game reads them.
  if (!(m_gameMain->IsRunning() && m_gameMain->GameUnderway())) return {};
  CScriptRun& run = m_gameMain->run();
  if (is("name.csv") || is("face.csv")) {
    run.messages().RereadSpeakerTables();
    return Taken();
  }
  if (is("iconlist.csv")) {
    run.messages().RereadIconTable();
    return Taken({}, true);  // icons are placed when the text is laid out
  }
  if (is("highlight.csv")) {
    run.ReadHighlights();
    return Taken();
  }
  return {};
}
