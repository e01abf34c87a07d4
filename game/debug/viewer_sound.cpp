/*
 * Lists the registered sound processes with the viewer's own test-play settings. Entries hold
 * plain pointers, so a process must stay alive while it is listed; its file, loop and playing
 * state are asked for again at each Lines call.
 */
#include "game/debug/viewer_sound.h"

#include "engine/sound/sound_process.h"
#include "platform/sjis.h"

CViewerSound::CViewerSound() : CViewer("CViewerSound", SJ("サウンドビュア"), SJ("サウンドビュア")) {}

void CViewerSound::Register(CSoundProcess& process, const std::string& label) {
  m_entries.push_back({&process, SJ("テストサウンド ") + label});
}

// Gives nullptr for an index outside the list, which includes an empty list.
CSoundProcess* CViewerSound::Selected() {
  if (selected < 0 || selected >= count()) return nullptr;
  return m_entries[static_cast<size_t>(selected)].process;
}

std::vector<std::string> CViewerSound::Lines() {
  std::vector<std::string> out;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& e = m_entries[i];
    std::string line = (static_cast<int>(i) == selected ? "*" : " ") + e.label;
    const std::string& file = e.process->soundName();
    if (!file.empty()) {
      line += SJ(" ファイル名:") + file + (e.process->GetLoop() ? SJ(" ループ") : "");
      if (realtime) line += e.process->IsPlaying() ? " playing" : " stopped";
    }
    out.push_back(line);
  }
  std::string setting = SJ("ループ設定 ") + (loop ? "ON" : "OFF") + SJ("　ループ位置指定 ");
  // Position 0 is a real position and prints as "0 ms"; negative values print "-".
  setting += loopPosition < 0 ? std::string("-") : std::to_string(loopPosition) + " ms";
  out.push_back(setting);
  if (loopField.open()) out.push_back(loopField.Line() + " ms");
  return out;
}
