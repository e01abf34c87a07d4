#include "game/effects/movie_dx_show.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/resource/resource_manager.h"
#include "engine/sound/sound_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/clock.h"
#include "platform/sjis.h"
#include "platform/video/movie_decoder.h"
#include "platform/window_messages.h"

namespace {
constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kImageCategory = 1;
constexpr AudioFormat kSoundFormat{44100, 2, 16};
constexpr uint32_t kRingBytes = 44100 * 4;  // one second
constexpr uint32_t kAheadBytes = 44100;     // a quarter of a second kept written ahead of the play cursor

bool EndsWithBmp(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".bmp";
}
}  // namespace

CMovieDxShow::CMovieDxShow(CMovieParts parts)
    : CGameTask(parts.host, SJ("CMovieDxShow::【ムービー】"), "CMovieDxShow"), m_parts(std::move(parts)) {
  SetPhaseHandler(kDrawPhase, &CMovieDxShow::Frame);
}

CMovieDxShow::~CMovieDxShow() = default;

void CMovieDxShow::Trace(const std::string& line) const {
  if (m_parts.trace) m_parts.trace(line);
}

int CMovieDxShow::Play(std::string_view name, int copyToScreen, CDirectDrawSurface* target) {
  if (!m_parts.resources.MoviesEnabled()) {
    finished = 1;
    return 0;
  }
  if (active()) Finish("end");
  m_copyToScreen = copyToScreen;
  m_target = target;
  m_disguised = EndsWithBmp(name);
  const std::string path = m_parts.resources.InstallFile("movie\\" + std::string(name));
  const auto fail = [this](const char* caption, const char* text) {
    if (m_parts.messageBox) m_parts.messageBox(caption, SJ(text));
    Trace("fail " + m_name);
    finished = 1;
    m_decoder.reset();
    return 0;
  };
  m_name = std::string(name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return fail("ERROR", "ムービーファイルが見当たりません。");
  // The disguised file's first K bytes are the key picture's; the movie's own are at its end.
  const int64_t key = m_disguised ? m_parts.resources.ResourceSize(kKeyPicture, kImageCategory) : 0;
  auto decoder = std::make_unique<CMovieDecoder>();
  IAudioDevice* device = m_parts.sound ? m_parts.sound->device() : nullptr;
  if ((m_disguised && key <= 0) || !decoder->Open(path, key, device ? static_cast<int>(kSoundFormat.rate) : 0))
    return fail("ERROR.DxShow", "ムービー再生で初期化エラーが発生しました。");
  m_video.Release();
  const int format = m_parts.backBuffer.formatCode() != kFormatNone ? m_parts.backBuffer.formatCode() : kFormat8888;
  if (m_video.Create(decoder->width(), decoder->height(), kSystemMemory, format) != 0)
    return fail("ERROR.DxShow", "ムービー再生で初期化エラーが発生しました。");
  m_scratch.reset(format == kFormat8888 ? nullptr
                                        : new uint8_t[static_cast<size_t>(decoder->width()) * decoder->height() * 4]);
  if (m_target) {
    m_target->Release();
    m_target->Create(decoder->width(), decoder->height(), kSystemMemory, format);
  }
  m_audio.reset();
  if (device && decoder->hasAudio()) m_audio = device->CreateBuffer(kSoundFormat, kRingBytes);
  m_written = m_played = m_audioBase = 0;
  m_lastPlay = 0;
  m_decoder = std::move(decoder);
  m_pending = m_exhausted = m_paused = m_skipRequested = false;
  m_lastMs = 0;
  m_startMs = m_parts.clock.NowMs();
  finished = 0;
  Start(kPriority);
  SetVolume(m_volume);
  Trace("start " + m_name);
  return 1;
}

void CMovieDxShow::Stop() {
  if (active()) Finish("end");
}

void CMovieDxShow::Pause() {
  if (!active() || m_paused) return;
  m_paused = true;
  m_pausedAt = m_parts.clock.NowMs();
  if (m_audio) m_audio->Stop();
}

void CMovieDxShow::Resume() {
  if (!active() || !m_paused) return;
  m_paused = false;
  m_startMs += m_parts.clock.NowMs() - m_pausedAt;  // the paused time does not count
  if (m_audio) m_audio->Play(true);
}

void CMovieDxShow::SetVolume(int volume) {
  m_volume = std::clamp(volume, -10000, 0);
  if (m_audio) m_audio->SetVolume(mute ? -10000 : m_volume);
}

void CMovieDxShow::CountPlayed() {
  uint32_t play = 0, write = 0;
  m_audio->GetPositions(play, write);
  m_played += (play + kRingBytes - m_lastPlay) % kRingBytes;
  m_lastPlay = play;
}

uint32_t CMovieDxShow::MovieMs() const {
  if (!m_audio) return m_parts.clock.NowMs() - m_startMs;
  // What the device has played of this run of the sound track, to the nearest millisecond.
  const uint64_t frames = (m_played - std::min(m_played, m_audioBase)) / kSoundFormat.blockAlign();
  return static_cast<uint32_t>((frames * 1000 + kSoundFormat.rate / 2) / kSoundFormat.rate);
}

void CMovieDxShow::FeedSound() {
  if (m_written < m_played) m_written = m_played;  // fell behind: go on from where it plays
  const uint32_t want =
      static_cast<uint32_t>(kAheadBytes - std::min<uint64_t>(kAheadBytes, m_written - m_played)) & ~3u;
  if (want == 0) return;
  std::vector<int16_t> pcm(want / 2);
  const size_t got = m_decoder->ReadAudio(pcm.data(), want / 4);
  // Past the movie's sound the ring is kept silent; before it, only what was decoded is written.
  const uint32_t bytes = m_exhausted ? want : static_cast<uint32_t>(got * 4);
  if (bytes == 0) return;
  AudioSpan first, second;
  if (!m_audio->Lock(static_cast<uint32_t>(m_written % kRingBytes), bytes, first, second)) return;
  const auto* from = reinterpret_cast<const uint8_t*>(pcm.data());
  std::copy(from, from + first.size, first.data);
  if (second.data) std::copy(from + first.size, from + first.size + second.size, second.data);
  m_audio->Unlock();
  m_written += bytes;
  if (!m_audio->IsPlaying()) m_audio->Play(true);
}

bool CMovieDxShow::ShowDueFrames(uint32_t elapsed) {
  const double period = m_decoder->frameMs();
  bool shown = false;
  for (;;) {
    if (!m_pending) {
      if (!m_decoder->NextFrame(m_pendingMs)) {
        m_exhausted = true;
        break;
      }
      m_pending = true;
    }
    if (m_pendingMs > static_cast<int64_t>(elapsed)) break;
    m_pending = false;
    m_lastMs = m_pendingMs;
    // A frame whose successor is already due is dropped without being converted.
    if (static_cast<double>(m_pendingMs) + period <= static_cast<double>(elapsed) && !shown) continue;
    if (m_scratch) {
      const int w = m_decoder->width(), h = m_decoder->height();
      if (m_decoder->CopyFrame(m_scratch.get(), w * 4))
        ConvertView(PixelView{m_scratch.get(), w * 4, w, h, kFormat8888}, m_video.View());
    } else {
      m_decoder->CopyFrame(m_video.LockPixels(), m_video.pitch());
    }
    shown = true;
  }
  return shown;
}

void CMovieDxShow::Frame() {
  if (!active()) return;
  if (m_skipRequested) return Finish("skip");  // a click ends the movie at the next frame
  if (m_paused) return;
  if (m_audio) CountPlayed();
  const uint32_t elapsed = MovieMs();
  const bool fresh = ShowDueFrames(elapsed);
  if (m_audio) FeedSound();
  // Copied when a new frame came, or when something drew over the back buffer beneath us.
  if (m_copyToScreen && (fresh || m_parts.backBuffer.HasDirty())) {
    CDirectDrawSurface& to = m_target ? *m_target : m_parts.backBuffer;
    if (m_target || (m_video.width() == kScreenWidth && m_video.height() == kScreenHeight)) {
      to.Copy(0, 0, m_video.width(), m_video.height(), m_video, 0, 0);
    } else {
      to.StretchCopy(0, 0, kScreenWidth, kScreenHeight, m_video, 0, 0, m_video.width(), m_video.height());
    }
    to.MarkDirty(0, 0, to.width(), to.height());
  }
  // The last frame stays up for its period before the movie ends.
  const bool over = m_exhausted && static_cast<double>(elapsed) >= static_cast<double>(m_lastMs) + m_decoder->frameMs();
  if (!over) return;
  if (loop && m_decoder->Rewind()) {
    m_pending = m_exhausted = false;
    m_lastMs = 0;
    m_startMs = m_parts.clock.NowMs();
    if (m_audio) {
      // The sound starts again where the ring is next safe to write, past the silence already
      // queued; the new run's clock starts there too.
      uint32_t play = 0, write = 0;
      m_audio->GetPositions(play, write);
      m_written = m_played + (write + kRingBytes - play) % kRingBytes;
      m_audioBase = m_written;
    }
    Trace("loop");
    return;
  }
  Finish("end");
}

void CMovieDxShow::Finish(const char* how) {
  m_audio.reset();
  m_decoder.reset();
  m_video.Release();
  m_scratch.reset();
  if (m_target) m_target->Release();
  m_target = nullptr;
  finished = 1;
  m_paused = m_skipRequested = false;
  End();
  // The scene and the windows draw the whole screen again.
  m_parts.backBuffer.MarkDirty(0, 0, m_parts.backBuffer.width(), m_parts.backBuffer.height());
  if (m_parts.screenReleased) m_parts.screenReleased();
  Trace(how);
}

LRESULT CMovieDxShow::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
  const bool click = message == WM_LBUTTONUP || (message == WM_KEYUP && wParam == VK_RETURN);
  if (!click || !acceptsInput || !skipAllowed || !active()) return 0;
  m_skipRequested = true;
  // While the game screen runs the click goes on to it as well.
  return m_parts.gameScreenRunning && m_parts.gameScreenRunning() ? 0 : 1;
}
