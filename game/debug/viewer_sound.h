#pragma once
// CViewerSound, the sound viewer: the sound processes registered at channel set-up, each with
// its file, loop setting and whether it plays; a test play and stop of the selected one, with
// the viewer's own loop setting and loop position ("ループ設定　ループ位置指定").
#include <string>
#include <vector>

#include "game/debug/edit_field.h"
#include "game/debug/viewer.h"

class CSoundProcess;

class CViewerSound final : public CViewer {
 public:
  CViewerSound();
  // label: the channel ("0", "sys2"); shown as "テストサウンド " and the label.
  void Register(CSoundProcess& process, const std::string& label);
  int count() const { return static_cast<int>(m_entries.size()); }
  int selected = 0;
  CSoundProcess* Selected();
  bool realtime = true;  // "リアルタイム再生状態更新"
  // How "テスト再生" plays: once, or looping from the end back to the start or to the loop
  // position (milliseconds from the start; -1 none).
  bool loop = false;
  int loopPosition = -1;
  CEditField loopField;  // the loop position being typed
  std::vector<std::string> Lines() override;

 private:
  struct Entry {
    CSoundProcess* process;
    std::string label;
  };
  std::vector<Entry> m_entries;
};
