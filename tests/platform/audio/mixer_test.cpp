// The mixer's laws: volume and pan gains, mono on both sides, rate conversion, saturation,
// and the null device's WAV output and the fallback from the sound card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/audio/audio_device_factory.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/null_audio_device.h"
#include "platform/audio/volume_law.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

// A buffer of one constant sample value, played looped.
std::unique_ptr<IAudioBuffer> Constant(CAudioMixer& mixer, AudioFormat format, int16_t value, uint32_t frames = 441) {
  auto b = mixer.CreateBuffer(format, frames * format.blockAlign());
  AudioSpan first, second;
  EXPECT_TRUE(b->Lock(0, 0, first, second));
  for (uint32_t i = 0; i < first.size / 2; ++i) std::memcpy(first.data + 2 * i, &value, 2);
  EXPECT_TRUE(b->Unlock());
  b->Play(true);
  return b;
}

TEST(Mixer, VolumePanAndSaturationFollowOneLaw) {
  struct Case {
    const char* what;
    uint16_t channels;
    int16_t value;
    int count;  // buffers of the same sound
    int volume, pan;
    int16_t left, right;
  };
  const Case cases[] = {
      {"full volume passes unchanged", 2, 10000, 1, 0, 0, 10000, 10000},
      {"-20 dB is a tenth", 2, 10000, 1, -2000, 0, 1000, 1000},
      {"-6 dB is about half", 2, 10000, 1, -602, 0, 5000, 5000},
      {"-10000 is silence", 2, 10000, 1, -10000, 0, 0, 0},
      {"pan right by 20 dB cuts the left", 2, 10000, 1, 0, 2000, 1000, 10000},
      {"pan full left silences the right", 2, 10000, 1, 0, -10000, 10000, 0},
      {"mono feeds both sides", 1, 8000, 1, 0, 0, 8000, 8000},
      {"sums saturate high", 2, 30000, 2, 0, 0, 32767, 32767},
      {"sums saturate low", 2, -30000, 2, 0, 0, -32768, -32768},
  };
  for (const Case& c : cases) {
    CAudioMixer mixer(AudioFormat{44100, 2, 16}, 441);
    std::vector<std::unique_ptr<IAudioBuffer>> buffers;
    for (int i = 0; i < c.count; ++i) {
      buffers.push_back(Constant(mixer, AudioFormat{44100, c.channels, 16}, c.value));
      buffers.back()->SetVolume(c.volume);
      buffers.back()->SetPan(c.pan);
    }
    int16_t out[2 * 64];
    mixer.Mix(out, 64);
    EXPECT_NEAR(out[0], c.left, 1) << c.what;
    EXPECT_NEAR(out[1], c.right, 1) << c.what;
  }
  EXPECT_EQ(audio::GainFromVolume(0), audio::kGainOne);
  EXPECT_EQ(audio::GainFromVolume(-10000), 0);
  EXPECT_EQ(audio::GainFromVolume(500), audio::kGainOne);
}

TEST(Mixer, BuffersKeepTheirRateAndStopAtTheirEnd) {
  CAudioMixer mixer(AudioFormat{44100, 2, 16}, 441);
  // 22050 Hz mono, 100 frames: 200 frames of output, then silence and stopped.
  auto b = mixer.CreateBuffer(AudioFormat{22050, 1, 16}, 200);
  AudioSpan first, second;
  ASSERT_TRUE(b->Lock(0, 0, first, second));
  for (uint32_t i = 0; i < 100; ++i) {
    const int16_t v = 1000;
    std::memcpy(first.data + 2 * i, &v, 2);
  }
  b->Unlock();
  b->Play(false);
  std::vector<int16_t> out(2 * 300);
  mixer.Mix(out.data(), 300);
  EXPECT_EQ(out[2 * 150], 1000);
  EXPECT_EQ(out[2 * 199 + 1], 1000);
  EXPECT_EQ(out[2 * 200], 0);
  EXPECT_FALSE(b->IsPlaying());
  uint32_t play = 1, write = 1;
  b->GetPositions(play, write);
  EXPECT_EQ(play, 0u);
  EXPECT_EQ(write, 0u);
  // A lock of a wrapping region gives two parts; a second lock before Unlock is refused.
  ASSERT_TRUE(b->Lock(150, 100, first, second));
  EXPECT_EQ(first.size, 50u);
  EXPECT_EQ(second.size, 50u);
  EXPECT_FALSE(b->Lock(0, 10, first, second));
  EXPECT_TRUE(b->Unlock());
  EXPECT_FALSE(b->Lock(200, 10, first, second));
}

// The mixer's four-lane loops give the samples of the frame-by-frame formula: each output is
// the source value (or the midpoint to the next frame, at half the device's rate) times the
// side's gain, summed in float and cut towards zero. Mixed in odd periods so that the lane
// loops' tails and the half-frame restarts are crossed.
TEST(Mixer, LaneLoopsMixTheSamplesOfTheFrameByFrameFormula) {
  struct Case {
    uint32_t rate;
    uint16_t channels;
    int volume, pan;
  };
  const Case cases[] = {{44100, 2, 0, 0},       {44100, 2, -300, 2000}, {44100, 1, -1234, -2000},
                        {44100, 1, 0, 0},       {22050, 1, 0, 0},       {22050, 1, -900, 700},
                        {22050, 2, -10, -9000}, {22050, 2, 0, 0},       {11025, 1, -450, 0}};
  for (const Case& c : cases) {
    CAudioMixer mixer(AudioFormat{44100, 2, 16}, 441);
    const AudioFormat f{c.rate, c.channels, 16};
    const uint32_t frames = 301;
    auto b = mixer.CreateBuffer(f, frames * f.blockAlign());
    AudioSpan first, second;
    ASSERT_TRUE(b->Lock(0, 0, first, second));
    std::vector<int16_t> src(first.size / 2);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<int16_t>((i * 7919 + 13) % 65536 - 32768);
    std::memcpy(first.data, src.data(), first.size);
    ASSERT_TRUE(b->Unlock());
    b->SetVolume(c.volume);
    b->SetPan(c.pan);
    b->Play(true);
    const audio::StereoGain g = audio::GainFor(c.volume, c.pan);
    const float gain[2] = {float(g.left) / audio::kGainOne, float(g.right) / audio::kGainOne};
    const uint32_t per = 44100 / c.rate;  // output frames per source frame
    std::vector<int16_t> out(2 * 4000);
    for (uint32_t done = 0, step = 37; done < 4000; done += step, step = step * 5 % 211 + 3)
      mixer.Mix(out.data() + 2 * done, std::min<uint32_t>(step, 4000 - done));
    for (uint32_t k = 0; k < 4000; ++k) {
      const uint32_t frame = k / per % frames, next = (frame + 1) % frames, part = k % per;
      for (int side = 0; side < 2; ++side) {
        const int ch = c.channels == 2 ? side : 0;
        const int16_t p0 = src[frame * c.channels + ch], p1 = src[next * c.channels + ch];
        const float at = p0 + (p1 - p0) * (float(part) / float(per));
        const int16_t want = static_cast<int16_t>(std::clamp(at * gain[side], -32768.0f, 32767.0f));
        ASSERT_EQ(out[2 * k + side], want) << c.rate << " Hz " << c.channels << " ch, frame " << k << " side " << side;
      }
    }
  }
}

TEST(NullAudioDevice, WritesTheMixOfTheClockTimeToItsWav) {
  TempDir dir;
  const std::string path = (dir.path() / "mix.wav").string();
  {
    CNullAudioDevice device;
    std::string error;
    ASSERT_TRUE(device.OpenOutput(path, &error)) << error;
    auto b = device.CreateBuffer(AudioFormat{44100, 2, 16}, 4 * 441);
    AudioSpan first, second;
    ASSERT_TRUE(b->Lock(0, 0, first, second));
    std::memset(first.data, 0x11, first.size);
    b->Unlock();
    b->Play(true);
    device.MixUntil(1000);
    device.MixUntil(1250);
    device.MixUntil(1500);
    EXPECT_EQ(device.framesMixed(), 22050u);
    ASSERT_TRUE(device.Finish(&error)) << error;
  }
  const std::string bytes = ReadAll(path);
  const std::vector<int16_t> samples = WaveSamples(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_EQ(samples.size(), 2u * 22050);
  EXPECT_EQ(samples[1000], 0x1111);
  // A folder that does not exist cannot take the file.
  CNullAudioDevice other;
  std::string error;
  EXPECT_FALSE(other.OpenOutput((dir.path() / "no" / "mix.wav").string(), &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

TEST(AudioDeviceFactory, FallsBackToTheNullDeviceWhenNoCardOpens) {
  const char* saved = std::getenv("SDL_AUDIODRIVER");
  const std::string keep = saved ? saved : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioDeviceResult r = CreateAudioDevice({});
  if (saved)
    setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(r.device, nullptr);
  EXPECT_TRUE(r.device->IsNull());
  EXPECT_FALSE(r.fallbackReason.empty());
  // Headless runs take the null device without trying the card.
  AudioDeviceResult headless = CreateAudioDevice({true, ""});
  ASSERT_NE(headless.device, nullptr);
  EXPECT_TRUE(headless.device->IsNull());
  EXPECT_TRUE(headless.fallbackReason.empty());
  TempDir dir;
  AudioDeviceResult bad = CreateAudioDevice({true, (dir.path() / "no" / "x.wav").string()});
  EXPECT_EQ(bad.device, nullptr);
  EXPECT_FALSE(bad.error.empty());
}

}  // namespace
