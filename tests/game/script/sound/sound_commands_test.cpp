// The script's sound commands run by the interpreter on the null device: channels, records,
// fades, pause, loop, pan, volume slides, the option volumes and the voices at a click wait.
#include "game/script/sound/sound_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine/sound/sound_manager.h"
#include "engine/task/listener_list.h"
#include "engine/task/task_list.h"
#include "game/script/script_interpreter.h"
#include "game/script/state/game_options.h"
#include "game/script/state/variable_table.h"
#include "platform/audio/null_audio_device.h"
#include "platform/clock.h"
#include "support/sound_fixtures.h"

namespace {

// Reports no characters and a finished display at all times, so a <KW> has no text to wait for and
// the tests can steer it by input alone.
class CWindow final : public IMessageWindow {
 public:
  bool HasCharacters() override { return false; }
  void AppendText(std::string_view) override {}
  void SetSpeaker(std::string_view) override {}
  void ApplyFontSettings() override {}
  void StartDisplay(int) override {}
  void ShowAll() override {}
  bool DisplayComplete() override { return true; }
};

// Members are destroyed in reverse order, so the interpreter and the sound commands go before the
// manager, device and clock they were built on. Keep those two last. The callbacks set up in the
// constructor capture this, so a Game has to stay where it was built.
struct Game {
  CVirtualClock clock{1000};
  CNullAudioDevice device;
  CSoundManager manager;
  CTaskList tasks;
  CListenerList listeners;
  CTaskHost host{&tasks, &listeners};
  std::map<std::string, std::vector<uint8_t>> files;
  CScriptParser parser;
  CVariableTable variables;
  COptionBlock options;
  CWindow window;
  std::string script;
  std::unique_ptr<CSoundCommands> sound;
  std::unique_ptr<CScriptInterpreter> interpreter;

  explicit Game(std::string text) : script(std::move(text)) {
    manager.Initialize(&device, clock);
    files["m.ogg"] = GenerateSound("m.ogg music rate=22050 notes=E5,G5,A5,- tempo=120");
    files["se.wav"] = GenerateSound("se.wav tone ms=2000");
    files["v.wav"] = GenerateSound("v.wav voice ms=3000");
    // ch is 3, so a script line that names ch acts on channel 3, which is where the test looks for
    // the effect.
    variables.LoadFromText("type,name,value,min,max\r\nINT,ch,3,0,14\r\n");
    sound = std::make_unique<CSoundCommands>(
        host, manager, clock,
        [this](std::string_view name, CResourceBuffer& data, uint32_t& size) {
          // The map compares names exactly, case included. An unknown name returns 0 and leaves
          // the buffer and size untouched.
          auto it = files.find(std::string(name));
          if (it == files.end()) return 0;
          std::memcpy(data.Allocate(it->second.size()), it->second.data(), it->second.size());
          size = static_cast<uint32_t>(it->second.size());
          return 1;
        },
        options);
    CScriptServices s;
    s.parser = &parser;
    s.variables = &variables;
    s.options = &options;
    s.clock = &clock;
    s.readScript = [this](std::string_view name, std::string& out) {
      if (name != "main.txt") return false;
      out = script;
      return true;
    };
    CCommandFamilies families;
    families.sound = sound.get();
    families.message = &window;
    interpreter = std::make_unique<CScriptInterpreter>(s, families);
  }
  // One frame: the interpreter issues its commands first, then the tasks run, and only then does
  // the clock move. A fade started in a frame therefore sees no time pass until the next one.
  void Frame(uint32_t ms = 33) {
    interpreter->Update();
    tasks.BeginFrame();
    tasks.RunPhase(0);
    tasks.EndFrame();
    clock.Advance(ms);
    manager.Pump();
  }
};

// The checks after the first Frame rely on the commands before <KW> running in that one frame,
// with the clock still at 1000.
TEST(SoundCommands, PlayFadePauseLoopPanAndVolumeFollowTheScript) {
  Game g(
      "<SoundPlay 0,m.ogg,ON,1000>\r\n<SoundPlay ch,se.wav>\r\n<SoundDir ch,Left>\r\n<SoundVolume ch,-4000,1000>\r\n"
      "<SoundRun 3,Pause>\r\n<SoundRun 3,Pause>\r\n<SoundLoop 0,OFF>\r\n<SoundDir 2,Middle>\r\n<SoundPlay "
      "99,se.wav>\r\n"
      "<SoundInit 1>\r\n<KW>\r\n");
  g.interpreter->Start("main.txt");
  g.Frame();
  CSoundProcess& music = g.sound->channel(0);
  CSoundProcess& effect = g.sound->channel(3);
  EXPECT_EQ(music.buffer().kind(), CSoundBuffer::kStream);  // music channels stream
  EXPECT_EQ(effect.buffer().kind(), CSoundBuffer::kStatic);
  EXPECT_EQ(music.IsPlaying(), 1);
  EXPECT_EQ(music.buffer().IsLooping(), 1);  // music loops by default; SoundLoop OFF counts from the next play
  EXPECT_EQ(g.sound->record(0).loop, 0);
  EXPECT_TRUE(music.fadeInRunning());
  EXPECT_EQ(effect.IsPlaying(), 1);  // paused twice: playing again where it stopped
  EXPECT_EQ(g.sound->record(3).playing, 1);
  EXPECT_EQ(g.sound->record(3).paused, 0);
  EXPECT_EQ(effect.pan(), -10000);
  EXPECT_EQ(g.sound->record(3).file, "se.wav");
  // The record takes the target of the slide at once, while the channel volume is still on its way
  // there, as the -2000 further down shows.
  EXPECT_EQ(g.sound->record(3).volume, -4000);
  // The tasks of the last of these frames run at 1528 on the clock, 528 ms after the commands. A
  // linear fade from -10000 to 0 over 1000 ms is then at -4720, and the slide from 0 to -4000 at
  // -2112, both within the tolerances.
  for (int i = 0; i < 16; ++i) g.Frame();  // about half a second
  EXPECT_NEAR(music.fadeVolume(), -5000, 600);
  EXPECT_NEAR(effect.channelVolume(), -2000, 300);
  // Twenty more frames bring the tasks to 1188 ms, past the 1000 ms of both ramps, so the end
  // values are exact.
  for (int i = 0; i < 20; ++i) g.Frame();
  EXPECT_EQ(music.fadeVolume(), 0);
  EXPECT_EQ(effect.channelVolume(), -4000);
}

TEST(SoundCommands, OptionLevelsSetEveryChannelAndAClickWaitStopsTheVoices) {
  Game g("<SoundPlay 5,v.wav>\r\n<SoundPlay 2,se.wav>\r\n<KW>\r\n<SoundMute 2,ON>\r\n<KW>\r\n");
  // The levels are set after the sound commands were built and before the script starts, and they
  // still have to reach the channels.
  g.options[27] = 0;  // voice channel 5 at level 0
  g.options[18] = 5;  // effects at level 5
  g.interpreter->Start("main.txt");
  g.Frame();
  EXPECT_EQ(g.sound->channel(5).categoryVolume(), -10000);
  EXPECT_EQ(g.sound->channel(2).ComputeVolume(), -1250);
  EXPECT_TRUE(g.sound->VoicePlaying());
  g.interpreter->SetInput(CScriptInterpreter::kInputAdvance);
  g.Frame();
  // Taken back before the next frame so that the advance counts for the first <KW> only and the
  // script rests at the second.
  g.interpreter->SetInput(CScriptInterpreter::kInputNone);
  g.Frame();
  // Three frames add only 99 ms, while v.wav lasts 3000 ms and se.wav 2000 ms. The voice is silent
  // because the wait ended, not because its sound ran out.
  EXPECT_FALSE(g.sound->VoicePlaying());
  EXPECT_EQ(g.sound->channel(2).IsPlaying(), 1);  // effects run on
  EXPECT_EQ(g.sound->record(2).mute, 1);
  EXPECT_EQ(g.sound->channel(2).buffer().muted(), 1);
}

}  // namespace
