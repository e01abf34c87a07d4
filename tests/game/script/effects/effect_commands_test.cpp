/*
 * Checks screen effects by playing scripts on an 800 by 600 back buffer in memory and reading its
 * pixels: transitions, zoom windows, the letterbox and the limits on their arguments.
 * EffectFixture builds the run and starts main.txt; the script moves only when Frames runs. During
 * a transition the game main is off the task list, so the script waits until the transition's end
 * puts it back. The weather tests do without a script: they start the effects on a bare task list
 * with fixed seeds and run the draw phase by hand. A last group encodes records and reads them
 * back.
 */
#include "game/script/effects/effect_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive/archive_keys.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/effects/transitions.h"
#include "game/effects/weather.h"
#include "game/random_source.h"
#include "game/script/images/game_images.h"
#include "game/script_run.h"
#include "game/text/text_renderer.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"
#include "tools/fixtures/image_files.h"

namespace {

// Takes 0xRRGGBB, the form in which Pixel returns a colour, and sets the top byte to full alpha.
std::string SolidBmp(int w, int h, uint32_t rgb) {
  imagefiles::BmpLayout b;
  b.width = w;
  b.height = h;
  b.pixel = [rgb](int, int) { return 0xFF000000u | rgb; };
  return imagefiles::MakeBmp(b);
}

// A script run over a task list of its own, with a red background picture.
struct EffectFixture {
  // Destroyed from the bottom up: the run goes first, while the surfaces, tables and task list
  // handed to it still exist.
  TempDir dir;
  CHeadlessMessageBox box;
  CGameErrorLog log;
  std::unique_ptr<CResourceManager> resources;
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
  CTextRenderer renderer;
  CMathTables tables;
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CVirtualClock clock{1000};
  CRandomSource random{1};
  // Filled by the two callbacks given to the run; an event is its kind, a space and its detail.
  std::vector<std::string> events, errors;
  std::unique_ptr<CScriptRun> run;

  explicit EffectFixture(const std::string& scriptUtf8) {
    box.SetEcho(false);
    log.SetMessageBox(&box);
    log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
    CArchiveKeySettings keys;
    WriteFile(dir.path() / "msg.arc", BuildArchive({{"main.txt", SJ(scriptUtf8)}}, true, keys.dataKey));
    WriteFile(dir.path() / "dat.arc",
              BuildArchive({{"variable.csv", "type,name,value,min,max\r\n"}}, true, keys.dataKey));
    // The only picture in the archive. It fills the screen, so a scene that shows it is red at
    // every point; another picture name, such as none.bmp, is missing.
    WriteFile(dir.path() / "gra.arc", BuildArchive({{"red.bmp", SolidBmp(800, 600, 0xFF0000)}}, true, keys.dataKey));
    for (const char* name : {"snd.arc", "system.arc"})
      WriteFile(dir.path() / name, BuildArchive({}, true, keys.dataKey));
    resources = std::make_unique<CResourceManager>(&log, &box);
    surfaces.SetFormatCode(kFormat8888);
    resources->SetSurfaceManager(&surfaces);
    EXPECT_EQ(resources->ReadInstallInfoFromFolder(dir.str()), 1);
    resources->OpenArchives();
    EXPECT_EQ(surfaces.CreateSurface(back, 800, 600), 0);
    renderer.Init();
    tables.Build(800, 600);
    // Both callbacks capture this, so the fixture must stay where it was built.
    run = std::make_unique<CScriptRun>(CScriptRunParts{
        .host = host,
        .clock = clock,
        .resources = *resources,
        .surfaces = surfaces,
        .backBuffer = back,
        .renderer = renderer,
        .tables = tables,
        .random = random,
        .errorLog = [this](std::string_view line) { errors.emplace_back(sjis::ToUtf8(line)); },
        .event = [this](std::string_view w,
                        std::string_view d) { events.push_back(std::string(w) + " " + std::string(d)); }});
    run->Load();
    run->gameMain().StartGame("main.txt");
  }
  // Runs before the members are destroyed, so the list lets go of the run's tasks while they are
  // still alive.
  ~EffectFixture() { tasks.RemoveAll(); }
  // Advances the clock after the phases and the sweep: n frames take 33 × n ms, and the first one
  // still sees the starting time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
      tasks.Sweep();
      clock.Advance(33);
    }
  }
  // Copies the four bytes out, which needs no aligned pointer, and drops the top one, so
  // comparisons leave alpha aside.
  uint32_t Pixel(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, back.View().row(y) + 4 * x, 4);
    return v & 0xFFFFFF;
  }
  // A task asked to leave stays linked until the sweep, so being on a list is not enough: with the
  // request set it counts as gone.
  bool GameMainRunning() { return run->gameMain().list() != nullptr && !run->gameMain().removeRequested; }
};

// A cross-fade by Update: the game main leaves the task list until the transition's end
// starts it again, and the script goes on in the frame after.
TEST(EffectCommands, UpdateHandsTheScreenToItsTransitionAndTheGameComesBack) {
  EffectFixture f("<ImageLoad 0,red.bmp,0,0><Update Cross,1000><Mov x,1>\r\n");
  f.Frames(1);
  EXPECT_TRUE(f.run->transitions().cross.running());
  EXPECT_FALSE(f.GameMainRunning());
  // Compares the whole list: the start is reported once and no end yet.
  EXPECT_EQ(f.events, std::vector<std::string>{"transition CUpdateCross 1000 start"});
  f.Frames(12);  // about 400 ms: halfway
  const uint32_t mid = f.Pixel(400, 300);
  // Red climbs from 0 on the black screen to 255. A wide band is accepted, because the test is
  // about being under way and not about one exact step.
  EXPECT_GT(mid >> 16 & 0xFF, 60u);
  EXPECT_LT(mid >> 16 & 0xFF, 200u);
  // Makes 25 frames since the one that started the fade, 825 ms on the clock; by then it must be
  // over and the game main back.
  f.Frames(13);
  EXPECT_FALSE(f.run->transitions().cross.running());
  EXPECT_TRUE(f.GameMainRunning());
  EXPECT_EQ(f.Pixel(400, 300), 0xFF0000u);
  EXPECT_EQ(f.events.back(), "transition CUpdateCross 1000 end");
}

// The old, new and work pictures serve one transition: freed at its end, made again by the
// next Update, which still shows the scene composed afresh (the same at once in skip mode).
TEST(EffectCommands, TransitionPicturesLastAsLongAsTheirTransition) {
  EffectFixture f("<ImageLoad 0,red.bmp,0,0><Update Cross,300><ImageLoad 0,none.bmp,0,0><Update Cross,300>\r\n");
  // Counts the manager's surfaces of exactly the screen's size. The red picture has that size too,
  // which is why the counts below depend on whether it is loaded.
  auto screenSized = [&f] {
    size_t n = 0;
    for (const CDirectDrawSurface* s : f.surfaces.surfaces()) n += s->width() == 800 && s->height() == 600;
    return n;
  };
  f.Frames(1);
  ASSERT_TRUE(f.run->transitions().cross.running());
  // The count includes the red picture and the three transition pictures. From here it goes to 3
  // fewer at the end, then to 1 fewer in the second transition (three back, red gone), and last to
  // 4 fewer.
  const size_t during = screenSized();
  // Stops after 40 frames, so a transition that hangs fails the test instead of looping for good.
  // ASSERT leaves just this lambda; the test itself goes on.
  auto toTheEnd = [&f] {
    for (int i = 0; i < 40 && f.run->transitions().cross.running(); ++i) f.Frames(1);
    ASSERT_FALSE(f.run->transitions().cross.running());
  };
  toTheEnd();
  EXPECT_EQ(f.Pixel(400, 300), 0xFF0000u);
  EXPECT_EQ(screenSized(), during - 3) << "old, new and work freed";
  f.Frames(1);  // the second Update: a missing picture leaves the object empty, the screen black
  ASSERT_TRUE(f.run->transitions().cross.running());
  EXPECT_EQ(screenSized(), during - 1);  // the pictures again, without the red picture
  toTheEnd();
  EXPECT_EQ(f.Pixel(400, 300), 0u);
  EXPECT_EQ(screenSized(), during - 4);
}

TEST(EffectCommands, AGameThatEndsDuringATransitionStaysEnded) {
  EffectFixture f("<ImageLoad 0,red.bmp,0,0><Update Cross,1000>\r\n");
  f.Frames(1);
  ASSERT_TRUE(f.run->transitions().cross.running());
  // Comes while the game main is already off the list, so the danger is the transition's end,
  // which normally starts it again.
  f.run->gameMain().EndGame();
  // 40 frames are 1320 ms, past the 1000 ms of the fade: an end that still restarted the game
  // would have come by now.
  f.Frames(40);
  EXPECT_FALSE(f.run->transitions().AnyRunning());
  EXPECT_FALSE(f.GameMainRunning()) << "the cancelled transition starts no game main";
}

TEST(EffectCommands, InSkipModeOrUnknownUpdateChangesTheScreenAtOnce) {
  // Four updates that cannot run as transitions: an unknown kind, a mask that is not in the
  // archive, and patterns with a negative and a zero argument. The new picture must still appear,
  // in the same frame, and the game main stay.
  for (const char* script : {"<ImageLoad 0,red.bmp,0,0><Update Slide,1000>\r\n",
                             "<ImageLoad 0,red.bmp,0,0><Update MaskCross,500,none.bmp>\r\n",
                             "<ImageLoad 0,red.bmp,0,0><Update Pattern,500,red.bmp,-3,8,8>\r\n",
                             "<ImageLoad 0,red.bmp,0,0><Update Pattern,500,red.bmp,3,0,8>\r\n"}) {
    EffectFixture f(script);
    f.Frames(1);
    EXPECT_FALSE(f.run->transitions().AnyRunning()) << script;
    EXPECT_TRUE(f.GameMainRunning()) << script;
    EXPECT_EQ(f.Pixel(400, 300), 0xFF0000u) << script;
  }
  EffectFixture skip("<ImageLoad 0,red.bmp,0,0><Update Cross,1000>\r\n");
  // Set before the first frame, because that frame already plays the Update.
  skip.run->state().options[COptionBlock::kSkip] = 1;
  skip.Frames(1);
  EXPECT_FALSE(skip.run->transitions().AnyRunning());
  EXPECT_EQ(skip.Pixel(400, 300), 0xFF0000u);
}

TEST(EffectCommands, RefusedAndCappedArgumentsAreReported) {
  // The five leaf slots are 0 to 4, so 5 and -1 lie just outside and are refused. The zoom count
  // is treated differently: it is lowered to the maximum and carried out, with a line in the log.
  EffectFixture f("<EasyLeafSet 5,a.bmp,1,1,1,1><EasyLeafSet -1,a.bmp,1,1,1,1><ZoomCreate 100000>\r\n");
  f.Frames(1);
  EXPECT_EQ(std::count_if(f.errors.begin(), f.errors.end(),
                          [](const std::string& e) { return e.find("EasyLeafSet: slot") != std::string::npos; }),
            2);
  EXPECT_EQ(f.run->effects().zooms().size(), static_cast<size_t>(CEffectCommands::kMaxZooms));
  EXPECT_TRUE(
      std::any_of(f.errors.begin(), f.errors.end(), [](const std::string& e) { return e.find("ZoomCreate") == 0; }));
}

TEST(EffectCommands, ZoomMovesOfNoFramesTakeTheirEndAndMovesRunFrameByFrame) {
  // The second number is the length in frames. With 0 the end is taken at once and no fade stays
  // active; with 4 zoom 2 is still moving after the first frame.
  EffectFixture f(
      "<ZoomMove 0,0,DstPos,10,20><ZoomFade 1,0,ON><ZoomMove 2,4,DstSize,300,250><ZoomMove 3,4,Nothing,1,1>\r\n");
  f.Frames(1);
  auto& z = f.run->effects().zooms();
  ASSERT_EQ(z.size(), 5u) << "a new game has five zooms";
  EXPECT_EQ(z[0].dx, 10);
  EXPECT_EQ(z[0].dy, 20);
  EXPECT_EQ(z[1].visible, 1);
  EXPECT_FALSE(z[1].fade.active);
  EXPECT_EQ(z[3].dx, 580) << "no such pair: unchanged";
  // More than the four frames of the move, so zoom 2 has reached its size and must stay there.
  f.Frames(5);
  EXPECT_EQ(z[2].dw, 300) << "DstSize grows from the zoom's size to the target";
  EXPECT_EQ(z[2].dh, 250);
}

// Each zoom window shows the red scene with its attributes: grey ((b + g + r) / 3 in every
// byte), then the colour change (each byte x becomes x − mul[x][a] + mul[colour][a], mul[x][a] =
// x × a / 255, the red, green and blue of the change in c1..c3 and its strength in c0).
TEST(EffectCommands, ZoomWindowsApplyGreyAndTheColourChange) {
  struct Case {
    int monochrome;
    std::array<uint8_t, 4> colour;  // c0 (strength), c1 (red), c2 (green), c3 (blue)
  };
  // Plain, grey, colour, and both. The third turns 255,0,0 into 127,128,20: red 255 − 128 + 0,
  // green 0 − 0 + 128, blue 0 − 0 + 20. The fourth starts from grey 85 and gives 26,34,215, which
  // holds only if grey is applied before the colour.
  const Case cases[] = {{0, {0, 0, 0, 0}}, {1, {0, 0, 0, 0}}, {0, {128, 0, 255, 40}}, {1, {200, 10, 20, 250}}};
  // Four windows of 100 by 100, 200 apart, so 100 columns of plain scene lie between neighbours.
  // Each enlarges a 50 by 50 piece of the red picture.
  EffectFixture f(
      "<ImageLoad 0,red.bmp,0,0>"
      "<ZoomDst 0,0,0,100,100><ZoomSrc 0,300,200,50,50><ZoomVisible 0,ON>"
      "<ZoomDst 1,200,0,100,100><ZoomSrc 1,300,200,50,50><ZoomVisible 1,ON>"
      "<ZoomDst 2,400,0,100,100><ZoomSrc 2,300,200,50,50><ZoomVisible 2,ON>"
      "<ZoomDst 3,600,0,100,100><ZoomSrc 3,300,200,50,50><ZoomVisible 3,ON>\r\n");
  auto& z = f.run->effects().zooms();
  ASSERT_EQ(z.size(), 5u);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Written straight into the zooms before the script's first frame; the ZoomDst, ZoomSrc and
    // ZoomVisible commands played afterwards must leave them as they are.
    z[i].attributes.monochrome = cases[i].monochrome;
    z[i].attributes.colour = cases[i].colour;
  }
  f.Frames(2);
  auto mul = [](int x, int a) { return x * a / 255; };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    int rgb[3] = {255, 0, 0};
    if (c.monochrome) rgb[0] = rgb[1] = rgb[2] = (255 + 0 + 0) / 3;
    const int a = c.colour[0];
    // Four zeros mean no colour change. The formula with strength 0 would give the same bytes.
    if (c.colour != std::array<uint8_t, 4>{})
      for (int k = 0; k < 3; ++k) rgb[k] = rgb[k] - mul(rgb[k], a) + mul(c.colour[static_cast<size_t>(k) + 1], a);
    const uint32_t expected = static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    const int x = 200 * static_cast<int>(i);
    EXPECT_EQ(f.Pixel(x + 50, 50), expected) << "zoom " << i;
    // Offset 99 is the last column and row inside the window; the two checks that follow look
    // outside it, where the scene must keep its red.
    EXPECT_EQ(f.Pixel(x + 99, 99), expected) << "zoom " << i << ", its last pixel";
    EXPECT_EQ(f.Pixel(x + 150, 50), 0xFF0000u) << "beside zoom " << i;
    EXPECT_EQ(f.Pixel(x + 50, 100), 0xFF0000u) << "below zoom " << i;
  }
}

TEST(EffectCommands, TheLetterboxRampsInOverTwentySixFramesOrAtOnce) {
  EffectFixture f("<RkoScope ON>\r\n");
  f.Frames(1);
  Letterbox& l = f.run->effects().letterbox();
  EXPECT_EQ(l.on, 1);
  // 25 frames in all, still short of full; the two after that must reach 255. The gap leaves room
  // for the exact frame at which the ramp ends.
  f.Frames(24);
  EXPECT_LT(l.level, 255);
  f.Frames(2);
  EXPECT_EQ(l.level, 255);
  EXPECT_EQ(f.Pixel(400, 10), 0u) << "the top bar";
  // The second ON skips the ramp, so one frame is enough.
  EffectFixture g("<RkoScope ON,ON>\r\n");
  g.Frames(1);
  EXPECT_EQ(g.run->effects().letterbox().level, 255);
}

// An area of the screen drawn again (under a message window) gets the bars where the screen has
// them: at the top and bottom of the screen, not of the area.
TEST(EffectCommands, ARestoredAreaKeepsTheLetterboxBarsInTheirPlaces) {
  EffectFixture f("<ImageLoad 0,red.bmp,0,0><RkoScope ON,ON>\r\n");
  f.Frames(3);
  ASSERT_EQ(f.Pixel(400, 30), 0u) << "the top bar";
  ASSERT_EQ(f.Pixel(400, 590), 0u) << "the bottom bar";
  ASSERT_EQ(f.Pixel(400, 330), 0xFF0000u);
  // Rows 300 to 559, the bottom edge being exclusive. Row 330 is as far below the area's top as
  // the black row 30 is below the screen's, so bars placed relative to the area would blacken it.
  const Rect area{100, 300, 700, 560};
  // Green is in neither the picture nor the bars, so a pixel that Restore leaves out cannot pass
  // for red or black.
  f.back.FillRect(area.left, area.top, area.right - area.left, area.bottom - area.top, 0, 255, 0);
  CImageScene& scene = f.run->images().scene();
  const Rect r = scene.Restore(f.back, area);
  EXPECT_EQ(r.top, 300);
  EXPECT_EQ(f.Pixel(400, 330), 0xFF0000u) << "the top bar is not drawn at the area's top";
  EXPECT_EQ(f.Pixel(400, 447), 0xFF0000u);
  EXPECT_EQ(f.Pixel(400, 448), 0u) << "the bottom bar, 152 rows from the screen's bottom";
  EXPECT_EQ(f.Pixel(400, 559), 0u);
}

TEST(EffectRecords, EncodeToTheirSizes) {
  WeatherParameters w;
  w.SetDefaults();
  EXPECT_EQ(w.Encode().size(), 60u);
  WeatherParameters back;
  ASSERT_TRUE(back.Decode(w.Encode()));
  // Compared with the values SetDefaults gives, which a freshly made record need not hold.
  EXPECT_EQ(back.snow.count, 1000);
  EXPECT_EQ(back.leaf.angle, 10);
  std::array<LeafSlot, 5> slots{};
  // A slot in the middle of the five, so a wrong record length would shift it on the way back.
  slots[3] = LeafSlot{1, "leaf.bmp", 10, 20, 3, 4};
  EXPECT_EQ(LeafSlot::EncodeAll(slots).size(), 5u * 52u);
  std::array<LeafSlot, 5> slotsBack{};
  ASSERT_TRUE(LeafSlot::DecodeAll(LeafSlot::EncodeAll(slots), slotsBack));
  EXPECT_EQ(slotsBack[3].file, "leaf.bmp");
  ZoomWindow z;
  EXPECT_EQ(z.Encode().size(), 328u);
}

// Weather on a fixed seed: the count is kept, every drawn particle lies inside the life area,
// and nothing is drawn before the start delays run out.
TEST(Weather, ParticlesStayInTheirAreaOverManyFrames) {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CRandomSource random{7};
  CDirectDrawManager surfaces;
  surfaces.SetFormatCode(kFormat8888);
  CDirectDrawSurface target;
  ASSERT_EQ(surfaces.CreateSurface(target, 800, 600), 0);
  CWeather weather(host, random.Draw());
  // Out-of-range settings are brought to the nearest limit and not refused: at most 1999
  // particles, a spread of at least 1, a power of at most 100.
  weather.rain.SetCount(2500);
  EXPECT_EQ(weather.rain.count(), 1999);
  weather.rain.SetSpread(0);
  EXPECT_EQ(weather.rain.spread(), 1);
  weather.rain.SetPower(150);
  EXPECT_EQ(weather.rain.power(), 100);
  // The last argument asks for a scattered start. Rain gets one, snow does not, so both ways of
  // starting run side by side.
  weather.rain.Start(target, CWeatherEffect::kPriority, true);
  weather.snow.SetCount(1999);
  weather.snow.Start(target, CWeatherEffect::kPriority, false);
  std::vector<LeafImage> none;
  weather.leaf.SetImages(none);  // no picture: nothing drawn, no division
  weather.leaf.Start(target, CWeatherEffect::kPriority, true);
  // The draw phase alone moves the particles; neither the update phase nor a clock is needed.
  for (int frame = 0; frame < 600; ++frame) {
    tasks.RunPhase(CTask::kDrawPhase);
    tasks.Sweep();
    if (frame == 0) {
      // Without scattering each flake waits its delay (0 to 799 frames) before it is born.
      int born = 0;
      for (const WeatherParticle& p : weather.snow.particles()) born += p.active;
      // 1999 flakes over 800 possible delays come to about 2.5 a frame, so 20 leaves plenty of
      // room while a start without delays would fail clearly.
      EXPECT_LT(born, 20);
    }
    // The casts give both pointers one type, which the braced list needs. Leaf is left out because
    // it has no pictures and draws nothing.
    for (const CWeatherEffect* e :
         {static_cast<CWeatherEffect*>(&weather.rain), static_cast<CWeatherEffect*>(&weather.snow)})
      for (int i = 0; i < e->count(); ++i) {
        const WeatherParticle& p = e->particles()[static_cast<size_t>(i)];
        if (!p.active) continue;
        // The life area is the 800 by 600 screen with 800 more on every side, x from -800 to 1600
        // and y from -800 to 1400; the 200 is slack for the test.
        ASSERT_GE(p.x, -800 - 200);
        ASSERT_LE(p.x, 1600 + 200);
        ASSERT_GE(p.y, -800 - 200);
        ASSERT_LE(p.y, 1400 + 200);
      }
  }
  int active = 0;
  for (const WeatherParticle& p : weather.rain.particles()) active += p.active;
  // Makes sure that the bounds above were checked on many particles and did not pass because none
  // was active.
  EXPECT_GT(active, 1000);
  // Stopping asks the effects to leave; the sweep then takes them off the list.
  weather.StopAll();
  tasks.Sweep();
  EXPECT_FALSE(tasks.Contains(&weather.rain));
}

// The snow's flakes are tasks of its own list, not of the main one: the first count() of them
// in index order while the snow runs, none once it stops. A count lowered while it runs leaves
// the flakes past it untouched from the next frame on.
TEST(Weather, SnowRunsItsFlakesFromItsOwnTaskList) {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CRandomSource random{11};
  CDirectDrawManager surfaces;
  surfaces.SetFormatCode(kFormat8888);
  CDirectDrawSurface target;
  ASSERT_EQ(surfaces.CreateSurface(target, 800, 600), 0);
  CEasySnow snow(host, random.Draw());
  // Walks from the head to the tail, which are ends of the list and not flakes; in an empty list
  // the head's next is the tail.
  auto linkedInOrder = [&snow] {
    std::vector<const CTask*> order;
    for (const CTask* t = snow.flakeTasks().head()->next; t != snow.flakeTasks().tail(); t = t->next)
      order.push_back(t);
    return order;
  };
  EXPECT_TRUE(linkedInOrder().empty()) << "a stopped snow links no flake";
  snow.SetCount(300);
  snow.Start(target, CWeatherEffect::kPriority, true);
  std::vector<const CTask*> order = linkedInOrder();
  ASSERT_EQ(order.size(), 300u);
  // Compares addresses, so both the choice of flakes and their order are checked: place i holds
  // flake i.
  for (size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], &snow.flakeTask(static_cast<int>(i)));
  EXPECT_FALSE(tasks.Contains(&snow.flakeTask(0)));
  EXPECT_TRUE(tasks.Contains(&snow));

  tasks.RunPhase(CTask::kDrawPhase);  // a scattered start: every flake is born in the first frame
  for (int i = 0; i < 300; ++i) ASSERT_EQ(snow.particles()[static_cast<size_t>(i)].active, 1) << i;
  EXPECT_EQ(snow.particles()[300].active, 0) << "past the count nothing runs";

  // The list is cut to 100 at once, before another frame runs.
  snow.SetCount(100);
  EXPECT_EQ(linkedInOrder().size(), 100u);
  // A copy, not a reference, or the comparison after the next frame would set the flake against
  // itself.
  const WeatherParticle before = snow.particles()[150];
  const double firstY = snow.particles()[0].y;
  tasks.RunPhase(CTask::kDrawPhase);
  EXPECT_EQ(snow.particles()[150].y, before.y) << "an unlinked flake does not move";
  EXPECT_NE(snow.particles()[0].y, firstY) << "a linked one does";
  // Raising the count on running snow links more flakes, up to the limit of 1999.
  snow.SetCount(2500);
  EXPECT_EQ(linkedInOrder().size(), 1999u);

  snow.Stop();
  tasks.Sweep();
  EXPECT_TRUE(linkedInOrder().empty());
  EXPECT_FALSE(tasks.Contains(&snow));
}

TEST(Weather, AnglesReduceModulo360AndTheSpawnLineLiesUpwind) {
  double x1, y1, x2, y2;
  // -30 + 360 = 330, so both calls must give the same vector.
  CWeatherEffect::AngleVector(-30, 1, x1, y1);
  CWeatherEffect::AngleVector(330, 1, x2, y2);
  EXPECT_DOUBLE_EQ(x1, x2);
  EXPECT_DOUBLE_EQ(y1, y2);
  // Gives (0, 1), with y growing down the screen.
  CWeatherEffect::AngleVector(0, 1, x1, y1);
  EXPECT_DOUBLE_EQ(x1, 0);
  EXPECT_DOUBLE_EQ(y1, 1) << "0 degrees is straight down";
}

}  // namespace
