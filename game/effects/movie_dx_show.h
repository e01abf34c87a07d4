#pragma once
// CMovieDxShow: the movie player. A game task at 0xA0000000 while a movie plays: each frame it
// decodes the frames that are due on the engine clock (late frames are dropped, never slowed
// down for), converts the last of them into its video surface and copies that over the back
// buffer (or a target surface). Its listener half skips the movie on a click or Enter.
// Movies are the files "movie\NAME" of the install folder; "NAME.bmp" is a disguised movie,
// read in place without ever being written (see platform/video/movie_decoder.h). The frames go
// through the back buffer and the presenter like any screen's, so presentation is not held.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/game_task.h"

class CMovieDecoder;
class CSoundManager;
class IAudioBuffer;
class CResourceManager;
class IClock;

struct CMovieParts {
  ITaskHost& host;
  IClock& clock;
  CResourceManager& resources;     // movie.ini, the install folder, the key picture's size
  CDirectDrawSurface& backBuffer;  // what the movie covers (800 × 600)
  // "caption", "text" of a failure the player is shown (Shift-JIS); the game goes on.
  std::function<void(std::string_view caption, std::string_view text)> messageBox = {};
  std::function<void(std::string_view line)> trace = {};  // "start NAME", "end", "skip", "loop", "fail NAME"
  // The movie gave the screen back: whatever the back buffer showed must be drawn whole again.
  std::function<void()> screenReleased = {};
  // Whether the game screen runs (a click then also goes on to the game).
  std::function<bool()> gameScreenRunning = {};
  // The device the movie's sound plays on (a ring of PCM the player keeps filled); null: silent.
  CSoundManager* sound = nullptr;
};

class CMovieDxShow final : public CGameTask {
 public:
  static constexpr uint32_t kPriority = 0xA0000000;
  static constexpr const char* kKeyPicture = "\x8c\xae.bmp";  // "鍵.bmp": the disguise's key

  explicit CMovieDxShow(CMovieParts parts);
  ~CMovieDxShow() override;

  // Plays "movie\NAME". copyToScreen: the frames go to the target, or the back buffer without
  // one. 1 playing; 0 when movies are off (the movie then counts as finished), the file is
  // missing or it cannot be read as a movie (a message box says which).
  int Play(std::string_view name, int copyToScreen = 1, CDirectDrawSurface* target = nullptr);
  // Ends playback as at the movie's end.
  void Stop();
  void Pause();
  void Resume();
  // -10000..0 (clamped); muted plays at -10000.
  void SetVolume(int volume);
  void SetMute(int on) {
    mute = on;
    SetVolume(m_volume);
  }

  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  bool active() const { return m_decoder != nullptr; }
  bool paused() const { return m_paused; }
  bool hasSound() const { return m_audio != nullptr; }
  int volume() const { return m_volume; }
  const CDirectDrawSurface& videoSurface() const { return m_video; }

  int loop = 0;         // at the end, start again
  int finished = 1;     // the last movie has ended (or never started)
  int skipAllowed = 1;  // a click or Enter may end the movie
  int mute = 0;

 private:
  void Frame();
  bool ShowDueFrames(uint32_t elapsed);
  void Finish(const char* how);
  void FeedSound();
  void CountPlayed();
  // The movie's time: the sound actually played when it has sound, else the engine clock.
  uint32_t MovieMs() const;
  void Trace(const std::string& line) const;

  CMovieParts m_parts;
  std::unique_ptr<CMovieDecoder> m_decoder;
  CDirectDrawSurface m_video;
  std::unique_ptr<uint8_t[]> m_scratch;  // 32-bit frame when the surface has another format
  CDirectDrawSurface* m_target = nullptr;
  std::string m_name;
  int m_copyToScreen = 1;
  bool m_disguised = false;
  bool m_paused = false;
  bool m_skipRequested = false;
  bool m_pending = false;    // a decoded frame waits for its time
  bool m_exhausted = false;  // the decoder has no more frames
  int64_t m_pendingMs = 0, m_lastMs = 0;
  uint32_t m_startMs = 0, m_pausedAt = 0;
  int m_volume = 0;
  std::unique_ptr<IAudioBuffer> m_audio;  // a looping ring of one second
  uint64_t m_written = 0, m_played = 0;   // bytes written into the ring and played from it
  uint64_t m_audioBase = 0;               // m_played where this run of the movie's sound begins
  uint32_t m_lastPlay = 0;
};
