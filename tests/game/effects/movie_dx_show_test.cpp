// The movie player on a virtual clock over an install folder made here: frames at their times,
// the end, the loop, a click, movie.ini, the disguised copy left untouched, damaged files; and
// the script's movie commands and the voice replay through a script run.
#include "game/effects/movie_dx_show.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive/archive_keys.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/log/trace_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/tables/math_tables.h"
#include "engine/task/listener_list.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/random_source.h"
#include "game/script/backlog.h"
#include "game/script/sound/sound_commands.h"
#include "game/script_run.h"
#include "game/text/text_renderer.h"
#include "platform/audio/null_audio_device.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "support/movie_fixtures.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 12;  // of the fixture movies, 30 per second: 400 ms

// Member order matters: host keeps pointers to tasks and listeners, so both come before it, and
// player comes after everything MakePlayer hands it, so it is destroyed first. The clock starts at
// 1000, not 0, so tests that need elapsed time subtract a starting reading.
struct MovieFixture {
  TempDir dir;
  CHeadlessMessageBox box;
  CGameErrorLog log;
  std::unique_ptr<CResourceManager> resources;
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
  CTaskList tasks;
  CListenerList listeners;
  CTaskHost host{&tasks, &listeners};
  CVirtualClock clock{1000};
  std::vector<std::string> trace;
  std::unique_ptr<CMovieDxShow> player;
  bool gameRunning = false;

  using Entries = std::vector<CArcWriteEntry>;
  // Builds a whole install folder and then opens it. The checks are EXPECT because gtest's ASSERT
  // macros return from the function, which a constructor does not allow. A failure here is
  // reported, but the test body still runs.
  explicit MovieFixture(const std::string& script = "<KW>\r\n", const Entries& sounds = {}) {
    box.SetEcho(false);
    log.SetMessageBox(&box);
    log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
    const fs::path movies = dir.path() / "movie";
    fs::create_directories(movies);
    GenerateFiles(
        "key.bmp gradient size=16x16\nop.mpg movie size=64x48 frames=12 fps=30\n"
        "ed.bmp disguise of=op.mpg key=key.bmp\n",
        movies.string());
    // The bitmap that disguises ed.bmp is moved from the movie folder into gra.arc, so a disguised
    // movie can be played only if its key is found through the archives.
    const std::string key = ReadAll(movies / "key.bmp");
    fs::remove(movies / "key.bmp");
    CArchiveKeySettings keys;
    WriteFile(dir.path() / "gra.arc", BuildArchive({{SJ("鍵.bmp"), key}}, true, keys.dataKey));
    WriteFile(dir.path() / "msg.arc", BuildArchive({{"main.txt", script}}, true, keys.dataKey));
    // Declares the one script variable the tests watch: r starts at 0 and ranges from 0 to 1, so a
    // script can use it only as a flag.
    WriteFile(dir.path() / "dat.arc",
              BuildArchive({{"variable.csv", "type,name,value,min,max\r\nINT,r,0,0,1\r\n"}}, true, keys.dataKey));
    WriteFile(dir.path() / "snd.arc", BuildArchive(sounds, true, keys.dataKey));
    WriteFile(dir.path() / "system.arc", BuildArchive({}, true, keys.dataKey));
    resources = std::make_unique<CResourceManager>(&log, &box);
    // Pixel steps 4 bytes per pixel, which holds only while the back buffer has this 32-bit
    // format, so the format is set before the surface is created.
    surfaces.SetFormatCode(kFormat8888);
    resources->SetSurfaceManager(&surfaces);
    EXPECT_EQ(resources->ReadInstallInfoFromFolder(dir.str()), 1);
    resources->OpenArchives();
    EXPECT_EQ(surfaces.CreateSurface(back, 800, 600), 0);
    player = MakePlayer(nullptr);
  }
  // A null sound gives a player with no sound track, whose frames follow the virtual clock. The
  // callbacks capture this fixture, so it must stay in place and outlive each player made here.
  // They are filled in before parts is moved into the player.
  std::unique_ptr<CMovieDxShow> MakePlayer(CSoundManager* sound) {
    CMovieParts parts{.host = host, .clock = clock, .resources = *resources, .backBuffer = back};
    parts.messageBox = [this](std::string_view caption, std::string_view text) {
      box.Show(caption, text, MB_ICONERROR);
    };
    parts.trace = [this](std::string_view line) { trace.push_back("movie " + std::string(line)); };
    parts.gameScreenRunning = [this] { return gameRunning; };
    parts.sound = sound;
    return std::make_unique<CMovieDxShow>(std::move(parts));
  }
  // One engine frame: update, draw, clean-up, and only then 33 ms on the clock. Because the clock
  // moves last, the first Frame after Play draws at elapsed time 0, and the k-th draws at (k - 1)
  // * 33 ms.
  void Frame() {
    tasks.BeginFrame();
    tasks.RunPhase(CTask::kUpdatePhase);
    tasks.RunPhase(CTask::kDrawPhase);
    tasks.EndFrame();
    listeners.Purge();
    clock.Advance(33);
  }
  // Matches whole lines over everything traced since the fixture was made. The log is not cleared
  // between plays, so a line from an earlier movie also counts.
  bool Traced(const std::string& line) const {
    for (const std::string& l : trace)
      if (l == line) return true;
    return false;
  }
  // Rows are pitch bytes apart, which may be more than 800 * 4, so the row offset must come from
  // the pitch and not from the width.
  const uint8_t* Pixel(int x, int y) const { return back.LockPixels() + y * back.pitch() + x * 4; }
  // Copies all 600 rows, so two screens can be compared after the back buffer has been drawn over.
  std::vector<uint8_t> Screen() const {
    const uint8_t* p = back.LockPixels();
    return std::vector<uint8_t>(p, p + back.pitch() * 600);
  }
};

}  // namespace

TEST(MovieDxShow, PlaysOnTheEngineClockAndEnds) {
  MovieFixture f;
  ASSERT_EQ(f.player->Play("op.mpg"), 1);
  EXPECT_TRUE(f.Traced("movie start op.mpg"));
  EXPECT_EQ(f.player->finished, 0);
  EXPECT_TRUE(f.tasks.Contains(f.player.get()));
  int frames = 0;
  for (; frames < 40 && f.player->active(); ++frames) {
    // Taken before Frame advances the clock, so this is the time the frame is drawn at.
    const uint32_t elapsed = static_cast<uint32_t>(frames) * 33;
    f.Frame();
    if (!f.player->active()) break;
    // The frame due at this time: its bars and its counter (the 64 × 48 movie fills the screen).
    int n = 0;  // frame times are whole milliseconds, rounded to the nearest
    while (n + 1 < kFrames && std::lround((n + 1) * 1000.0 / 30) <= static_cast<long>(elapsed)) ++n;
    for (int bar = 0; bar < 8; ++bar) {
      EXPECT_EQ(ClassifyMovieColour(f.Pixel(bar * 100 + 50, 30)), MovieBarColour(bar * 100 + 50, 800))
          << "frame " << frames << " bar " << bar;
    }
    // The white counter strip grows by a twelfth of the screen per frame: frame 0 reaches x = 66,
    // frame 5 reaches 400, frame 11 reaches 800. Sampling 40 pixels to either side keeps clear of
    // the scaled edge. Past x = 700 only the white side is tested.
    const int reach = 800 * (n + 1) / kFrames;
    EXPECT_EQ(ClassifyMovieColour(f.Pixel(reach - 40, 590)), MovieColour::kWhite) << frames;
    if (reach + 40 < 700) {
      EXPECT_NE(ClassifyMovieColour(f.Pixel(reach + 40, 590)), MovieColour::kWhite) << frames;
    }
  }
  // 400 ms of movie at 33 ms a frame: it ends on the frame after its last frame's period.
  EXPECT_EQ(frames, 13);
  EXPECT_TRUE(f.Traced("movie end"));
  EXPECT_EQ(f.player->finished, 1);
  // The player is looked for in the task and listener lists only after one more frame, which gives
  // EndFrame and Purge their turn.
  f.Frame();
  EXPECT_FALSE(f.tasks.Contains(f.player.get()));
  EXPECT_FALSE(f.listeners.IsRegistered(f.player.get()));
}

TEST(MovieDxShow, LoopsUntilStoppedAndPausesWithoutLosingItsPlace) {
  MovieFixture f;
  f.player->loop = 1;
  ASSERT_EQ(f.player->Play("op.mpg"), 1);
  // 30 frames are 990 ms, more than two passes of the 400 ms movie, so it must have started over
  // at least twice to be still active.
  for (int i = 0; i < 30; ++i) f.Frame();
  EXPECT_TRUE(f.Traced("movie loop"));
  EXPECT_TRUE(f.player->active());
  f.player->Pause();
  const std::vector<uint8_t> still = f.Screen();
  // 20 frames are 660 ms, longer than the whole movie. A player that kept counting time while
  // paused would have changed the picture or looped.
  for (int i = 0; i < 20; ++i) f.Frame();
  EXPECT_EQ(f.Screen(), still);  // nothing moves while paused
  EXPECT_TRUE(f.player->active());
  f.player->Resume();
  f.Frame();
  f.player->Stop();
  EXPECT_TRUE(f.Traced("movie end"));
  EXPECT_FALSE(f.player->active());
}

TEST(MovieDxShow, ClickOrEnterSkipsAtTheNextFrame) {
  struct Case {
    UINT message;
    WPARAM key;
    bool gameRunning;
    LRESULT consumed;
  };
  // The last case has the game screen running: the click still skips the movie, but Dispatch
  // returns 0, so the message is not reported as consumed.
  const Case cases[] = {{WM_LBUTTONUP, 0, false, 1}, {WM_KEYUP, VK_RETURN, false, 1}, {WM_LBUTTONUP, 0, true, 0}};
  for (const Case& c : cases) {
    MovieFixture f;
    f.gameRunning = c.gameRunning;
    ASSERT_EQ(f.player->Play("op.mpg"), 1);
    f.Frame();
    EXPECT_EQ(f.listeners.Dispatch(nullptr, WM_KEYUP, VK_SPACE, 0), 0);  // other keys pass
    EXPECT_EQ(f.listeners.Dispatch(nullptr, c.message, c.key, 0), c.consumed);
    // The message only asks for the skip. The player stays active until its next frame, so nothing
    // is torn down inside the dispatch.
    EXPECT_TRUE(f.player->active());
    f.Frame();
    EXPECT_FALSE(f.player->active());
    EXPECT_TRUE(f.Traced("movie skip"));
  }
}

TEST(MovieDxShow, MovieIniSwitchesMoviesOff) {
  MovieFixture f;
  // The file is empty, so its presence alone switches movies off. It is written after the player
  // was made, which means the check happens in Play.
  WriteFile(f.dir.path() / "movie.ini", "");
  // Cleared first, so that the 1 found below must have been set by Play. A switched-off movie
  // counts as finished at once, with no message box and no trace line.
  f.player->finished = 0;
  EXPECT_EQ(f.player->Play("op.mpg"), 0);
  EXPECT_EQ(f.player->finished, 1);
  EXPECT_TRUE(f.trace.empty());
  EXPECT_TRUE(f.box.shown().empty());
  EXPECT_FALSE(f.tasks.Contains(f.player.get()));
}

TEST(MovieDxShow, DisguisedMoviePlaysTheSameFramesAndStaysAsItWas) {
  MovieFixture f;
  const fs::path hidden = f.dir.path() / "movie" / "ed.bmp";
  const std::string before = ReadAll(hidden);
  struct stat st0 {};
  ASSERT_EQ(stat(hidden.c_str(), &st0), 0);
  std::vector<std::vector<uint8_t>> plain, disguised;
  // The same player plays both files one after the other, which also checks that it can be started
  // again after an end. The screen is kept after every frame, including the one that ends the
  // movie, so both runs must match in length as well as in pixels.
  for (auto [name, out] : {std::pair{"op.mpg", &plain}, std::pair{"ed.bmp", &disguised}}) {
    ASSERT_EQ(f.player->Play(name), 1) << name;
    while (f.player->active()) {
      f.Frame();
      out->push_back(f.Screen());
      struct stat now {};
      ASSERT_EQ(stat(hidden.c_str(), &now), 0);
      EXPECT_EQ(now.st_size, st0.st_size);  // at every moment
    }
  }
  EXPECT_EQ(plain.size(), disguised.size());
  EXPECT_TRUE(plain == disguised);
  struct stat st1 {};
  ASSERT_EQ(stat(hidden.c_str(), &st1), 0);
  EXPECT_EQ(ReadAll(hidden), before);
  // Equal bytes alone would not show a file that was rewritten and then put back. The modification
  // time, compared to the nanosecond, does.
  EXPECT_EQ(st1.st_mtim.tv_sec, st0.st_mtim.tv_sec);
  EXPECT_EQ(st1.st_mtim.tv_nsec, st0.st_mtim.tv_nsec);
  EXPECT_FALSE(fs::exists(f.dir.path() / "movie" / "ed.mpg"));  // never restored beside it
}

TEST(MovieDxShow, MissingOrDamagedMoviesSayWhyAndDoNotStart) {
  MovieFixture f;
  WriteFile(f.dir.path() / "movie" / "bad.mpg", std::string(3000, 'x'));
  struct Case {
    const char* name;
    const char* caption;
    const char* text;
  };
  const Case cases[] = {{"none.mpg", "ERROR", "ムービーファイルが見当たりません。"},
                        {"bad.mpg", "ERROR.DxShow", "ムービー再生で初期化エラーが発生しました。"}};
  for (const Case& c : cases) {
    // Cleared for each case, so the count of 1 below means exactly one message per failed Play.
    f.box.Clear();
    EXPECT_EQ(f.player->Play(c.name), 0) << c.name;
    ASSERT_EQ(f.box.shown().size(), 1u) << c.name;
    EXPECT_EQ(f.box.shown()[0].caption, c.caption);
    EXPECT_EQ(f.box.shown()[0].text, SJ(c.text));
    // A failed start also leaves finished at 1, so whatever waits for the movie's end is not held
    // up by a movie that never ran.
    EXPECT_EQ(f.player->finished, 1);
    EXPECT_FALSE(f.player->active());
  }
}

TEST(MovieDxShow, TheSoundTrackPlaysWithTheMovieAtItsVolume) {
  MovieFixture f;
  GenerateFiles("s.mpg movie size=64x48 frames=30 fps=30 tone=440\n", (f.dir.path() / "movie").string());
  CNullAudioDevice device;
  std::string error;
  const fs::path wav = f.dir.path() / "mix.wav";
  ASSERT_TRUE(device.OpenOutput(wav.string(), &error)) << error;
  CSoundManager manager;
  manager.Initialize(&device, f.clock);
  const uint32_t t0 = f.clock.NowMs();
  std::vector<uint32_t> starts;
  // Two plays of the same file go into one recording, first at 0 and then at -10000. The start
  // time of each is kept, to find its part of the mix afterwards.
  for (int volume : {0, -10000}) {
    auto player = f.MakePlayer(&manager);
    player->SetVolume(volume);
    starts.push_back(f.clock.NowMs() - t0);
    ASSERT_EQ(player->Play("s.mpg"), 1);
    EXPECT_TRUE(player->hasSound());
    // The movie lasts 1000 ms, about 31 frames. The limit of 60 only keeps a player that never
    // ends from hanging the test.
    for (int i = 0; i < 60 && player->active(); ++i) {
      f.Frame();
      manager.Pump();
    }
    EXPECT_FALSE(player->active());
  }
  manager.Shutdown();
  ASSERT_TRUE(device.Finish(&error)) << error;
  const std::string bytes = ReadAll(wav);
  const std::vector<int16_t> mix = WaveSamples(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // The peak of each movie's middle half second (from 250 to 750 ms of its 1000).
  const auto peak = [&](uint32_t startMs) {
    int p = 0;
    // Turns milliseconds into an index into interleaved stereo samples at 44100 Hz. A start of 0
    // gives 250 * 44.1 = 11025 sample frames, so index 22050. The cast comes before the doubling,
    // so the index is always even and starts on a whole pair.
    const size_t from = static_cast<size_t>((startMs + 250) * 44.1) * 2,
                 to = static_cast<size_t>((startMs + 750) * 44.1) * 2;
    for (size_t i = from; i < to && i < mix.size(); ++i) p = std::max(p, std::abs(static_cast<int>(mix[i])));
    return p;
  };
  // Needed for both measurements below. peak stops quietly at the end of the mix, so a recording
  // that is too short would pass as silence, and the loop that counts heard samples has no bounds
  // check of its own.
  ASSERT_GT(mix.size(), static_cast<size_t>((starts[1] + 750) * 44.1 * 2));
  EXPECT_GT(peak(starts[0]), 6000) << "the tone at full volume";
  // Without gaps: the ring is kept filled ahead of the play cursor.
  size_t heard = 0;
  const size_t from = static_cast<size_t>((starts[0] + 250) * 44.1) * 2,
               to = static_cast<size_t>((starts[0] + 750) * 44.1) * 2;
  // A tone passes through zero, so some samples may be 0. The 2 percent allowed is about 10 ms of
  // the half second, so a longer dropout fails.
  for (size_t i = from; i < to; ++i) heard += mix[i] != 0;
  EXPECT_GT(heard * 100, (to - from) * 98);
  EXPECT_EQ(peak(starts[1]), 0) << "the movie at -10000 is silent";
}

// A sound card that plays at its own pace: the null device mixed up to a time the test sets,
// whatever the engine clock says.
class CPacedAudioDevice final : public IAudioDevice {
 public:
  const char* name() const override { return "paced"; }
  bool IsNull() const override { return true; }
  const AudioFormat& format() const override { return m_inner.format(); }
  uint32_t periodFrames() const override { return m_inner.periodFrames(); }
  std::unique_ptr<IAudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t size) override {
    return m_inner.CreateBuffer(format, size);
  }
  // The requested time is ignored: the mix goes only as far as playedMs. Tests raise playedMs and
  // then pump the manager, so sound time and engine time can drift apart.
  void MixUntil(uint32_t) override { m_inner.MixUntil(playedMs); }

  uint32_t playedMs = 0;

 private:
  CNullAudioDevice m_inner;
};

TEST(MovieDxShow, WithSoundTheFramesFollowWhatTheDevicePlayed) {
  MovieFixture f;
  GenerateFiles("s.mpg movie size=64x48 frames=12 fps=30 tone=440\n", (f.dir.path() / "movie").string());
  CPacedAudioDevice device;
  CSoundManager manager;
  manager.Initialize(&device, f.clock);
  manager.Pump();  // the device's mix starts at 0
  auto player = f.MakePlayer(&manager);
  ASSERT_EQ(player->Play("s.mpg"), 1);
  ASSERT_TRUE(player->hasSound());
  // The device keeps pace, stalls for a sixth of a second, then plays at half speed; each
  // step is one engine frame of 33 ms.
  std::vector<uint32_t> steps(3, 33);
  steps.insert(steps.end(), 5, 0);
  steps.insert(steps.end(), 12, 16);
  const auto counterShows = [&](int n) {
    const int reach = 800 * (n + 1) / kFrames;
    return ClassifyMovieColour(f.Pixel(reach - 40, 590)) == MovieColour::kWhite &&
           (reach + 40 >= 700 || ClassifyMovieColour(f.Pixel(reach + 40, 590)) != MovieColour::kWhite);
  };
  uint32_t audioMs = 0;
  const uint32_t engineStart = f.clock.NowMs();
  for (size_t i = 0; i < steps.size(); ++i) {
    // The frame is drawn before the device is moved on, so it must show the frame due at the old
    // audioMs. Steps 3 to 8 all draw at 99 ms and therefore all show frame 2.
    f.Frame();
    ASSERT_TRUE(player->active()) << "step " << i;
    int n = 0;
    while (n + 1 < kFrames && std::lround((n + 1) * 1000.0 / 30) <= static_cast<long>(audioMs)) ++n;
    EXPECT_TRUE(counterShows(n)) << "step " << i << " at " << audioMs << " ms of sound";
    audioMs += steps[i];
    device.playedMs = audioMs;
    manager.Pump();
  }
  // The engine clock ran past frames the sound has not reached: they are not shown early.
  const uint32_t engineMs = f.clock.NowMs() - engineStart;
  ASSERT_GT(engineMs, audioMs + 300);
  // By the engine clock frame 11 would be due (660 * 30 / 1000 = 19, capped). The screen still
  // shows frame 8, drawn at 275 ms of sound.
  EXPECT_FALSE(counterShows(std::min(kFrames - 1, static_cast<int>(engineMs * 30 / 1000))));
  // Paused, the device's clock stops with the sound; resumed, it goes on from the same frame.
  player->Pause();
  const std::vector<uint8_t> still = f.Screen();
  for (int i = 0; i < 5; ++i) {
    f.Frame();
    device.playedMs = audioMs += 33;
    manager.Pump();
  }
  EXPECT_EQ(f.Screen(), still);
  player->Resume();
  // The sound stood at 291 ms when it was paused, although the last picture was drawn at 275.
  // Frame 8 is due for both, as frame 9 starts at 300, so the screen must not change here.
  f.Frame();
  EXPECT_EQ(f.Screen(), still) << "no sound has played since the resume";
  // The movie ends when its sound has played its length, and not before.
  int more = 0;
  for (; more < 80 && player->active(); ++more) {
    // Here the device moves before the frame is drawn, so each frame already sees the new sound
    // time.
    device.playedMs = audioMs += 33;
    manager.Pump();
    f.Frame();
  }
  EXPECT_FALSE(player->active());
  EXPECT_TRUE(f.Traced("movie end"));
  manager.Shutdown();
}

TEST(MovieDxShow, VolumeIsClamped) {
  MovieFixture f;
  for (auto [in, out] : {std::pair{-20000, -10000}, std::pair{500, 0}, std::pair{-1250, -1250}}) {
    f.player->SetVolume(in);
    EXPECT_EQ(f.player->volume(), out);
  }
}

namespace {

// A script run over the movie fixture's install folder, with the null sound device.
struct ScriptMovieFixture : MovieFixture {
  CNullAudioDevice device;
  CSoundManager manager;
  CTraceLog traceLog;
  CTextRenderer renderer;
  CMathTables tables;
  CRandomSource random{1};
  // Declared last, so the run is destroyed before the devices, tables and renderer it was given.
  // It has its own movie player, reached through run->movie(); the base fixture's player stays
  // idle in these tests.
  std::unique_ptr<CScriptRun> run;

  explicit ScriptMovieFixture(const std::string& script, const Entries& sounds = {}) : MovieFixture(script, sounds) {
    std::string error;
    EXPECT_TRUE(traceLog.Open((dir.path() / "trace.txt").string(), &error)) << error;
    manager.Initialize(&device, clock);
    manager.SetTrace(&traceLog);
    renderer.Init();
    tables.Build(800, 600);
    run = MakeRun();
    run->Load();
    // Click waits are answered without input, so scripts run past each <KW>. Tests that need to
    // stop at one switch this off before the first frame.
    run->gameMain().SetAnswerClickWaits(true);
    run->gameMain().StartGame("main.txt");
  }
  // A run over the fixture's install folder and sound manager (the constructor starts one).
  std::unique_ptr<CScriptRun> MakeRun() {
    return std::make_unique<CScriptRun>(CScriptRunParts{.host = host,
                                                        .clock = clock,
                                                        .resources = *resources,
                                                        .surfaces = surfaces,
                                                        .backBuffer = back,
                                                        .renderer = renderer,
                                                        .tables = tables,
                                                        .random = random,
                                                        .errorLog = [this](std::string_view l) { log.Log(l); },
                                                        .sound = &manager,
                                                        .messageBox = &box});
  }
  int R() { return run->state().variables.NumberValue("r"); }
  // Closes the log before reading it, so that all its lines are in the file. Call it last in a
  // test.
  std::string Trace() {
    traceLog.Close();
    return ReadAll(dir.path() / "trace.txt");
  }
};

}  // namespace

TEST(MovieCommands, LoadWaitsUnlessLoopingPauseAndStopFollowTheRecord) {
  ScriptMovieFixture f(
      "<ImageMovieLoad op.mpg><Mov r,1><ImageMovieLoad ed.bmp,Loop,pic.bmp><ImageMoviePause ON><TW 1000>"
      "<ImageMovieStop><Mov r,0><KW>\r\n");
  CSoundCommands& sound = *f.run->sound();
  // 6 frames are 198 ms, inside the 400 ms of op.mpg. After 12 more, at 594 ms, it has ended, and
  // the script is in <TW 1000> with the looping movie paused.
  for (int i = 0; i < 6; ++i) f.Frame();
  EXPECT_EQ(f.R(), 0) << "the script waits for the movie";
  EXPECT_EQ(sound.movieRecord().movie, "op.mpg");
  for (int i = 0; i < 12; ++i) f.Frame();
  EXPECT_EQ(f.R(), 1) << "the movie ended and the script went on";
  EXPECT_TRUE(f.run->movie().active()) << "the looping movie does not hold the script";
  EXPECT_EQ(sound.movieRecord(), (MovieRecord{.loop = 1, .paused = 1, .movie = "ed.bmp", .picture = "pic.bmp"}));
  EXPECT_TRUE(f.run->movie().paused());
  // Another 40 frames are 1320 ms, enough to get past <TW 1000> to the stop. r returning to 0
  // shows that the commands after it ran too.
  for (int i = 0; i < 40; ++i) f.Frame();
  EXPECT_FALSE(f.run->movie().active());
  EXPECT_EQ(sound.movieRecord(), MovieRecord{});
  EXPECT_EQ(f.R(), 0);
  const std::string trace = f.Trace();
  EXPECT_NE(trace.find("movie start op.mpg\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("movie end\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("movie start ed.bmp\n"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("not built yet"), std::string::npos) << trace;
}

TEST(MovieCommands, AMovieThatCannotStartLetsTheScriptGoOn) {
  for (const char* name : {"none.mpg", "op.mpg"}) {
    ScriptMovieFixture f(std::string("<ImageMovieLoad ") + name + "><Mov r,1><KW>\r\n");
    if (std::string(name) == "op.mpg") {
      // The fixture has already started the game, but the script does not reach the movie command
      // before the first Frame, so the file is in place in time.
      WriteFile(f.dir.path() / "movie.ini", "");
    }
    // Two frames are 66 ms, far less than the movie's 400, so r can be 1 only if the script did
    // not wait.
    f.Frame();
    f.Frame();
    EXPECT_EQ(f.R(), 1) << name;
    EXPECT_FALSE(f.run->movie().active()) << name;
    EXPECT_EQ(f.Trace().find("movie start"), std::string::npos) << name;
  }
}

TEST(MovieCommands, TheGameEndStopsItsMovieAndFreesItsSounds) {
  const std::vector<uint8_t> wav = GenerateSound("m.wav tone ms=3000");
  ScriptMovieFixture f("<SoundPlay 0,m.wav><SoundPlay 3,m.wav><ImageMovieLoad op.mpg,Loop><TW 100><TitleReturn>\r\n",
                       {{"m.wav", std::string(wav.begin(), wav.end())}});
  CSoundCommands& sound = *f.run->sound();
  f.Frame();
  ASSERT_TRUE(f.run->movie().active());
  ASSERT_TRUE(sound.channel(0).IsPlaying());
  // At most 10 frames, 330 ms, while the tone lasts 3000 ms. A channel found silent below was
  // therefore stopped by the game's end and did not simply run out.
  for (int i = 0; i < 10 && f.run->gameMain().gameInProgress(); ++i) f.Frame();
  ASSERT_FALSE(f.run->gameMain().gameInProgress());
  EXPECT_FALSE(f.run->movie().active());
  EXPECT_EQ(sound.movieRecord(), MovieRecord{});
  for (int ch : {0, 3}) {
    EXPECT_FALSE(sound.channel(ch).IsPlaying()) << ch;
    EXPECT_EQ(sound.record(ch).file, "") << ch;
  }
  EXPECT_EQ(sound.record(0).loop, 1);  // music loops again by default
}

// A save holds the fifteen channel records and the movie record; a load in a new run gives
// them back: the music plays on with its pan, volume and loop position, a paused effect stays
// paused, and the looping movie plays again, paused as it was.
TEST(MovieCommands, ASaveKeepsTheChannelsAndTheMovie) {
  const std::vector<uint8_t> wav = GenerateSound("m.wav tone ms=3000");
  ScriptMovieFixture f(
      "<SoundPlay 0,m.wav><SoundDir 0,Left><SoundVolume 0,-500><SoundLoopPos 0,100>"
      "<SoundPlay 3,m.wav><SoundRun 3,Pause><SoundPlay 4,m.wav><SoundFade 4,Out,2000>"
      "<ImageMovieLoad op.mpg,Loop,pic.bmp><ImageMoviePause ON><KW>\r\n",
      {{"m.wav", std::string(wav.begin(), wav.end())}});
  // Keeps the script standing at <KW>, so the save is made at a click wait and the loaded run can
  // be checked to stand at one too.
  f.run->gameMain().SetAnswerClickWaits(false);
  for (int i = 0; i < 3; ++i) f.Frame();
  ASSERT_TRUE(f.run->interpreter().waitingForClick());
  CSoundCommands& sound = *f.run->sound();
  ASSERT_TRUE(sound.channel(0).IsPlaying());
  const ChannelRecord music = sound.record(0);
  EXPECT_EQ(music, (ChannelRecord{
                       .file = "m.wav", .playing = 1, .loop = 1, .loopPosition = 100, .volume = -500, .pan = -10000}));
  const MovieRecord movie{.loop = 1, .paused = 1, .movie = "op.mpg", .picture = "pic.bmp"};
  ASSERT_EQ(sound.movieRecord(), movie);
  std::string error;
  ASSERT_EQ(f.run->SaveGame("saveq.sav", &error), 1) << error;

  // Both runs use the same task list, so the first run's tasks are taken off it before that run is
  // destroyed and the next one is made. From the reset on, sound refers to a destroyed object;
  // only the copies music and movie may still be used.
  f.tasks.RemoveAll();
  f.run.reset();
  auto next = f.MakeRun();
  next->Load();
  ASSERT_EQ(next->LoadGame("saveq.sav", &error), 1) << error;
  f.Frame();
  CSoundCommands& loaded = *next->sound();
  EXPECT_EQ(loaded.record(0), music);
  EXPECT_TRUE(loaded.channel(0).IsPlaying());
  EXPECT_EQ(loaded.channel(0).pan(), -10000);
  EXPECT_EQ(loaded.channel(0).channelVolume(), -500);
  EXPECT_EQ(loaded.record(3), (ChannelRecord{.file = "m.wav", .paused = 1}));
  EXPECT_TRUE(loaded.channel(3).IsPaused());
  // The effect fading out had been told to end: it comes back stopped.
  EXPECT_EQ(loaded.record(4), (ChannelRecord{.file = "m.wav"}));
  EXPECT_FALSE(loaded.channel(4).IsPlaying());
  for (int ch : {1, 2, 5, 14}) EXPECT_EQ(loaded.record(ch).file, "") << ch;
  EXPECT_EQ(loaded.record(1).loop, 1) << "an unused music channel still loops by default";
  EXPECT_EQ(loaded.movieRecord(), movie);
  EXPECT_TRUE(next->movie().active());
  EXPECT_TRUE(next->movie().paused());
  EXPECT_TRUE(next->movie().loop);
  EXPECT_TRUE(next->interpreter().waitingForClick());
  f.tasks.RemoveAll();
  next.reset();
}

TEST(MovieCommands, MovieVolumeFollowsTheMasterAndMusicOptions) {
  ScriptMovieFixture f("<KW>\r\n");
  COptionBlock& o = f.run->state().options;
  CSoundCommands& sound = *f.run->sound();
  struct Case {
    int master, music, masterMute, musicMute, volume;
  };
  // A 9 takes nothing off, and a 0 in either option or either mute flag silences the movie
  // whatever the others say. Only the third row gives a value in between.
  const Case cases[] = {{9, 9, 0, 0, 0},      {9, 0, 0, 0, -10000}, {9, 5, 0, 0, -1250},
                        {9, 9, 1, 0, -10000}, {9, 9, 0, 1, -10000}, {0, 9, 0, 0, -10000}};
  for (const Case& c : cases) {
    o[15] = c.master;
    o[16] = c.music;
    o[9] = c.masterMute;
    o[10] = c.musicMute;
    sound.ApplyVolumes();
    EXPECT_EQ(f.run->movie().volume(), c.volume) << c.master << " " << c.music << " " << c.masterMute << c.musicMute;
  }
}

TEST(VoiceReplay, PlaysTheVoicesRecordedForThePageAndAClickWaitEndsThem) {
  const auto wav = [](const char* line) {
    const std::vector<uint8_t> b = GenerateSound(line);
    return std::string(b.begin(), b.end());
  };
  ScriptMovieFixture f(SJ("<WinOn>\r\n<SoundPlay 5,v.wav><SoundLoad 7,w.wav>こんにちは<KW>\r\n"
                          "<WinClear><SoundPlay 6,v.wav>次<KW>\r\n"),
                       {{"v.wav", wav("v.wav voice ms=3000")}, {"w.wav", wav("w.wav tone ms=3000")}});
  f.run->gameMain().SetAnswerClickWaits(false);
  CSoundCommands& sound = *f.run->sound();
  CBacklog& voices = f.run->gameMain().backlog();
  // The loop stops at the first click wait, the end of the first page. Channel 6 belongs to the
  // second page, so it has no name recorded yet.
  for (int i = 0; i < 10 && !f.run->interpreter().waitingForClick(); ++i) f.Frame();
  ASSERT_TRUE(f.run->interpreter().waitingForClick());
  EXPECT_EQ(voices.Name(voices.writePosition(), 5), "v.wav");
  EXPECT_EQ(voices.Name(voices.writePosition(), 7), "w.wav");
  EXPECT_EQ(voices.Name(voices.writePosition(), 6), "");
  sound.StopVoices();
  EXPECT_FALSE(sound.VoicePlaying());
  f.run->ReplayVoices();
  EXPECT_TRUE(sound.channel(5).IsPlaying());
  EXPECT_TRUE(sound.channel(7).IsPlaying());  // loaded only at first: the replay plays it
  EXPECT_FALSE(sound.channel(6).IsPlaying());

  // Switched on only until the first wait is over and then off again. Left on, it would answer the
  // second page's wait as well.
  f.run->gameMain().SetAnswerClickWaits(true);  // the wait ends: its voices stop
  for (int i = 0; i < 4 && f.run->interpreter().waitingForClick(); ++i) f.Frame();
  f.run->gameMain().SetAnswerClickWaits(false);
  for (int i = 0; i < 10 && !f.run->interpreter().waitingForClick(); ++i) f.Frame();
  ASSERT_TRUE(f.run->interpreter().waitingForClick());
  // At most 24 frames, 792 ms, have passed since the start, and both sounds last 3000 ms, so they
  // were stopped and did not run out.
  EXPECT_FALSE(sound.channel(5).IsPlaying());
  EXPECT_FALSE(sound.channel(7).IsPlaying());
  // The first page went into the backlog: the second text collects its own voices.
  EXPECT_EQ(voices.count(), 1);
  EXPECT_EQ(voices.writePosition(), 1);
  EXPECT_EQ(voices.Name(1, 6), "v.wav");
  EXPECT_EQ(voices.Name(1, 5), "");
  EXPECT_EQ(voices.Name(0, 5), "v.wav");
  // Only the current page's voices are replayed: channel 5 still has its name at position 0, but
  // stays silent.
  f.run->ReplayVoices();
  EXPECT_TRUE(sound.channel(6).IsPlaying());
  EXPECT_FALSE(sound.channel(5).IsPlaying());
}
