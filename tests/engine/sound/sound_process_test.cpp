// Sound channels: the volume of four components, fades and slides on the virtual clock, the
// task they run in, pause and resume after a fade, and loading what cannot be read.
#include "engine/sound/sound_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine/sound/sound_manager.h"
#include "engine/task/listener_list.h"
#include "engine/task/task_list.h"
#include "platform/audio/null_audio_device.h"
#include "platform/clock.h"
#include "platform/sjis.h"
#include "support/sound_fixtures.h"

namespace {

// Shared rig for the channel tests. The members are destroyed in reverse order, so channel,
// declared last, goes first, while the manager, clock and task list it was built on still exist.
// Keep it below them.
class SoundProcessTest : public ::testing::Test {
 protected:
  SoundProcessTest() {
    manager.Initialize(&device, clock);
    sounds["tone.wav"] = GenerateSound("tone.wav tone ms=3000");
    // The reader answers from the sounds map: 0 for an unknown name, 1 once the bytes are copied
    // and the size is set. It looks the name up at load time, so a test can add a sound after
    // construction.
    channel.SetReader([this](std::string_view name, CResourceBuffer& data, uint32_t& size) {
      auto it = sounds.find(std::string(name));
      if (it == sounds.end()) return 0;
      std::memcpy(data.Allocate(it->second.size()), it->second.data(), it->second.size());
      size = static_cast<uint32_t>(it->second.size());
      return 1;
    });
  }
  // The clock moves before the task phases run, so a fade is computed for the new time within the
  // same frame. The manager is pumped last, after the channel has set its volumes.
  void Frame(uint32_t ms) {
    clock.Advance(ms);
    tasks.BeginFrame();
    tasks.RunPhase(0);
    tasks.RunPhase(1);
    tasks.EndFrame();
    manager.Pump();
  }
  bool Running() const { return tasks.Contains(&channel) != 0; }

  CVirtualClock clock{5000};
  CNullAudioDevice device;
  CSoundManager manager;
  CTaskList tasks;
  CListenerList listeners;
  CTaskHost host{&tasks, &listeners};
  std::map<std::string, std::vector<uint8_t>> sounds;
  CSoundProcess channel{host, manager, clock};
};

// Volumes run from -10000 (silent) to 0 (full), and each stands for a share of 10000. The shares
// multiply: -2000 and -5000 are 0.8 and 0.5, which give 0.4, or -6000. One component at -10000
// therefore silences the whole.
TEST_F(SoundProcessTest, VolumeComponentsCombineOnTheLinearScale) {
  struct Case {
    int master, category, fade, channelVolume, effective;
  } cases[] = {
      {-2000, -5000, 0, 0, -6000},
      {CSoundProcess::MasterLevelVolume(5), CSoundProcess::CategoryLevelVolume(5), 0, 0, -5100},
      {0, 0, 0, 0, 0},
      {-10000, 0, 0, 0, -10000},
      {0, 0, -5000, -5000, -7500},
  };
  for (const Case& c : cases) {
    channel.SetMasterVolume(c.master);
    channel.SetCategoryVolume(c.category);
    channel.SetVolume(c.channelVolume);
    ASSERT_EQ(channel.Load("tone.wav", 1), 1);
    channel.SetFadeVolume(c.fade);
    EXPECT_EQ(channel.ComputeVolume(), c.effective);
  }
  EXPECT_EQ(CSoundProcess::MasterLevelVolume(0), -10000);
  EXPECT_EQ(CSoundProcess::MasterLevelVolume(9), 0);
  EXPECT_EQ(CSoundProcess::CategoryLevelVolume(1), -5000);
  EXPECT_EQ(CSoundProcess::CategoryLevelVolume(12), 0);
  // Values outside the range are clamped, not refused: a volume of 500 becomes 0 and a pan of
  // 20000 becomes 10000.
  channel.SetVolume(500);
  EXPECT_EQ(channel.channelVolume(), 0);
  channel.SetPan(20000);
  EXPECT_EQ(channel.pan(), 10000);
  EXPECT_EQ(channel.buffer().hardware()->pan(), 10000);
}

TEST_F(SoundProcessTest, FadesFollowTheClockAndEndTheirTask) {
  ASSERT_EQ(channel.Load("tone.wav", 1), 1);
  channel.Play(0);
  channel.FadeIn(1000, 1);
  EXPECT_TRUE(Running());
  EXPECT_EQ(channel.CTask::name, SJ("CSoundProcess::【♪】tone.wav"));
  Frame(250);
  // A quarter of the way from -10000 to 0.
  EXPECT_EQ(channel.fadeVolume(), -7500);
  EXPECT_EQ(channel.buffer().volume(), channel.ComputeVolume());
  Frame(750);
  EXPECT_EQ(channel.fadeVolume(), 0);
  // The fade has reached its end value; one more frame passes before the task is expected to be
  // gone.
  Frame(1);
  EXPECT_FALSE(Running());

  // A fade-out from where a fade-in stands.
  channel.FadeIn(1000, 1);
  Frame(700);
  EXPECT_EQ(channel.fadeVolume(), -3000);
  // The fade-out takes its full second from the current -3000, not from 0: halfway it has covered
  // 3500 of the remaining 7000, hence -6500.
  channel.FadeOut(1000, 0);
  Frame(500);
  EXPECT_EQ(channel.fadeVolume(), -6500);
  Frame(500);
  EXPECT_EQ(channel.fadeVolume(), -10000);

  // A slide from -2000 to -5000 over two seconds.
  channel.SetVolume(-2000);
  // The slide moves the channel's own volume and leaves the fade component alone. Half of the 3000
  // step gives -3500.
  channel.VolumeSlide(2000, -5000);
  Frame(1000);
  EXPECT_EQ(channel.channelVolume(), -3500);
  Frame(1000);
  EXPECT_EQ(channel.channelVolume(), -5000);
  Frame(1);
  EXPECT_FALSE(Running());
}

TEST_F(SoundProcessTest, AFadeEndingFirstLeavesASlideRunningToItsEnd) {
  ASSERT_EQ(channel.Load("tone.wav", 1), 1);
  channel.Play(0);
  channel.FadeIn(500, 1);
  channel.VolumeSlide(2000, -4000);
  // 600 ms overshoots the 500 ms fade but is under a third of the slide, so the shared task must
  // outlive the fade.
  Frame(600);
  Frame(1);
  EXPECT_FALSE(channel.fadeInRunning());
  EXPECT_TRUE(Running());  // the slide still runs
  // This makes 2101 ms in all, past the slide's 2000, and the volume stops exactly at its target.
  Frame(1500);
  EXPECT_EQ(channel.channelVolume(), -4000);
  Frame(1);
  EXPECT_FALSE(Running());
}

TEST_F(SoundProcessTest, FadeOutAndPauseResumesAtFullVolume) {
  ASSERT_EQ(channel.Load("tone.wav", 1), 1);
  channel.Play(0);
  Frame(100);
  channel.FadeOutAndPause(500, 1);
  Frame(250);
  EXPECT_EQ(channel.fadeVolume(), -5000);
  Frame(250);
  // The frame that completes the fade also pauses the sound and puts the fade back to 0.
  EXPECT_EQ(channel.IsPaused(), 1);
  EXPECT_EQ(channel.fadeVolume(), 0);
  // The buffer was given the reset fade, so the resumed sound is not nearly silent.
  EXPECT_EQ(channel.buffer().volume(), 0);
  channel.TogglePause();
  EXPECT_EQ(channel.IsPlaying(), 1);
  EXPECT_EQ(channel.buffer().hardware()->volume(), 0);
}

TEST_F(SoundProcessTest, ASoundThatCannotBeReadKeepsThePreviousOne) {
  ASSERT_EQ(channel.Load("tone.wav", 1), 1);
  // The reader fails here, before the old sound is given up.
  EXPECT_EQ(channel.Load("missing.wav", 1), 0);
  EXPECT_EQ(channel.soundName(), "tone.wav");
  EXPECT_TRUE(channel.buffer().HasBuffer());
  sounds["bad.wav"] = MakeWave(1, 0, 8000, 2, 16, {0, 0});
  EXPECT_EQ(channel.Load("bad.wav", 1), 0);  // read but not decodable: the channel is empty
  EXPECT_FALSE(channel.buffer().HasBuffer());
  EXPECT_EQ(channel.Play(0), 0);
  channel.ResetAndRelease();
  EXPECT_EQ(channel.soundName(), "");
}

}  // namespace
