/*
 * Drives the message windows through their script commands and checks the result in the window
 * records, the text state and drawn pixels. Run passes a command to Execute with a context whose
 * callbacks read the fixture's maps, and DrawFrame draws onto a new black scene. The pictures are
 * flat colours, so a single pixel tells what was drawn there. Text must go through StartDisplay
 * before it is revealed, and each drawn frame moves the reveal one step on. The last tests encode
 * a window, decode it and let RestoreAfterLoad render it again.
 */
#include "game/script/message/message_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "game/text/text_renderer.h"
#include "platform/sjis.h"
#include "support/message_fixtures.h"

namespace {

class MessageWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(renderer.Init());
    // The colour identifies the frame in later checks: blue 200 is the one used with a face, green
    // 100 the ordinary one and grey 50 the full-screen one of novel mode.
    pictures.Add("main_sys01.bmp", 700, 150, 0, 0, 200);
    pictures.Add("main_sys02.bmp", 800, 160, 0, 100, 0);
    pictures.Add("main_sys03.bmp", 800, 600, 50, 50, 50);
    pictures.Add("name_chip.bmp", 200, 100, 0, 0, 0);
    pictures.Paint("name_chip.bmp", 10, 40, 250, 1, 2);  // the first pixel of 陽子's plate
    // The click-wait strip holds two 16-pixel pictures side by side, red on the left and blue on
    // the right, so the blink shows as a change of colour.
    pictures.Add("message_idle.bmp", 32, 17, 255, 0, 0);
    for (int y = 0; y < 17; ++y)
      for (int x = 16; x < 32; ++x) pictures.Paint("message_idle.bmp", x, y, 0, 0, 255);
    pictures.Add("face_a.bmp", 100, 120, 9, 9, 9);
    // The plate row's x and y, 10 and 40, match the pixel painted above. Face B names a picture
    // that is never added, which gives the tests a face that fails to load.
    windows.StartGame(kFormat8888, "name,a,b,c,x,y,w,h\r\n" + SJ("陽子") + ",1,2,3,10,40,120,30\r\n",
                      "name,file,x,y,w,h\r\nA,face_a.bmp,20,450,100,120\r\nB,missing.bmp,0,0,10,10\r\n");
    // The text is copied out inside the callback because the window is emptied by the clear that
    // triggers it.
    windows.onBacklog = [this](const MessageWindow& w) { backlog.push_back(message_layout::PlainText(w, 399)); };
    context.evalNumber = [this](std::string_view a) {
      auto it = numbers.find(std::string(a));
      // Names missing from the map are parsed as literals: "20" gives 20, and a word that is no
      // number gives 0.
      return it != numbers.end() ? it->second : std::atoi(std::string(a).c_str());
    };
    context.numericVariable = [this](std::string_view a, int& v) {
      auto it = numbers.find(std::string(a));
      // Unlike evalNumber, this reports an unknown name as a failure and leaves v alone, so a
      // command can tell a missing variable from one that holds 0.
      if (it == numbers.end()) return false;
      v = it->second;
      return true;
    };
    context.stringVariable = [this](std::string_view a, std::string& v) {
      auto it = strings.find(std::string(a));
      if (it == strings.end()) return false;
      v = it->second;
      return true;
    };
    context.setSystemIcons = [this](int on) { systemIcons = on; };
    scene.Create(800, 600, kFormat8888);
  }
  // Hands back Execute's own result, which is -1 for a name that is not a window command.
  int Run(const char* name, std::vector<std::string> args = {}) { return windows.Execute(name, args, context); }
  std::string Text(int w = 0) { return sjis::ToUtf8(message_layout::PlainText(windows.Window(w), 399)); }
  bool DrawFrame(MessageFrameState frame = {}) {
    // The scene is created anew for each frame, so a pixel left by an earlier frame cannot satisfy
    // a check. The result of Draw is passed on because the reveal test needs it to find the frame
    // in which the last character starts.
    scene.Create(800, 600, kFormat8888);
    Rect touched;
    return windows.Draw(scene.View(), frame, &touched);
  }

  CTextRenderer renderer;
  CFakePictures pictures;
  CMessageText text{renderer, &pictures};
  // Built from text and pictures, so it must be declared after both; it is also destroyed before
  // them.
  CMessageWindows windows{text, pictures};
  WindowCommandContext context;
  std::map<std::string, int> numbers{{"n", -1234}, {"big", 1234567}};
  std::map<std::string, std::string> strings{{"s", SJ("文字")}};
  std::vector<std::string> backlog;
  // Starts at a value the commands do not pass in these tests, so a callback that never ran
  // differs from one that passed 0.
  int systemIcons = -1;
  CMessageLayer scene;
};

TEST_F(MessageWindowsTest, ColourAndSizeCommands) {
  EXPECT_EQ(Run("WinDefFontColor", {"10", "20", "300"}), 5);
  EXPECT_EQ(Run("WinFontColor", {"1", "2", "3"}), 5);
  // A reference into the live window: the checks below see each command's effect without fetching
  // the settings again.
  const WindowSettings& s = windows.Current().settings;
  EXPECT_EQ(s.red, 1);
  // The slash form goes back to the default set by WinDefFontColor, so red returns from 1 to 10.
  EXPECT_EQ(Run("/WinFontColor"), 5);
  EXPECT_EQ(s.red, 10);
  // 300 & 255 is 44.
  EXPECT_EQ(s.blue, 300 & 255);                 // kept in a byte
  EXPECT_EQ(Run("windefFontSize", {"30"}), 5);  // names match without regard to case
  Run("WinFontSize", {"12"});
  EXPECT_EQ(s.size[0], 12);
  Run("/WinFontSize");
  EXPECT_EQ(s.size[0], 30);
  // The commands above changed the window's settings; this call carries them over to the text
  // object, where size 30 and red 10 are then read.
  windows.ApplyFontSettings();
  EXPECT_EQ(text.state().size, 30);
  EXPECT_EQ(text.state().red, 10);
}

TEST_F(MessageWindowsTest, WindowChoiceAndPlacement) {
  EXPECT_EQ(Run("WinCurrent", {"2"}), 5);
  EXPECT_EQ(windows.current(), 2);
  Run("WinCurrent", {"3"});  // no such window: unchanged
  Run("WinCurrent", {"-1"});
  EXPECT_EQ(windows.current(), 2);
  Run("WinPos", {"30", "400"});
  Run("WinMsgHome", {"12", "8"});
  EXPECT_EQ(windows.Window(2).posX, 30);
  EXPECT_EQ(windows.Window(2).settings.homeY, 8);
  // The home position reaches the text object with the command itself, without a call to
  // ApplyFontSettings.
  EXPECT_EQ(text.state().homeX, 12);
  Run("WinMsgLength", {"ON"});
  EXPECT_EQ(windows.Window(2).settings.vertical, 1);
  EXPECT_EQ(windows.Window(2).vertical, 1);
  EXPECT_EQ(Run("WinAlign", {SJ("中")}), 0);
  EXPECT_EQ(windows.Window(2).settings.alignment, WindowSettings::kCentre);
  // An unknown alignment word leaves the earlier choice in place instead of falling back to a
  // default.
  Run("WinAlign", {"x"});
  EXPECT_EQ(windows.Window(2).settings.alignment, WindowSettings::kCentre);
  EXPECT_EQ(Run("WinNovel", {"ON"}), 0);
  EXPECT_EQ(windows.novelMode(), 1);
  EXPECT_EQ(windows.Window(2).settings.homeX, 150);
  Run("WinNovel", {"OFF"});
  EXPECT_EQ(windows.novelMode(), 0);
  // Leaving novel mode does not bring back the 8 given to WinMsgHome above; home y becomes 27.
  EXPECT_EQ(windows.Window(2).settings.homeY, 27);
  EXPECT_EQ(Run("NotAWindowCommand"), -1);
}

TEST_F(MessageWindowsTest, ShowingAndHidingWithTheFade) {
  EXPECT_EQ(windows.Current().settings.hidden, 1);
  EXPECT_EQ(Run("WinOn", {"ON"}), 5);
  EXPECT_EQ(windows.Current().settings.hidden, 0);
  EXPECT_EQ(windows.Current().settings.frameFade, 255);
  EXPECT_EQ(systemIcons, 1);
  // The frame appears after one frame of blending.
  windows.Window(0).posY = 440;
  DrawFrame();
  EXPECT_EQ(PixelAt(scene.View(), 400, 500), (Rgb8{0, 0, 0}));
  DrawFrame();
  EXPECT_EQ(PixelAt(scene.View(), 400, 500), (Rgb8{0, 100, 0}));
  // With this set, a change made with the fade argument already shows in the next drawn frame, for
  // hiding as well as for showing.
  context.immediate = true;
  Run("WinOff", {"ON"});
  EXPECT_EQ(windows.Current().settings.frameFade, 0);
  EXPECT_EQ(systemIcons, 0);
  DrawFrame();
  EXPECT_EQ(PixelAt(scene.View(), 400, 500), (Rgb8{0, 0, 0}));
  Run("WinFrame", {"ON"});
  EXPECT_EQ(windows.Current().settings.hidden, 0);
  EXPECT_EQ(systemIcons, 0);  // untouched by WinFrame
  DrawFrame();
  EXPECT_EQ(PixelAt(scene.View(), 400, 500), (Rgb8{0, 100, 0}));
  // The third field suppresses the window for this drawing, although its settings still say it is
  // shown.
  DrawFrame(MessageFrameState{0, 0, 1, 7});  // hidden by the player
  EXPECT_EQ(PixelAt(scene.View(), 400, 500), (Rgb8{0, 0, 0}));
}

// Keywords of the arguments are matched without regard to case, like the command names.
TEST_F(MessageWindowsTest, KeywordsIgnoreCase) {
  for (const char* on : {"ON", "on", "On"}) {
    SCOPED_TRACE(on);
    Run("WinNovel", {on});
    EXPECT_EQ(windows.novelMode(), 1);
    // Switched off again before the next spelling, so each pass has to set the mode itself.
    Run("WinNovel", {"off"});
    EXPECT_EQ(windows.novelMode(), 0);
    Run("WinMsgLength", {on});
    EXPECT_EQ(windows.Current().settings.vertical, 1);
    Run("WinMsgLength", {"off"});
    Run("WinFrame", {on, on});
    EXPECT_EQ(windows.Current().settings.hidden, 0);
    EXPECT_EQ(windows.Current().settings.frameFade, 255);
    Run("WinOff");
    EXPECT_EQ(windows.Current().settings.hidden, 1);
    Run("WinOn", {on});
    EXPECT_EQ(windows.Current().settings.frameFade, 255);
  }
  Run("WinNumber", {"n", "full", "comma"});
  EXPECT_EQ(Text(), "－１，２３４");
  Run("WinClear");
  Run("WinNumber", {"n", "FULL", "COMMA"});
  EXPECT_EQ(Text(), "－１，２３４");
  Run("WinClear");
  // Neither word is recognised, so the number comes out in one-byte digits without a separator.
  Run("WinNumber", {"n", "fulls", "com"});  // a keyword is the whole argument
  EXPECT_EQ(Text(), "-1234");
}

TEST_F(MessageWindowsTest, NumbersStringsRubyAndIcons) {
  EXPECT_EQ(Run("WinNumber", {"n", "Full", "Comma"}), 0);
  EXPECT_EQ(Text(), "－１，２３４");
  Run("WinClear");
  Run("WinNumber", {"n", "", "Comma"});
  Run("WinNumber", {"big"});
  // An unknown name adds no text at all, not a 0: the expected string is "-1,234" followed
  // directly by "1234567".
  Run("WinNumber", {"nothing"});
  EXPECT_EQ(Text(), "-1,2341234567");
  Run("WinClear");
  Run("WinString", {"n"});
  Run("WinString", {"s"});
  Run("WinString", {"nothing"});
  EXPECT_EQ(Text(), "-1234文字");
  Run("WinRubi", {SJ("漢字"), SJ("かんじ")});
  // The base goes into the cells like other text, while the reading is kept as a separate ruby
  // entry.
  EXPECT_EQ(windows.Current().rubyCount, 1);
  // No icon table is loaded here, yet the unknown name still takes up a cell of the icon kind.
  Run("WinEmo", {"x"});
  EXPECT_EQ(windows.Current().cells[windows.Current().count - 1].kind, CharCell::kIcon);
}

TEST_F(MessageWindowsTest, ClearingSendsTextToTheBacklogOnlyWhenThereIsSome) {
  windows.AppendText(SJ("ひとつ"));
  Run("WinCurrent", {"1"});
  // The argument picks the window to clear, whichever is current. Window 1 is empty, so nothing
  // goes to the backlog; window 0 is cleared below while window 1 is current.
  Run("WinClear", {"1"});
  EXPECT_TRUE(backlog.empty());
  Run("WinClear", {"0"});
  ASSERT_EQ(backlog.size(), 1u);
  EXPECT_EQ(sjis::ToUtf8(backlog[0]), "ひとつ");
  EXPECT_FALSE(windows.Window(0).HasText());
  Run("WinClear", {"7"});  // no such window
  EXPECT_EQ(backlog.size(), 1u);
}

TEST_F(MessageWindowsTest, SpeakerLinesSetTheNameAndThePlate) {
  windows.AppendRun(SJ("【陽子】\r\nこんにちは"));
  EXPECT_EQ(sjis::ToUtf8(windows.Current().Speaker()), "陽子");
  EXPECT_EQ(Text(), "こんにちは");
  EXPECT_EQ(windows.Current().cells[0].line, 0);
  // A run without brackets keeps the speaker and adds to the text already there.
  windows.AppendRun(SJ("次"));
  EXPECT_EQ(sjis::ToUtf8(windows.Current().Speaker()), "陽子");
  // Without a closing bracket the rest of the run is taken as the name, and the text gains
  // nothing.
  windows.AppendRun(SJ("【名前だけ"));
  EXPECT_EQ(sjis::ToUtf8(windows.Current().Speaker()), "名前だけ");
  EXPECT_EQ(Text(), "こんにちは次");
  // A name longer than the field is cut on a character boundary.
  windows.AppendRun(SJ("【" + std::string(40, 'x') + "あ】"));
  EXPECT_EQ(windows.Current().Speaker().size(), 31u);
}

TEST_F(MessageWindowsTest, NamePlateFromTheTableOrRendered) {
  Run("WinOn");
  Run("WinPos", {"0", "440"});
  windows.AppendRun(SJ("【陽子】はい"));
  DrawFrame();
  // The plate's pixel 10, 40 lands at the window's left edge, seven rows below its top at 440.
  EXPECT_EQ(PixelAt(scene.View(), 0, 447), (Rgb8{250, 1, 2}));
  // This speaker is not in the plate table, so the name has to be rendered.
  windows.AppendRun(SJ("【誰か】はい"));
  DrawFrame();
  // The rendered plate: the name in white over its dark rim, from (66, 442).
  int white = 0, rim = 0;
  for (int y = 442; y < 478; ++y)
    for (int x = 66; x < 140; ++x) {
      const Rgb8 c = PixelAt(scene.View(), x, y);
      white += c.r > 200 && c.g > 200 && c.b > 200;
      rim += c == Rgb8{70, 75, 136};
    }
  EXPECT_GT(white, 20);
  EXPECT_GT(rim, 20);
}

// A scene gives the same speaker page after page (each page end empties the plate): the name
// is drawn once, and every frame shows what a plate drawn afresh would, through the large-text
// setting (which leaves the plate as it is) and a speaker table that gives and then takes away
// the speaker's plate picture.
TEST_F(MessageWindowsTest, TheRenderedPlateIsDrawnOncePerSpeaker) {
  const std::string faces = "name,file,x,y,w,h\r\n";
  // The reference side has a text object of its own, so no text state is shared with the windows
  // under test.
  CMessageText freshText{renderer, &pictures};
  CMessageWindows fresh{freshText, pictures};
  fresh.StartGame(kFormat8888, "", faces);
  // With an empty plate table both sides must render every name, including the one that had a
  // picture in SetUp.
  windows.SetTables("", faces);
  CMessageLayer freshScene;
  // Both sides get the same commands and one drawing per call, so whatever advances by the frame
  // stays in step and the rows can be compared byte for byte.
  auto sameFrame = [&] {
    for (CMessageWindows* w : {&windows, &fresh}) {
      w->Execute("WinOn", {}, context);
      w->Execute("WinPos", {"0", "440"}, context);
    }
    DrawFrame();
    freshScene.Create(800, 600, kFormat8888);
    Rect touched;
    fresh.Draw(freshScene.View(), {}, &touched);
    const PixelView a = scene.View(), b = freshScene.View();
    for (int y = 0; y < 600; ++y)
      if (std::memcmp(a.row(y), b.row(y), 800 * 4) != 0) return false;
    return true;
  };
  auto line = [&](CMessageWindows& w, const char* run) {
    w.ClearCurrent();
    w.AppendRun(SJ(run));
  };
  line(windows, "【誰か】はい");
  line(windows, "【誰か】また");
  line(fresh, "【誰か】また");
  EXPECT_EQ(windows.NamePlate().draws(), 1u);
  EXPECT_TRUE(sameFrame());

  windows.SetDisplayAids({.largeText = true});
  fresh.SetDisplayAids({.largeText = true});
  line(windows, "【誰か】大きく");
  line(fresh, "【誰か】大きく");
  EXPECT_EQ(windows.NamePlate().draws(), 1u);
  EXPECT_TRUE(sameFrame());

  const std::string table = "name,a,b,c,x,y,w,h\r\n" + SJ("誰か") + ",1,2,3,10,40,120,30\r\n";
  // While the picture is in use the rendered plate is kept, so taking the picture away brings it
  // back without a second draw.
  windows.SetTables(table, faces);  // its plate picture now
  line(windows, "【誰か】絵");
  windows.SetTables("", faces);  // and the rendered plate again
  line(windows, "【誰か】名");
  line(fresh, "【誰か】名");
  EXPECT_EQ(windows.NamePlate().draws(), 1u);
  EXPECT_TRUE(sameFrame());

  // A different name does force a redraw; its table row went with SetTables, so it is rendered too
  // and the count rises to 2.
  line(windows, "【陽子】次");
  EXPECT_EQ(windows.NamePlate().draws(), 2u);
}

TEST_F(MessageWindowsTest, ClickWaitIconBlinksWhileAllTextIsShown) {
  Run("WinOn");
  windows.AppendText(SJ("あ"));
  windows.StartDisplay(0);
  const MessageFrameState waiting{1, 0, 0, 9};
  DrawFrame(waiting);  // still fading in: no icon
  EXPECT_EQ(PixelAt(scene.View(), 640, 565), (Rgb8{0, 0, 0}));
  // Ends the fade, which the icon waits for, without running through the frames.
  windows.ShowAll();
  std::vector<Rgb8> seen;
  for (int i = 0; i < 25; ++i) {
    DrawFrame(waiting);
    seen.push_back(PixelAt(scene.View(), 640, 565));
  }
  EXPECT_EQ(seen[0], (Rgb8{255, 0, 0}));
  EXPECT_EQ(seen[8], (Rgb8{255, 0, 0}));
  // Red on frames 0 and 8, blue on 9 and red again on 19: the two halves of the strip appear in
  // turn at the same place.
  EXPECT_EQ(seen[9], (Rgb8{0, 0, 255}));
  EXPECT_EQ(seen[19], (Rgb8{255, 0, 0}));
  DrawFrame(MessageFrameState{1, 1, 0, 9});  // skip mode: no icon
  EXPECT_EQ(PixelAt(scene.View(), 640, 565), (Rgb8{0, 0, 0}));
  DrawFrame(MessageFrameState{0, 0, 0, 9});  // not waiting
  EXPECT_EQ(PixelAt(scene.View(), 640, 565), (Rgb8{0, 0, 0}));
}

TEST_F(MessageWindowsTest, RevealEndsAfterTheLastCellStartsAndFades) {
  windows.AppendText(SJ("あいうえおかきくけこさしすせそたちつてと"));
  windows.StartDisplay(0);
  int endedAt = -1;
  int frame = 0;
  // The bound of 40 ends the loop if the reveal never completes. frame counts the drawings made:
  // the last character starts in frame 19, its fade ends in frame 28, and the loop leaves with 29.
  for (; frame < 40 && !windows.DisplayComplete(); ++frame)
    if (DrawFrame(MessageFrameState{1, 0, 0, 8})) endedAt = frame;
  EXPECT_EQ(endedAt, 19);  // the 20th frame starts the 20th character
  EXPECT_EQ(frame, 29);    // then its ten-frame fade
}

TEST_F(MessageWindowsTest, TextReadBeforeIsShownAtOnce) {
  windows.AppendText(SJ("あいう"));
  windows.StartDisplay(1);
  // Already true before any frame is drawn, so text read before skips the reveal.
  EXPECT_TRUE(windows.DisplayComplete());
}

TEST_F(MessageWindowsTest, FaceFromTheFaceTable) {
  Run("WinOn");
  Run("WinPos", {"0", "440"});
  EXPECT_EQ(Run("Face", {"A"}), 0);
  EXPECT_TRUE(windows.FaceShown());
  EXPECT_EQ(windows.TextOriginX(0), 32);
  DrawFrame();
  // The face covers x 20 to 119 and y 450 to 569, so this probe hits the face and the one at x 600
  // hits only the frame.
  EXPECT_EQ(PixelAt(scene.View(), 30, 500), (Rgb8{9, 9, 9}));
  EXPECT_EQ(PixelAt(scene.View(), 600, 500), (Rgb8{0, 0, 200}));  // window 0's own frame with a face
  // A failed load also takes down face A, which was showing until now.
  Run("Face", {"B"});                                             // its picture cannot be read
  EXPECT_FALSE(windows.FaceShown());
  Run("Face", {"nobody"});
  EXPECT_FALSE(windows.FaceShown());
  // The name is recorded even when the table has no such face.
  EXPECT_EQ(windows.faceName(), "nobody");
  DrawFrame();
  EXPECT_EQ(PixelAt(scene.View(), 30, 500), (Rgb8{0, 100, 0}));
}

TEST_F(MessageWindowsTest, WithoutAFaceTableFaceOnlyRecordsTheName) {
  windows.StartGame(kFormat8888, "", "");
  Run("Face", {"A"});
  EXPECT_EQ(windows.faceName(), "A");
  EXPECT_FALSE(windows.FaceShown());
}

TEST_F(MessageWindowsTest, WinImageReplacesTheWindowsOwnFrame) {
  pictures.Add("other.bmp", 600, 100, 1, 1, 1);
  EXPECT_EQ(Run("WinImage", {"other.bmp"}), 5);
  EXPECT_STREQ(windows.Current().settings.frameName, "other.bmp");
  // A picture that cannot be read clears the stored name; "other.bmp" does not stay behind.
  Run("WinImage", {"missing.bmp"});
  EXPECT_STREQ(windows.Current().settings.frameName, "");
}

TEST_F(MessageWindowsTest, NovelModeUsesTheFullScreenFrame) {
  // Without the ON argument the frame is there in the first drawing; with it, one frame of
  // blending comes first.
  Run("WinOn");
  Run("WinNovel", {"ON"});
  DrawFrame();
  EXPECT_EQ(PixelAt(scene.View(), 5, 5), (Rgb8{50, 50, 50}));
}

}  // namespace

#include "game/script/message/window_save_record.h"

namespace {

TEST_F(MessageWindowsTest, AWindowSurvivesASaveAndALoad) {
  Run("WinOn");
  Run("WinPos", {"5", "440"});
  Run("WinFontColor", {"1", "2", "3"});
  // Cells take their colour from the text object when they are appended, so the new colour must be
  // applied before the text for cells[0].blue to be 3.
  windows.ApplyFontSettings();
  windows.AppendRun(SJ("【陽子】こんにちは"));
  Run("WinRubi", {SJ("漢字"), SJ("かんじ")});
  const std::string bytes = window_save_record::Encode(windows.Window(0));
  // 21260 bytes cannot hold the layer, whose alpha alone has 800 * 600 = 480000 pixels; the
  // picture has to be made again after a load.
  ASSERT_EQ(bytes.size(), 21260u);
  // Encoding the same window twice must give the same bytes, or the comparison after the load
  // would mean nothing.
  EXPECT_EQ(window_save_record::Encode(windows.Window(0)), bytes);

  windows.StartGame(kFormat8888, "", "");
  ASSERT_TRUE(window_save_record::Decode(bytes, windows.Window(0)));
  windows.RestoreAfterLoad(0, 0, "");
  // Restoring renders from the record but must leave its saved fields as they were.
  EXPECT_EQ(window_save_record::Encode(windows.Window(0)), bytes);
  EXPECT_EQ(Text(), "こんにちは漢字");
  EXPECT_EQ(windows.Window(0).posX, 5);
  EXPECT_EQ(windows.Window(0).cells[0].blue, 3);
  int ink = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) ink += windows.Layer(0).Alpha().row(y)[x] != 0;
  EXPECT_GT(ink, 100);  // rendered again
}

TEST_F(MessageWindowsTest, ADamagedWindowRecordIsBroughtBackIntoRange) {
  windows.AppendText(SJ("あいう"));
  Run("WinRubi", {SJ("字"), SJ("じ")});
  std::string bytes = window_save_record::Encode(windows.Window(0));
  // Writes a 32-bit value at the member's own offset in the struct, so these edits rely on the
  // record having the memory layout of MessageWindow.
  auto put = [&](size_t offset, int32_t v) { std::memcpy(bytes.data() + offset, &v, 4); };
  put(offsetof(MessageWindow, count), 100000);
  put(offsetof(MessageWindow, rubyCount), -5);
  put(offsetof(MessageWindow, cells) + offsetof(CharCell, kind), 77);
  put(offsetof(MessageWindow, cells) + offsetof(CharCell, size), 1 << 30);
  put(offsetof(MessageWindow, settings) + offsetof(WindowSettings, alignment), 9);
  // Fills the whole field and leaves no terminator; after decoding, the name must end within the
  // field, at 31 characters.
  std::memset(bytes.data() + offsetof(MessageWindow, speaker), 'x', MessageWindow::kSpeakerBytes);
  std::memset(bytes.data() + offsetof(MessageWindow, settings) + offsetof(WindowSettings, frameName), 'y', 32);
  MessageWindow& w = windows.Window(1);
  // Values out of range do not make Decode fail. It pulls them in: the count of 100000 becomes
  // 400, the ruby count of -5 becomes 0, the size of 1 << 30 becomes 1000, and the unknown kind
  // and alignment get a default.
  ASSERT_TRUE(window_save_record::Decode(bytes, w));
  EXPECT_EQ(w.count, 400);
  EXPECT_EQ(w.rubyCount, 0);
  EXPECT_EQ(w.cells[0].kind, CharCell::kOneByte);
  EXPECT_EQ(w.cells[0].size, 1000);
  EXPECT_EQ(w.settings.alignment, WindowSettings::kLeft);
  EXPECT_EQ(w.Speaker().size(), 31u);
  EXPECT_EQ(strnlen(w.settings.frameName, 32), 31u);
  // Renders the repaired record; there is no value to compare, the call only has to get through
  // it.
  windows.RestoreAfterLoad(1, 0, "");
  // A record one byte short is refused, and the window is left empty instead of keeping the 400
  // cells from the decode before.
  EXPECT_FALSE(window_save_record::Decode(bytes.substr(1), w));
  EXPECT_EQ(w.count, 0);
}

}  // namespace

namespace {

// The accessibility aids: the larger text is the window's text laid out again at 125 %, drawn
// from the view while the window's own record keeps the normal size; the backdrop is opaque
// black under a translucent frame, over whatever the scene shows.
TEST_F(MessageWindowsTest, LargerTextAndTheBackdropChangeOnlyTheDrawing) {
  pictures.Add("main_sys02.bmp", 800, 160, 0, 200, 0, 128);  // a half-transparent frame
  // Started again after the frame picture was replaced, so that the windows use the
  // half-transparent one.
  windows.StartGame(kFormat8888, "", "");
  Run("WinOn");
  context.immediate = true;
  Run("WinOn", {"ON"});
  windows.Window(0).posY = 440;
  // At 22 pixels each these take 506 pixels and fit on one line; at the larger 27 they need 621
  // and wrap to a second.
  const std::string line = "一二三四五六七八九十一二三四五六七八九十一二三";  // 23 characters
  windows.AppendText(SJ(line));
  windows.StartDisplay(1);
  auto paintScene = [&] {
    scene.Create(800, 600, kFormat8888);
    // Byte 2 of the four bytes of a pixel is red in this format.
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) scene.View().row(y)[x * 4 + 2] = 255;  // a red scene
  };
  paintScene();
  Rect touched;
  windows.Draw(scene.View(), {}, &touched);
  // A corner of the frame away from the text, so only the scene, the backdrop and the frame decide
  // its colour.
  const Rgb8 seeThrough = PixelAt(scene.View(), 790, 595);
  EXPECT_GT(seeThrough.r, 0);  // the scene shows through the frame

  windows.SetDisplayAids({.largeText = true, .backdrop = true});
  paintScene();
  windows.Draw(scene.View(), {}, &touched);
  const Rgb8 backed = PixelAt(scene.View(), 790, 595);
  EXPECT_EQ(backed.r, 0);  // black under the frame: nothing of the scene
  EXPECT_GT(backed.g, 0);
  // The record keeps one line at the normal size; the view has two, of larger cells.
  const MessageWindow& own = windows.Window(0);
  EXPECT_EQ(own.cells[0].size, 22);
  EXPECT_EQ(own.cells[own.count - 1].line, 0);
  const MessageWindow& shown = windows.Shown(0);
  // Integer division: 22 * 125 / 100 gives 27.
  EXPECT_EQ(shown.cells[0].size, 22 * CMessageWindows::kLargePercent / 100);
  EXPECT_EQ(shown.cells[shown.count - 1].line, 1);
  // Reading the text goes through the window's own record, so the wrapped view does not change it.
  EXPECT_EQ(Text(), line);
}

}  // namespace
