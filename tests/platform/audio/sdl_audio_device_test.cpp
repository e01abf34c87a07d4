// The sound card opened in the background: the device is there at once, sounds played before
// the card is open are played once it is, and a card that cannot be opened is told once while
// the sounds still play to their end (a script waiting for one would otherwise wait forever).
#include "platform/audio/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/audio/audio_device_factory.h"
#include "support/temp_dir.h"

namespace {

// SDL_AUDIODRIVER for one test, put back after it.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* saved = std::getenv("SDL_AUDIODRIVER")) m_saved = saved, m_had = true;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (m_had)
      setenv("SDL_AUDIODRIVER", m_saved.c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::string m_saved;
  bool m_had = false;
};

// Waits for a condition a background thread brings about; false if it never comes.
bool Eventually(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A tenth of a second of a quiet tone, played once.
std::unique_ptr<IAudioBuffer> PlayShortSound(IAudioDevice& device) {
  auto b = device.CreateBuffer(AudioFormat{22050, 1, 16}, 2205 * 2);
  AudioSpan first, second;
  EXPECT_TRUE(b->Lock(0, 0, first, second));
  std::memset(first.data, 0x10, first.size);
  EXPECT_TRUE(b->Unlock());
  b->Play(false);
  return b;
}

TEST(SdlAudioDevice, ACardThatCannotOpenIsToldOnceAndSoundsStillEnd) {
  AudioDriver driver("no-such-driver");
  AudioDeviceResult made = CreateAudioDevice({false, "", true});
  ASSERT_NE(made.device, nullptr);
  IAudioDevice& device = *made.device;
  EXPECT_FALSE(device.IsNull());             // the sound manager refills its streams on its own thread
  EXPECT_TRUE(made.fallbackReason.empty());  // not known yet: the card is tried in the background
  EXPECT_EQ(device.format().rate, CSdlAudioDevice::kRate);
  auto sound = PlayShortSound(device);  // before the outcome is known

  std::string reason;
  ASSERT_TRUE(Eventually([&] { return device.TakeFallback(reason); }));
  EXPECT_NE(reason.find("SDL audio"), std::string::npos) << reason;
  std::string again;
  EXPECT_FALSE(device.TakeFallback(again));
  EXPECT_TRUE(Eventually([&] { return !sound->IsPlaying(); })) << "the sound never ended";
  std::string error;
  EXPECT_TRUE(device.Finish(&error));
}

TEST(SdlAudioDevice, ASoundPlayedWhileTheCardOpensIsPlayedToItsEnd) {
  AudioDriver driver("dummy");  // SDL's driver that takes the output at the card's pace
  auto device = CSdlAudioDevice::OpenInBackground();
  auto sound = PlayShortSound(*device);
  EXPECT_TRUE(Eventually([&] { return !sound->IsPlaying(); })) << "the sound never ended";
  EXPECT_GT(device->callbacks(), 0u);
  std::string reason;
  EXPECT_FALSE(device->TakeFallback(reason)) << reason;
  // Opened at once, as before, when asked to wait.
  sound.reset();
  device.reset();  // the dummy driver has one output
  std::string why;
  auto waited = CSdlAudioDevice::Open(&why);
  ASSERT_NE(waited, nullptr) << why;
  auto other = PlayShortSound(*waited);
  EXPECT_TRUE(Eventually([&] { return !other->IsPlaying(); }));
}

TEST(SdlAudioDevice, AnOutputFileKeepsTheCardOpenedAtOnce) {
  // Only the null device writes the mix: with an output file the card is tried at once, so a
  // missing card still falls back to the file at the start.
  AudioDriver driver("no-such-driver");
  TempDir dir;
  AudioDeviceResult made = CreateAudioDevice({false, (dir.path() / "mix.wav").string(), true});
  ASSERT_NE(made.device, nullptr);
  EXPECT_TRUE(made.device->IsNull());
  EXPECT_FALSE(made.fallbackReason.empty());
}

}  // namespace
