// Static and stream buffers on the null device with refill ticks on a virtual clock: play,
// pause, seek, volumes, the end of a stream, the ticks' lifetime, and a looped stream that
// the mix plays without a gap across its refills.
#include "engine/sound/sound_buffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/sound/ogg_vorbis.h"
#include "engine/sound/refill_timer.h"
#include "engine/sound/sound_manager.h"
#include "platform/audio/null_audio_device.h"
#include "platform/clock.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

struct SoundRig {
  CVirtualClock clock{1000};
  CNullAudioDevice device;
  CSoundManager manager;
  SoundRig() { EXPECT_EQ(manager.Initialize(&device, clock), 0); }
  // Frames of ms each, as the main loop pumps the manager.
  void Run(uint32_t ms, uint32_t frame = 33) {
    for (uint32_t t = 0; t < ms; t += frame) {
      clock.Advance(std::min(frame, ms - t));
      manager.Pump();
    }
  }
};

TEST(SoundBuffer, StaticPlaysOnceSeeksByBytesAndKeepsItsVolumeRules) {
  SoundRig rig;
  std::vector<uint8_t> pcm(44100 * 4 * 2, 1);
  const std::vector<uint8_t> wav = MakeWave(1, 2, 44100, 4, 16, pcm);
  CSoundBuffer b;
  EXPECT_EQ(b.Play(0), 1);  // no buffer yet
  ASSERT_EQ(rig.manager.CreateBuffer(b, wav.data(), static_cast<uint32_t>(wav.size()), CSoundManager::kStatic), 0);
  EXPECT_EQ(b.kind(), CSoundBuffer::kStatic);
  EXPECT_EQ(rig.manager.streamCount(), 0u);
  EXPECT_EQ(b.Play(0), 0);
  EXPECT_EQ(b.Play(0), 2);  // already playing: neither restarted nor re-seeked
  rig.Run(500);
  EXPECT_EQ(b.Pause(), 0);
  uint32_t play = 0, write = 0;
  b.hardware()->GetPositions(play, write);
  const uint32_t paused = play;
  EXPECT_GT(paused, 0u);
  EXPECT_EQ(b.PlayFrom(0, 0), 0);  // paused: resumes where it was, whatever the position
  b.hardware()->GetPositions(play, write);
  EXPECT_EQ(play, paused);
  b.Stop();
  b.Seek(1500);
  b.hardware()->GetPositions(play, write);
  EXPECT_EQ(play, 176u * 1500);
  b.Seek(60000);  // clamped to the sound
  EXPECT_EQ(b.Play(0), 0);
  rig.Run(3000);
  EXPECT_EQ(b.IsPlaying(), 0);  // a static sound simply stops at its end

  EXPECT_EQ(b.SetVolume(1), 1);
  EXPECT_EQ(b.SetVolume(-10001), 1);
  EXPECT_EQ(b.volume(), 0);
  b.SetMute(1);
  EXPECT_EQ(b.SetVolume(-3000), 0);
  EXPECT_EQ(b.hardware()->volume(), -10000);
  b.SetMute(0);
  EXPECT_EQ(b.hardware()->volume(), -3000);
}

TEST(SoundBuffer, CreationFailuresGiveTheirCodesAndLeaveTheBufferEmpty) {
  SoundRig rig;
  CSoundBuffer b;
  const std::vector<uint8_t> noFmt = MakeWave(1, 1, 8000, 2, 16, {1, 2}, 12);
  const std::vector<uint8_t> zeroChannels = MakeWave(1, 0, 8000, 2, 16, {1, 2});
  const std::vector<uint8_t> junk(300, 0x42);
  struct Case {
    const char* what;
    const std::vector<uint8_t>* image;
    int flags;
    int code;
  } cases[] = {
      {"fmt too short", &noFmt, CSoundManager::kStatic, 4},
      {"zero channels", &zeroChannels, CSoundManager::kStatic, 6},
      {"neither WAV, MP3 nor Ogg", &junk, CSoundManager::kStatic, 7},  // the MP3 open's code: no sync
      {"no decoder for a stream", &junk, CSoundManager::kStream, 1},
      {"a WAV stream of zero channels", &zeroChannels, CSoundManager::kStream, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rig.manager.CreateBuffer(b, c.image->data(), static_cast<uint32_t>(c.image->size()), c.flags), c.code)
        << c.what;
    EXPECT_FALSE(b.HasBuffer()) << c.what;
  }
  CSoundManager uninitialised;
  EXPECT_EQ(uninitialised.CreateBuffer(b, junk.data(), 300, CSoundManager::kStatic), 1);
  EXPECT_EQ(rig.manager.CreateBuffer(b, junk.data(), 300, 0), 0);
}

TEST(SoundBuffer, AShortStreamPlaysOnceStopsAfterTheThirdEndAndStartsAgain) {
  SoundRig rig;
  const std::vector<uint8_t> ogg = GenerateSound("s.ogg tone rate=22050 ms=400");
  CSoundBuffer b;
  ASSERT_EQ(rig.manager.CreateBuffer(b, ogg.data(), static_cast<uint32_t>(ogg.size()), CSoundManager::kStream), 0);
  EXPECT_EQ(rig.manager.streamCount(), 1u);
  EXPECT_EQ(b.ringSize(), 44100u);
  EXPECT_EQ(b.Play(0), 0);
  EXPECT_EQ(rig.manager.timer()->pendingCount(), 1u);
  rig.Run(1000);  // two ticks, both at the end
  EXPECT_EQ(b.IsPlaying(), 1);
  EXPECT_EQ(b.silenceCount(), 2);
  rig.Run(600);  // the third stops and rewinds it
  EXPECT_EQ(b.IsPlaying(), 0);
  EXPECT_EQ(b.silenceCount(), 0);
  EXPECT_EQ(rig.manager.timer()->pendingCount(), 0u);
  EXPECT_EQ(b.Play(0), 0);
  EXPECT_EQ(b.IsPlaying(), 1);
}

TEST(SoundBuffer, TicksStayOneAndDieWithStopReleaseAndDestruction) {
  SoundRig rig;
  const std::vector<uint8_t> ogg = GenerateSound("m.ogg tone rate=22050 ms=3000");
  auto b = std::make_unique<CSoundBuffer>();
  ASSERT_EQ(rig.manager.CreateBuffer(*b, ogg.data(), static_cast<uint32_t>(ogg.size()), CSoundManager::kStream), 0);
  // A stopped buffer at its start: the refill writes nothing.
  EXPECT_EQ(b->ReadStream(), CSoundBuffer::kStoppedAtStart);
  b->Play(1);
  for (int i = 0; i < 5; ++i) {
    rig.Run(100);
    EXPECT_EQ(b->Pause(), 0);
    EXPECT_EQ(b->ReadStream(), CSoundBuffer::kPaused);
    EXPECT_EQ(b->Play(1), 0);
    EXPECT_EQ(rig.manager.timer()->pendingCount(), 1u);
  }
  b->Stop();
  EXPECT_EQ(rig.manager.timer()->pendingCount(), 0u);  // a stopped stream keeps no idle tick
  b->Play(1);
  b->Release();
  EXPECT_EQ(rig.manager.timer()->pendingCount(), 0u);
  EXPECT_EQ(rig.manager.streamCount(), 0u);
  EXPECT_EQ(b->ReadStream(), CSoundBuffer::kNoBuffer);
  ASSERT_EQ(rig.manager.CreateBuffer(*b, ogg.data(), static_cast<uint32_t>(ogg.size()), CSoundManager::kStream), 0);
  b->Play(1);
  b.reset();
  EXPECT_EQ(rig.manager.timer()->pendingCount(), 0u);
  EXPECT_EQ(rig.manager.streamCount(), 0u);
  rig.Run(2000);  // no tick reaches the destroyed buffer
}

TEST(SoundBuffer, ThreadedTicksEndBeforeTheBufferIsDestroyed) {
  // A sound card's manager refills on its own thread; destroying a playing stream waits for a
  // running tick. Many short lives catch a tick that outlives its buffer.
  struct QuietCard : IAudioDevice {
    CNullAudioDevice inner;
    const char* name() const override { return "test"; }
    bool IsNull() const override { return false; }
    const AudioFormat& format() const override { return inner.format(); }
    uint32_t periodFrames() const override { return inner.periodFrames(); }
    std::unique_ptr<IAudioBuffer> CreateBuffer(const AudioFormat& f, uint32_t size) override {
      return inner.CreateBuffer(f, size);
    }
  } card;
  CSteadyClock clock;
  CSoundManager manager;
  ASSERT_EQ(manager.Initialize(&card, clock), 0);
  const std::vector<uint8_t> ogg = GenerateSound("m.ogg tone rate=22050 ms=2000");
  uint32_t mixed = 0;
  card.inner.MixUntil(mixed);
  for (int i = 0; i < 6; ++i) {
    CSoundBuffer b;
    ASSERT_EQ(manager.CreateBuffer(b, ogg.data(), static_cast<uint32_t>(ogg.size()), CSoundManager::kStream), 0);
    b.Play(1);
    card.inner.MixUntil(mixed += 300);
    // Lives that end around the first tick's time (500 ms), some while it runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(490 + 5 * i));
    card.inner.MixUntil(mixed += 300);
  }
  EXPECT_EQ(manager.timer()->pendingCount(), 0u);
}

TEST(SoundBuffer, AnEndMetInTheWrappedPartOfARefillCounts) {
  SoundRig rig;
  // A streamed WAV (8000 Hz mono: a ring of 16000 bytes) of two and an eighth rings.
  std::vector<uint8_t> pcm(34000, 0x10);
  const std::vector<uint8_t> wav = MakeWave(1, 1, 8000, 2, 16, pcm);
  CSoundBuffer b;
  ASSERT_EQ(rig.manager.CreateBuffer(b, wav.data(), static_cast<uint32_t>(wav.size()), CSoundManager::kStream), 0);
  ASSERT_EQ(b.ringSize(), 16000u);
  b.Play(0);
  auto& hw = const_cast<IAudioBuffer&>(*b.hardware());
  hw.SetPosition(8000);
  EXPECT_NE(b.ReadStream(), CSoundBuffer::kEnd);  // [0, 8000) takes bytes 16000 to 24000
  hw.SetPosition(4000);
  // [8000, 16000) takes bytes 24000 to 32000, then the wrapped [0, 4000) meets the end at 34000.
  EXPECT_EQ(b.ReadStream(), CSoundBuffer::kEnd);
}

// Plays a looped stream through the null device for `ms` and returns the mixed samples.
std::vector<int16_t> MixLoopedStream(const std::vector<uint8_t>& sound, uint32_t ms, const std::string& path) {
  SoundRig rig;
  std::string error;
  EXPECT_TRUE(rig.device.OpenOutput(path, &error)) << error;
  CSoundBuffer b;
  EXPECT_EQ(rig.manager.CreateBuffer(b, sound.data(), static_cast<uint32_t>(sound.size()), CSoundManager::kStream), 0);
  rig.manager.Pump();
  b.Play(1);
  rig.Run(ms);
  EXPECT_TRUE(rig.device.Finish(&error)) << error;
  const std::string bytes = ReadAll(path);
  return WaveSamples(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST(SoundBuffer, ALoopedStreamMixesWithoutGapsAndTwoRunsGiveTheSameBytes) {
  TempDir dir;
  // 0.65 s of stereo music at the device's rate (shorter than the ring), looped for 5 s: the
  // mix is the decoded sound over and over, sample for sample, across every refill and wrap.
  const std::vector<uint8_t> ogg = GenerateSound("m.ogg music rate=44100 channels=2 notes=E5,G5,A5,B5,- tempo=230");
  COggVorbis d;
  ASSERT_EQ(d.OpenMemory(ogg.data(), ogg.size()), 0);
  const uint32_t total = static_cast<uint32_t>(d.GetTotalBytes());
  std::vector<uint8_t> once(total);
  d.Decode(once.data(), total, 0);
  const std::vector<int16_t> mix = MixLoopedStream(ogg, 5000, (dir.path() / "a.wav").string());
  ASSERT_EQ(mix.size(), 2u * 44100 * 5);
  const size_t loopSamples = total / 2;
  for (size_t i = 0; i < mix.size(); ++i) {
    int16_t expected;
    std::memcpy(&expected, once.data() + 2 * (i % loopSamples), 2);
    ASSERT_EQ(mix[i], expected) << "sample " << i << " (" << i / 2 * 1000 / 44100 << " ms)";
  }
  EXPECT_GT(5000u, total / 176);  // the sound is shorter than the run: it looped
  EXPECT_EQ(ReadAll(dir.path() / "a.wav"),
            (MixLoopedStream(ogg, 5000, (dir.path() / "b.wav").string()), ReadAll(dir.path() / "b.wav")));
}

TEST(SoundBuffer, ALoopedMp3StreamOutlastsTheRing) {
  TempDir dir;
  const std::vector<uint8_t> mp3 = GenerateSound("m.mp3 tone rate=44100 channels=2 ms=1500 freq=300");
  const std::vector<int16_t> mix = MixLoopedStream(mp3, 4000, (dir.path() / "a.wav").string());
  ASSERT_EQ(mix.size(), 2u * 44100 * 4);
  // Every 100 ms of the four seconds holds sound (the tone's envelope is never silent that long).
  for (size_t block = 0; block < 40; ++block) {
    int64_t energy = 0;
    for (size_t i = block * 8820; i < (block + 1) * 8820; ++i) energy += std::abs(mix[i]);
    EXPECT_GT(energy, 0) << "silent at " << block * 100 << " ms";
  }
}

}  // namespace
