/*
 * Runs one sound channel, whose volume components are stored apart, multiplied together and handed
 * to the buffer by ApplyVolume. Starting a fade or slide just records its start, length and end
 * and puts the task in the list; UpdateFades, run in the update phase, then works out each value
 * from the clock and ends the task when nothing is left to run. A fade moves a component of its
 * own, whereas a slide moves the channel volume itself and leaves it at the target, so both can
 * run at once.
 */
#include "engine/sound/sound_process.h"

#include <algorithm>

#include "engine/log/trace_log.h"
#include "engine/sound/sound_manager.h"
#include "engine/task/task_list.h"
#include "platform/clock.h"
#include "platform/sjis.h"

namespace {
int ClampVolume(int v) { return std::clamp(v, -10000, 0); }
}  // namespace

CSoundProcess::CSoundProcess(ITaskHost& host, CSoundManager& manager, IClock& clock)
    : CGameTask(host, "CSoundProcess", "CSoundProcess"), m_manager(manager), m_clock(clock) {
  SetPhaseHandler(kUpdatePhase, [this] { OnUpdate(); });
  SetPhaseHandler(kDrawPhase, [] {});
}

CSoundProcess::~CSoundProcess() = default;

void CSoundProcess::Trace(std::string_view what) const {
  CTraceLog* trace = m_manager.trace();
  if (!trace || !trace->enabled() || m_traceLabel.empty()) return;
  std::string line(what);
  const size_t at = line.find('@');  // the label goes where the '@' stands
  // Just the first '@' is replaced; callers put the sound's name after it, so an '@' in a name
  // stays.
  if (at != std::string::npos) line.replace(at, 1, m_traceLabel);
  trace->Line("sound", line);
}

int CSoundProcess::Load(std::string_view nameSjis, int flags) {
  CResourceBuffer data;
  uint32_t size = 0;
  if (!m_reader || !m_reader(nameSjis, data, size) || !data) {
    Trace("load @ " + sjis::ToUtf8(nameSjis) + " unreadable");
    return 0;  // the previous sound stays
  }
  const int result = Create(data.data(), size, flags);
  m_name.assign(nameSjis.substr(0, 259));
  m_fadeVolume = m_fadeStartVolume = 0;
  m_fadeIn = m_fadeOut = false;
  ApplyVolume();
  Trace(std::string("load @ ") + sjis::ToUtf8(m_name) + (result ? "" : " failed"));
  return result;
}

int CSoundProcess::Create(const uint8_t* data, uint32_t size, int flags) {
  if (m_buffer.HasBuffer()) {
    m_buffer.Pause();
    m_buffer.Release();
  }
  // Turns the manager's 0 for success into 1. With neither flag bit set the manager also returns
  // 0, so this answers 1 with an empty channel.
  return m_manager.CreateBuffer(m_buffer, data, size, flags) == 0 ? 1 : 0;
}

int CSoundProcess::Play(int loop) {
  if (!m_buffer.HasBuffer()) return 0;
  // In this mode the loop argument does not reach the buffer; it is kept for GetLoop and
  // PlayAgain.
  if (m_loopPositionMode) {
    PlayLoopPosition(m_loopPosition);
  } else {
    m_buffer.Play(loop);
  }
  m_loop = loop;
  m_buffer.SetMute(m_masterMute || m_channelMute);
  Trace("play @ " + sjis::ToUtf8(m_name));
  return 1;
}

int CSoundProcess::PlayLoopPosition(uint32_t ms) {
  if (!m_buffer.HasBuffer()) return 0;
  m_buffer.Play(0);
  m_buffer.SetLoopPosition(ms);
  m_loopPosition = ms;
  // The mode outlasts this call: a later Play comes back here with the same position until
  // SetLoopPositionMode or Reset turns it off.
  m_loopPositionMode = 1;
  return 1;
}

int CSoundProcess::Stop() {
  if (!m_buffer.HasBuffer()) return 0;
  m_buffer.Stop();
  Trace("stop @");
  return 1;
}

int CSoundProcess::Pause() {
  if (!m_buffer.HasBuffer()) return 0;
  m_buffer.Pause();
  // The fade is over once paused: a resumed sound plays at its full volume.
  m_fadeVolume = 0;
  ApplyVolume();
  return 1;
}

int CSoundProcess::TogglePause() {
  if (!m_buffer.HasBuffer()) return 0;
  if (m_buffer.IsPaused()) {
    m_buffer.Play(m_buffer.IsLooping());
  } else {
    m_buffer.Pause();
  }
  return 1;
}

int CSoundProcess::SetMasterMute(int flag) {
  m_masterMute = flag;
  // Either mute is enough: clearing the master mute leaves the buffer muted while the channel's is
  // set.
  m_buffer.SetMute(m_masterMute || m_channelMute);
  return 1;
}

int CSoundProcess::SetChannelMute(int flag) {
  m_channelMute = flag;
  m_buffer.SetMute(m_masterMute || m_channelMute);
  return 1;
}

int CSoundProcess::SetMasterVolume(int volume) {
  m_masterVolume = ClampVolume(volume);
  ApplyVolume();
  return 1;
}

int CSoundProcess::SetCategoryVolume(int volume) {
  m_categoryVolume = ClampVolume(volume);
  ApplyVolume();
  return 1;
}

int CSoundProcess::SetVolume(int volume) {
  m_channelVolume = ClampVolume(volume);
  ApplyVolume();
  return 1;
}

int CSoundProcess::SetFadeVolume(int volume) {
  if (!m_buffer.HasBuffer()) return 0;
  // Cancels the fades but does not touch the buffer, which gets the new level at the next
  // ApplyVolume.
  m_fadeVolume = m_fadeStartVolume = ClampVolume(volume);
  m_fadeIn = m_fadeOut = false;
  return 1;
}

int CSoundProcess::SetPan(int pan) {
  if (!m_buffer.HasBuffer()) return 0;
  m_pan = std::clamp(pan, -10000, 10000);
  m_buffer.SetPan(m_pan);
  return 1;
}

int CSoundProcess::SetLoopPositionMode(int enable, uint32_t ms) {
  m_loopPositionMode = enable;
  m_loopPosition = ms;
  return 1;
}

int CSoundProcess::Release() {
  if (m_buffer.HasBuffer()) m_buffer.Pause();
  m_buffer.Release();
  return 1;
}

int CSoundProcess::Reset() {
  SetMasterMute(0);
  SetChannelMute(0);
  SetMasterVolume(0);
  SetCategoryVolume(0);
  SetVolume(0);
  m_fadeVolume = m_fadeStartVolume = 0;
  m_fadeIn = m_fadeOut = false;
  ApplyVolume();
  m_pan = 0;
  if (m_buffer.HasBuffer()) m_buffer.SetPan(0);
  m_loopPositionMode = 0;
  m_loopPosition = 0;
  m_loop = 0;
  m_name.clear();
  return 1;
}

int CSoundProcess::ResetAndRelease() {
  Reset();
  Release();
  // Reset drops the fades but not a slide, so it is stopped here before the task leaves the list.
  m_slide = false;
  if (CTaskList* list = host().TaskList(); list && list->Contains(this)) End();
  return 1;
}

// Master, fade and channel become percentages and the category a level of 0..10000; their product
// is shifted back to -10000..0. Master -5000, category -2000, fade 0 and channel -1000 give 50 *
// 8000 / 100 = 4000, then 4000, then 3600, so -6400. One component at -10000 silences the result
// whatever the others are. Division drops parts of a percent: -99 still counts as 100.
int CSoundProcess::ComputeVolume() const {
  const int pm = 100 + m_masterVolume / 100;
  const int pf = 100 + m_fadeVolume / 100;
  const int pc = 100 + m_channelVolume / 100;
  const int a = pm * (m_categoryVolume + 10000) / 100;
  const int b = a * pf / 100;
  const int c = b * pc / 100;
  return c - 10000;
}

int CSoundProcess::ApplyVolume() {
  m_buffer.SetVolume(ComputeVolume());
  return 1;
}

void CSoundProcess::BeginTask() {
  CTask::name = SJ("CSoundProcess::【♪】") + m_name;
  CTaskList* list = host().TaskList();
  // A task already listed is not started again, so a new fade can take over from a running one.
  if (!list || !list->Contains(this)) Start(kFadePriority);
}

void CSoundProcess::EndTaskIfIdle() {
  // One running fade or slide keeps the task: the first to finish must not freeze the other.
  if (m_fadeIn || m_fadeOut || m_slide) return;
  if (CTaskList* list = host().TaskList(); list && list->Contains(this)) End();
}

int CSoundProcess::FadeIn(uint32_t duration, int fromSilence) {
  if (fromSilence == 1) {
    m_fadeVolume = m_fadeStartVolume = -10000;
    m_fadeIn = m_fadeOut = false;
  }
  // Without fromSilence the fade starts from the present level, so reversing a half-done fade-out
  // makes no jump.
  m_fadeStartVolume = m_fadeVolume;
  m_fadeStart = m_clock.NowMs();
  m_fadeDuration = duration;
  m_fadeIn = true;
  m_fadeOut = false;
  Trace("fade @ in " + std::to_string(duration));
  BeginTask();
  return 1;
}

int CSoundProcess::FadeOut(uint32_t duration, int fromFull) {
  if (fromFull == 1) {
    m_fadeVolume = m_fadeStartVolume = 0;
    m_fadeIn = m_fadeOut = false;
  }
  m_fadeStartVolume = m_fadeVolume;
  m_fadeStart = m_clock.NowMs();
  m_fadeDuration = duration;
  m_fadeOut = true;
  m_fadeIn = false;
  // A plain fade-out must not inherit the pause of an earlier FadeOutAndPause; that method
  // therefore sets the flag after calling this one.
  m_pauseAtEnd = false;
  Trace("fade @ out " + std::to_string(duration));
  BeginTask();
  return 1;
}

int CSoundProcess::FadeOutAndPause(uint32_t duration, int fromFull) {
  FadeOut(duration, fromFull);
  m_pauseAtEnd = true;
  return 1;
}

int CSoundProcess::VolumeSlide(uint32_t duration, int target) {
  m_slideStart = m_channelVolume;
  m_slideStartTime = m_clock.NowMs();
  m_slideDuration = duration;
  m_slideTarget = ClampVolume(target);
  m_slide = true;
  Trace("slide @ " + std::to_string(m_slideTarget) + " " + std::to_string(duration));
  BeginTask();
  return 1;
}

int CSoundProcess::OnUpdate() {
  UpdateFades();
  return m_buffer.HasBuffer();
}

void CSoundProcess::UpdateFades() {
  if (!m_buffer.HasBuffer()) return;
  const uint32_t now = m_clock.NowMs();
  const uint32_t elapsed = now - m_fadeStart;
  // Whole percent, worked in 64 bits because elapsed * 100 would overflow 32 bits after about
  // twelve hours. A zero duration skips the division and finishes below at once, as no elapsed
  // time is less than it.
  const uint32_t pct = m_fadeDuration == 0 ? 0 : static_cast<uint32_t>(uint64_t(elapsed) * 100 / m_fadeDuration);
  if (m_fadeIn) {
    if (elapsed < m_fadeDuration) {
      // From -10000 at 25 percent: -10000 + 2500 = -7500.
      m_fadeVolume = m_fadeStartVolume - m_fadeStartVolume * static_cast<int>(pct) / 100;
    } else {
      m_fadeIn = false;
      m_fadeVolume = 0;
      EndTaskIfIdle();
    }
    ApplyVolume();
  }
  if (m_fadeOut) {
    if (elapsed < m_fadeDuration) {
      // From -2000 at 50 percent: -2000 - 4000 = -6000.
      m_fadeVolume = m_fadeStartVolume + (-10000 - m_fadeStartVolume) * static_cast<int>(pct) / 100;
      ApplyVolume();
    } else {
      // Cleared before EndTaskIfIdle, which would otherwise still count this fade as running.
      m_fadeOut = false;
      m_fadeVolume = -10000;
      EndTaskIfIdle();
      if (m_pauseAtEnd) {
        m_pauseAtEnd = false;
        Pause();
        // Pause has already reset the fade and applied the volume. A running slide misses just
        // this update, since its value comes from its start time.
        return;
      }
      ApplyVolume();
    }
  }
  if (m_slide) {
    const uint32_t slideElapsed = now - m_slideStartTime;
    const uint32_t slidePct =
        m_slideDuration == 0 ? 0 : static_cast<uint32_t>(uint64_t(slideElapsed) * 100 / m_slideDuration);
    if (slideElapsed < m_slideDuration) {
      SetVolume(m_slideStart + (m_slideTarget - m_slideStart) * static_cast<int>(slidePct) / 100);
    } else {
      m_slide = false;
      SetVolume(m_slideTarget);
      EndTaskIfIdle();
    }
  }
}

int CSoundProcess::MasterLevelVolume(int level) {
  level = std::clamp(level, 0, 9);
  // Even steps, truncated toward zero: level 9 gives 0, 5 gives -4444 and 0 gives -10000.
  return (level - 9) * 10000 / 9;
}

int CSoundProcess::CategoryLevelVolume(int level) {
  // Uneven steps, from 5000 at the bottom to 250 at the top. A level outside 0..9 gives full
  // volume here, where MasterLevelVolume clamps it: -1 yields 0, not -10000.
  static constexpr int kTable[10] = {-10000, -5000, -4000, -3000, -2000, -1250, -750, -500, -250, 0};
  return level >= 0 && level <= 9 ? kTable[level] : 0;
}
