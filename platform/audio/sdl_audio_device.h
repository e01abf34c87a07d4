#pragma once
// The sound card through SDL: one output device, 44100 Hz stereo 16-bit (SDL converts when the
// card insists on another rate), whose callback thread pulls the mix. The mixer stands before
// the card is open, so the card can be opened on a thread of its own while the game starts.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"

class CSdlAudioDevice final : public IAudioDevice {
 public:
  static constexpr uint32_t kRate = 44100;
  static constexpr uint32_t kPeriodFrames = 1024;

  // Opens the default output and returns once it is open; null with the reason when SDL has
  // none (no sound server, CI).
  static std::unique_ptr<CSdlAudioDevice> Open(std::string* error);
  // Returns at once and opens the default output on a thread of its own. Sounds played before
  // it is open wait, and start from where they are when it opens. When it cannot be opened the
  // device plays on as a card with no output (the mix pulled at its rate on the steady clock,
  // so sounds still end), and TakeFallback tells why, once.
  static std::unique_ptr<CSdlAudioDevice> OpenInBackground();
  ~CSdlAudioDevice() override;

  const char* name() const override { return "sdl"; }
  bool IsNull() const override { return false; }
  const AudioFormat& format() const override { return m_mixer.format(); }
  uint32_t periodFrames() const override { return m_mixer.periodFrames(); }
  std::unique_ptr<IAudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t size) override;
  bool TakeFallback(std::string& reason) override;
  // Waits until the opening has come to an end (SDL is left alone from then on).
  bool Finish(std::string* error) override;

  // Number of callbacks so far (benchmarks measure latency with it).
  uint64_t callbacks() const { return m_callbacks.load(); }

 private:
  enum class State { kOpening, kOpen, kFailed };
  CSdlAudioDevice();
  // Opens SDL's output; its id, or 0 with the reason (the audio subsystem then quit again).
  uint32_t OpenOutput(std::string& why);
  // The opening thread: the card, or the silent pull when there is none.
  void OpenAndPlay();
  void PullWithoutCard();
  void WaitUntilOpened();
  static void Callback(void* self, uint8_t* stream, int length);

  CAudioMixer m_mixer;
  std::atomic<uint64_t> m_callbacks{0};
  std::atomic<bool> m_fallbackWaiting{false};
  std::mutex m_mutex;
  std::condition_variable m_changed;
  State m_state = State::kOpening;
  bool m_stopping = false;
  std::string m_reason;
  uint32_t m_device = 0;
  std::thread m_opener;
};
