/*
 * Feeds one mixer to an SDL output, opened either on the calling thread or on m_opener. From then
 * on SDL's callback pulls the mix, or, when a background opening fails, the opener thread does so
 * itself at the pace of the steady clock. During a background opening m_mutex guards the state,
 * the reason and the stop flag, and m_changed wakes whoever waits for the opening or for the stop.
 */
#include "platform/audio/sdl_audio_device.h"

#include <SDL.h>

#include <chrono>
#include <vector>

CSdlAudioDevice::CSdlAudioDevice() : m_mixer(AudioFormat{kRate, 2, 16}, kPeriodFrames) {}

std::unique_ptr<CSdlAudioDevice> CSdlAudioDevice::Open(std::string* error) {
  std::unique_ptr<CSdlAudioDevice> device(new CSdlAudioDevice);
  std::string why;
  device->m_device = device->OpenOutput(why);
  if (device->m_device == 0) {
    if (error) *error = why;
    return nullptr;
  }
  // No opener thread exists on this path, so the state is set without the lock. Left at kOpening
  // it would make Finish wait for ever.
  device->m_state = State::kOpen;
  // SDL opens a device paused; the 0 starts its callbacks.
  SDL_PauseAudioDevice(device->m_device, 0);
  return device;
}

std::unique_ptr<CSdlAudioDevice> CSdlAudioDevice::OpenInBackground() {
  std::unique_ptr<CSdlAudioDevice> device(new CSdlAudioDevice);
  // The thread keeps a plain pointer, which stays good when the unique_ptr moves to the caller;
  // the destructor joins the thread before the members go.
  device->m_opener = std::thread([d = device.get()] { d->OpenAndPlay(); });
  return device;
}

CSdlAudioDevice::~CSdlAudioDevice() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_changed.notify_all();
  // An opening still in progress is waited for here. After the join no other thread writes
  // m_device, so it is read without the lock.
  if (m_opener.joinable()) m_opener.join();
  if (m_device != 0) {
    SDL_CloseAudioDevice(m_device);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

uint32_t CSdlAudioDevice::OpenOutput(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("SDL audio: ") + SDL_GetError();
    return 0;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = static_cast<int>(kRate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kPeriodFrames;
  want.callback = &CSdlAudioDevice::Callback;
  want.userdata = this;
  // The mix keeps its format whatever the card wants: buffers may be made before it is open.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    why = std::string("SDL audio: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return id;
}

void CSdlAudioDevice::OpenAndPlay() {
  std::string why;
  const uint32_t id = OpenOutput(why);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_device = id;
    m_state = id != 0 ? State::kOpen : State::kFailed;
    m_reason = why;
  }
  m_changed.notify_all();
  if (id != 0) {
    SDL_PauseAudioDevice(id, 0);
  } else {
    // Set after m_reason is stored, so a TakeFallback that sees the flag also finds the reason.
    m_fallbackWaiting = true;
    PullWithoutCard();
  }
  SDL_TLSCleanup();  // SDL's per-thread state (its error text) of a thread it did not make
}

void CSdlAudioDevice::PullWithoutCard() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::vector<int16_t> block(size_t(kPeriodFrames) * 2);
  uint64_t pulled = 0;
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stopping) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    // After 100000 microseconds 4410 frames are due: four whole periods (4096) are pulled and the
    // other 314 wait for a later turn.
    const uint64_t due = uint64_t(elapsed) * kRate / 1000000;
    // Mixing runs without the mutex, so the destructor can set m_stopping meanwhile; the wait
    // below then sees it at once.
    lock.unlock();
    for (; pulled + kPeriodFrames <= due; pulled += kPeriodFrames) m_mixer.Mix(block.data(), kPeriodFrames);
    lock.lock();
    m_changed.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stopping; });
  }
}

void CSdlAudioDevice::WaitUntilOpened() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_state != State::kOpening; });
}

std::unique_ptr<IAudioBuffer> CSdlAudioDevice::CreateBuffer(const AudioFormat& format, uint32_t size) {
  return m_mixer.CreateBuffer(format, size);
}

bool CSdlAudioDevice::TakeFallback(std::string& reason) {
  // The exchange clears the flag as it reads it, so two callers at once cannot both get the
  // reason.
  if (!m_fallbackWaiting.exchange(false)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  reason = m_reason;
  return true;
}

bool CSdlAudioDevice::Finish(std::string* error) {
  (void)error;
  WaitUntilOpened();
  return true;
}

void CSdlAudioDevice::Callback(void* self, uint8_t* stream, int length) {
  auto* device = static_cast<CSdlAudioDevice*>(self);
  // The length is in bytes and a 16-bit stereo frame takes 4, so 4096 bytes ask for 1024 frames.
  device->m_mixer.Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
  device->m_callbacks.fetch_add(1);
}
