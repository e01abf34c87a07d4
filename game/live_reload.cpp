#include "game/live_reload.h"

#include <map>

#include "engine/resource/resource_manager.h"
#include "game/script/images/image_scene.h"
#include "game/script/script_interpreter.h"
#include "game/script/script_lint.h"
#include "game/script/script_resume.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"

namespace fs = std::filesystem;

CLiveReload::CLiveReload(Parts parts) : m_parts(std::move(parts)) {}

bool CLiveReload::Start(std::string& error) { return m_watcher.Watch(m_parts.resources.dataFolder(), error); }

void CLiveReload::Poll() {
  const std::vector<fs::path> changed = m_watcher.TakeChanges();
  if (!changed.empty()) Take(changed);
  if (m_scriptDue) ReloadScriptWhenDue();
}

void CLiveReload::Force() {
  m_parts.resources.RescanDataFolders();
  m_parts.trace("forced (Shift+R)");
  ReloadPictures({}, true);
  if (m_parts.interpreter()) m_scriptDue = true;
  ReloadScriptWhenDue();
}

bool CLiveReload::OnKey(UINT message, WPARAM key) {
  if (message != WM_KEYDOWN && message != WM_KEYUP) return false;
  if (key == VK_SHIFT) {
    m_shift = message == WM_KEYDOWN;
    // A Shift that served for Shift+R does not also do what the key assignment gives Shift
    // (the game acts on the release).
    const bool used = message == WM_KEYUP && m_shiftUsed;
    if (message == WM_KEYUP) m_shiftUsed = false;
    return used;
  }
  if (key != 'R' || !m_shift) return false;
  m_shiftUsed = true;
  if (message == WM_KEYDOWN) Force();
  return true;
}

void CLiveReload::Take(const std::vector<fs::path>& changed) {
  CResourceManager& resources = m_parts.resources;
  resources.RescanDataFolders();  // files made or removed are names from now on
  std::vector<std::string> pictures;
  CScriptInterpreter* interpreter = m_parts.interpreter();
  for (const fs::path& path : changed) {
    for (int i = 0; i < CResourceManager::kArchiveCount; ++i) {
      const CDataFolder* folder = resources.folder(i);
      const std::string name = folder ? folder->EntryNameOf(path) : std::string();
      if (name.empty()) continue;
      if (i == CResourceManager::kImage) {
        pictures.push_back(name);
      } else if (i == CResourceManager::kScript && interpreter &&
                 sjis::EqualsNoCase(name, interpreter->script().fileName)) {
        m_scriptDue = true;
      } else if (i == CResourceManager::kData || i == CResourceManager::kSystem) {
        ReloadTable(name);
      } else {
        m_parts.trace(name + " -> next read");  // another script, a sound: read when next played
      }
    }
  }
  if (!pictures.empty()) ReloadPictures(pictures, false);
}

void CLiveReload::ReloadTable(const std::string& name) {
  const TableReload r = m_parts.table ? m_parts.table(name) : TableReload{};
  switch (r.kind) {
    case TableReload::kNextRead:
      m_parts.trace(name + " -> next read");
      return;
    case TableReload::kRefused:
      m_parts.errorLog(SJ("[×]表を読み直せません（前の表のまま） ") + name + ": " + r.note);
      m_parts.trace(name + " refused: " + r.note);
      return;
    case TableReload::kTaken:
      m_parts.trace(r.note.empty() ? name : name + " " + r.note);
      if (r.pageAgain && m_parts.interpreter()) {
        m_scriptDue = true;
        ReloadScriptWhenDue();
      }
      return;
  }
}

void CLiveReload::ReloadPictures(const std::vector<std::string>& names, bool all) {
  CImageScene* scene = m_parts.scene();
  if (!scene) return;
  std::map<std::string, std::string> reloaded;  // name -> the objects that show it
  for (int i = 0; i < scene->count(); ++i) {
    ImageObject& object = scene->object(i);
    if (!object.surface || object.surface->empty()) continue;
    const std::string& file = object.surface->fileName();
    bool wanted = all;
    for (const std::string& name : names) wanted = wanted || sjis::EqualsNoCase(name, file);
    if (!wanted) continue;
    object.surface->ReloadPicture();
    std::string& objects = reloaded[file];
    objects += (objects.empty() ? "" : " ") + std::to_string(i);
  }
  for (const auto& [file, objects] : reloaded) m_parts.trace(file + " -> objects " + objects);
  if (!reloaded.empty()) scene->Invalidate();
}

void CLiveReload::ReloadScriptWhenDue() {
  CScriptInterpreter* in = m_parts.interpreter();
  if (!in) {
    m_scriptDue = false;  // no game: the next load reads the file as it is
    return;
  }
  // Only where the script rests between pages: not inside a choice, a timed wait or a movie.
  if (!in->waitingForClick() || in->choicesActive || in->maskChoiceActive || in->movieWait || in->timeWaitActive())
    return;
  m_scriptDue = false;
  const std::string name = in->script().fileName;
  ScriptFile fresh;
  if (!in->ReadScriptInto(name, fresh)) return;  // the read has said why in the error log
  for (const CLintMessage& m : LintScripts({{name, fresh.text}}, "")) {
    if (!m.syntax) continue;
    const std::string where = name + ":" + std::to_string(m.line) + ": " + m.text;
    m_parts.errorLog(SJ("[×]スクリプトを読み直せません（前のスクリプトのまま） ") + where);
    m_parts.trace(name + " refused: " + where);
    return;
  }
  CScriptParser& parser = *in->services().parser;
  const ResumePoint point = ResumePointOf(in->script(), in->position(), parser);
  // The same wait must still be there; then the page on screen is run again from its start
  // (just after the wait before it), so it is laid out anew and stops at that wait again.
  ResumePosition at = FindResumePosition(fresh, point, parser);
  const int waitEnd = at.position;
  if (at.found && point.waits > 0) at = FindResumePosition(fresh, {point.label, point.waits - 1}, parser);
  // A page that runs on from the waits before it (no <WinClear> of its own) would show its
  // text twice: the window's text is cleared first, and the page shows as this part gives it.
  const bool clear = at.found && point.waits > 0 && !HasCommandBetween(fresh, at.position, waitEnd, "WinClear", parser);
  const std::string label = point.label.empty() ? "(start)" : point.label;
  in->ReplaceScript(std::move(fresh), at.position);
  m_parts.trace(name + " -> " + label + "+" + std::to_string(at.found ? point.waits : 0));
  if (clear) {
    in->ExecuteCommand("<WinClear>");
    m_parts.trace("window text cleared (the page runs on from the wait before it)");
  }
}
