#pragma once
// CSoundProcess: one sound channel. It owns a buffer, loads a named sound into it, and adds a
// volume of four components (master, category, fade, channel), two mutes, a pan, a loop
// position and timed fades and volume slides. It is in the task list only while a fade or a
// slide runs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/resource/resource_buffer.h"
#include "engine/sound/sound_buffer.h"
#include "engine/task/game_task.h"

class CSoundManager;
class IClock;

class CSoundProcess final : public CGameTask {
 public:
  static constexpr uint32_t kFadePriority = 0x90000000;
  // Reads a sound resource by its Shift-JIS name: 1 when read.
  using Reader = std::function<int(std::string_view nameSjis, CResourceBuffer& data, uint32_t& size)>;

  CSoundProcess(ITaskHost& host, CSoundManager& manager, IClock& clock);
  ~CSoundProcess() override;

  void SetReader(Reader reader) { m_reader = std::move(reader); }
  // How the trace names the channel ("2", "sys2"); empty: not traced.
  void SetTraceLabel(std::string label) { m_traceLabel = std::move(label); }

  // 1 loaded; 0 when the sound cannot be read (the previous one stays) or cannot be made
  // (the channel is then empty).
  int Load(std::string_view nameSjis, int flags);
  int LoadStream(std::string_view nameSjis) { return Load(nameSjis, 2); }
  int Create(const uint8_t* data, uint32_t size, int flags);

  int Play(int loop);
  int PlayAgain() { return Play(m_loop); }
  int PlayLoopPosition(uint32_t ms);
  int Stop();  // stops and rewinds
  int Pause();
  int TogglePause();
  int SetMasterMute(int flag);
  int SetChannelMute(int flag);
  int SetMasterVolume(int volume);
  int SetCategoryVolume(int volume);
  int SetVolume(int volume);
  int SetFadeVolume(int volume);
  int SetPan(int pan);
  int SetLoopPositionMode(int enable, uint32_t ms);
  void SetLoop(int flag) { m_loop = flag; }
  int GetLoop() const { return m_loop; }
  int IsPlaying() const { return m_buffer.IsPlaying(); }
  int IsPaused() const { return m_buffer.IsPaused(); }
  int IsLooping() const { return m_loopPositionMode ? 1 : m_buffer.IsLooping(); }
  int Release();
  int Reset();
  int ResetAndRelease();

  int FadeIn(uint32_t duration, int fromSilence);
  int FadeOut(uint32_t duration, int fromFull);
  int FadeOutAndPause(uint32_t duration, int fromFull);
  int VolumeSlide(uint32_t duration, int target);

  int ComputeVolume() const;
  int ApplyVolume();
  int OnUpdate();
  void UpdateFades();

  CSoundBuffer& buffer() { return m_buffer; }
  const std::string& soundName() const { return m_name; }
  int masterVolume() const { return m_masterVolume; }
  int categoryVolume() const { return m_categoryVolume; }
  int channelVolume() const { return m_channelVolume; }
  int fadeVolume() const { return m_fadeVolume; }
  int pan() const { return m_pan; }
  bool fadeInRunning() const { return m_fadeIn; }
  bool fadeOutRunning() const { return m_fadeOut; }
  bool slideRunning() const { return m_slide; }

  // The option levels 0..9 as volumes: the master level and a category level.
  static int MasterLevelVolume(int level);
  static int CategoryLevelVolume(int level);

 private:
  void BeginTask();
  void EndTaskIfIdle();
  void Trace(std::string_view what) const;

  CSoundBuffer m_buffer;
  CSoundManager& m_manager;
  IClock& m_clock;
  Reader m_reader;
  std::string m_traceLabel;
  std::string m_name;  // Shift-JIS
  int m_masterVolume = 0, m_categoryVolume = 0;
  int m_masterMute = 0, m_channelMute = 0;
  int m_pan = 0;
  int m_channelVolume = 0;
  int m_loopPositionMode = 0;
  uint32_t m_loopPosition = 0;
  int m_loop = 0;
  uint32_t m_fadeStart = 0, m_fadeDuration = 0;
  bool m_fadeIn = false, m_fadeOut = false, m_pauseAtEnd = false;
  int m_fadeVolume = 0, m_fadeStartVolume = 0;
  int m_slideStart = 0, m_slideTarget = 0;
  bool m_slide = false;
  uint32_t m_slideStartTime = 0, m_slideDuration = 0;
};
