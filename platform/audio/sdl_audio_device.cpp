#include "platform/audio/sdl_audio_device.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

struct CSdlAudioDevice::Counter {
  std::atomic<uint64_t> value{0};
};

std::unique_ptr<CSdlAudioDevice> CSdlAudioDevice::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<CSdlAudioDevice> device(new CSdlAudioDevice);
  device->m_counter = std::make_unique<Counter>();
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &CSdlAudioDevice::Callback;
  want.userdata = device.get();
  // Only the rate may differ; channels and sample format stay what the mixer writes.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  device->m_mixer = std::make_unique<CAudioMixer>(AudioFormat{static_cast<uint32_t>(have.freq), 2, 16}, have.samples);
  device->m_device = id;
  SDL_PauseAudioDevice(id, 0);
  return device;
}

CSdlAudioDevice::~CSdlAudioDevice() {
  if (m_device != 0) {
    SDL_CloseAudioDevice(m_device);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

std::unique_ptr<IAudioBuffer> CSdlAudioDevice::CreateBuffer(const AudioFormat& format, uint32_t size) {
  return m_mixer->CreateBuffer(format, size);
}

uint64_t CSdlAudioDevice::callbacks() const { return m_counter->value.load(); }

void CSdlAudioDevice::Callback(void* self, uint8_t* stream, int length) {
  auto* device = static_cast<CSdlAudioDevice*>(self);
  device->m_mixer->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
  device->m_counter->value.fetch_add(1);
}
