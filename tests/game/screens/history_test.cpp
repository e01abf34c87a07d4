#include "game/screens/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/screens/yes_no_manager.h"
#include "game/script/message/message_layout.h"
#include "game/script/message/message_text.h"
#include "game/text/text_renderer.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"
#include "support/key_presses.h"

namespace {

constexpr uint8_t kPlateRed = 0xC0, kPlateGreen = 0x20, kPlateBlue = 0x90;

// A backlog screen over a black scene: the bar's parts are one colour, each speaker plate of
// "name_chip.bmp" another; the store and the speaker table are the test's own.
struct HistoryFixture {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
  CTextRenderer renderer;
  CMessageText text{renderer};
  CBacklog backlog;
  std::vector<message_tables::Speaker> speakers =
      message_tables::ParseSpeakers(SJ("名前,予備1,予備2,予備3,X,Y,幅,高さ\r\nひより,0,0,0,0,36,200,36\r\n"));
  std::vector<std::string> sounds, trace;
  std::vector<std::array<std::string, CBacklog::kVoices>> replays;
  int stops = 0, ended = 0, gameEnded = 0;
  CGameTask game{host, "game", "game"};
  CYesNoManager dialog{host, YesNoParts{.target = [this]() -> CDirectDrawSurface& { return back; }}};
  std::unique_ptr<CHistory> history;

  HistoryFixture() {
    surfaces.SetFormatCode(kFormat8888);
    surfaces.CreateSurface(back, 800, 600);
    renderer.Init();
    ScreenParts parts{.loadSurface =
                          [this](CDirectDrawSurface& s, const std::string& name) {
                            if (name == "name_chip.bmp") {
                              surfaces.CreateSurface(s, 200, 144);
                              s.Fill(0, 0, 0);
                              s.FillRect(0, 36, 200, 36, kPlateRed, kPlateGreen, kPlateBlue);
                              s.alphaMap().Fill(255);
                              return 1;
                            }
                            surfaces.CreateSurface(s, 128, 512);
                            s.Fill(40, 40, 60);
                            return 1;
                          },
                      .target = [this]() -> CDirectDrawSurface& { return back; },
                      .yesNo = &dialog,
                      .trace = [this](std::string_view l) { trace.emplace_back(l); },
                      .playSound = [this](std::string_view s) { sounds.emplace_back(s); },
                      .createSurface = [this](CDirectDrawSurface& s, int w,
                                              int h) { return surfaces.CreateSurface(s, w, h) == 0 ? 1 : 0; },
                      .drawGame = [](CDirectDrawSurface& into) { into.FillRect(700, 590, 4, 4, 200, 200, 200); },
                      .gameMain = &game};
    history = std::make_unique<CHistory>(
        host, std::move(parts),
        HistoryParts{
            .backlog = &backlog,
            .text = &text,
            .speakers = [this]() -> const std::vector<message_tables::Speaker>& { return speakers; },
            .replayVoices = [this](const std::array<std::string, CBacklog::kVoices>& n) { replays.push_back(n); },
            .stopVoices = [this] { ++stops; }});
    game.Start();
  }
  void AddPage(const std::string& sjis, const std::string& speaker = {}) {
    MessageWindow w{};
    w.Reset();
    message_layout::AppendText(w, MessageTextState{}, sjis);
    w.SetSpeaker(speaker);
    backlog.AddPage(w);
  }
  int Open() {
    return history->Open(&game, [this] { ++ended; });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
      tasks.Sweep();
    }
  }
  void Send(UINT message, WPARAM w = 0, int x = 0, int y = 0) {
    history->OnMessage(nullptr, message, w, MakePointParam(x, y));
  }
  void Key(WPARAM key) { Send(WM_KEYDOWN, key); }
  void Wheel(int delta) { Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16); }
  void Click(int x, int y) {
    Send(WM_MOUSEMOVE, 0, x, y);
    Send(WM_LBUTTONDOWN, 0, x, y);
    Send(WM_LBUTTONUP, 0, x, y);
  }
  // Whether any pixel of the back buffer inside the rectangle is not black.
  bool Drawn(int x0, int y0, int x1, int y1) const {
    const PixelView v = back.View();
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = v.row(y) + x * 4;
        if (p[0] | p[1] | p[2]) return true;
      }
    return false;
  }
};

TEST(History, RefusedWhileTheBacklogIsEmpty) {
  HistoryFixture f;
  EXPECT_EQ(f.Open(), 0);
  EXPECT_FALSE(f.history->IsRunning());
  EXPECT_TRUE(f.game.list() != nullptr && !f.game.removeRequested);  // the game goes on
  f.AddPage("a");
  EXPECT_EQ(f.Open(), 1);
  EXPECT_EQ(f.Open(), 0);  // already open
  // The game main leaves the list by the caller's hand (CGameApp::OpenOverGame, asserted in
  // GameAppActions.TheBacklogActionsOpenTheBacklogOverTheGame), not the screen's.
  EXPECT_FALSE(f.game.removeRequested);
}

// Opened at the newest page; Page Up and the wheel go back (not below the oldest), the arrows
// with the change sound; Page Down on the newest page closes it with the cancel sound, the
// voices stopped and the owner told.
TEST(History, ScrollsByKeysWheelAndArrowsAndPageDownOnTheNewestCloses) {
  HistoryFixture f;
  for (int i = 0; i < 3; ++i) f.AddPage(std::to_string(i));
  ASSERT_EQ(f.Open(), 1);
  EXPECT_EQ(f.history->scroll(), 2);
  f.Key(VK_PRIOR);  // the input of the frame that opened it is not the screen's
  EXPECT_EQ(f.history->scroll(), 2);
  f.Frames(1);
  EXPECT_EQ(f.back.View().row(591)[701 * 4], 100);  // the scene under it, darkened
  ASSERT_EQ(f.history->phase(), CHistory::kRunning);
  f.Key(VK_PRIOR);
  EXPECT_EQ(f.history->scroll(), 1);
  f.Wheel(120);
  EXPECT_EQ(f.history->scroll(), 0);
  f.Key(VK_PRIOR);
  EXPECT_EQ(f.history->scroll(), 0);
  f.Wheel(-120);
  EXPECT_EQ(f.history->scroll(), 1);
  f.Click(CHistory::kUpX + 5, CHistory::kUpY + 5);
  EXPECT_EQ(f.history->scroll(), 0);
  f.Click(CHistory::kDownX + 5, CHistory::kDownY + 5);
  f.Click(CHistory::kDownX + 5, CHistory::kDownY + 5);
  f.Click(CHistory::kDownX + 5, CHistory::kDownY + 5);  // the arrow stops at the newest page
  EXPECT_EQ(f.history->scroll(), 2);
  EXPECT_EQ(f.sounds, std::vector<std::string>(4, SJ("change.ogg")));
  EXPECT_EQ(f.ended, 0);
  f.Key(VK_NEXT);
  f.Frames(1);
  EXPECT_FALSE(f.history->IsRunning());
  EXPECT_EQ(f.history->phase(), CHistory::kClosed);
  EXPECT_EQ(f.ended, 1);
  EXPECT_EQ(f.stops, 1);
  EXPECT_EQ(f.sounds.back(), SJ("cancel.ogg"));
  // The game's screen is drawn again, no longer darkened.
  EXPECT_EQ(f.back.View().row(591)[701 * 4], 200);
}

TEST(History, TheRightButtonCloses) {
  HistoryFixture f;
  f.AddPage("a");
  ASSERT_EQ(f.Open(), 1);
  f.Frames(1);
  f.Send(WM_RBUTTONDOWN);
  f.Send(WM_RBUTTONUP);
  f.Frames(1);
  EXPECT_EQ(f.ended, 1);
}

// While a confirmation dialog is open, keys, wheel, clicks and the right button do nothing.
TEST(History, InputIsIgnoredWhileADialogIsOpen) {
  HistoryFixture f;
  for (int i = 0; i < 3; ++i) f.AddPage(std::to_string(i));
  ASSERT_EQ(f.Open(), 1);
  f.Frames(1);
  ASSERT_EQ(f.dialog.Ask(CYesNoManager::kQuitConfirmation), 1);
  f.Key(VK_PRIOR);
  f.Wheel(120);
  f.Click(CHistory::kUpX + 5, CHistory::kUpY + 5);
  f.Send(WM_RBUTTONUP);
  f.Frames(1);
  EXPECT_EQ(f.history->scroll(), 2);
  EXPECT_TRUE(f.history->IsRunning());
  EXPECT_TRUE(f.sounds.empty());
}

// The thumb: the pointer's place on the track gives the page; the bottom of the track gave
// one past the newest page and now gives the newest.
TEST(History, TheThumbGivesAPageOnTheTrackHeldToThePages) {
  const struct {
    int y, pages, scroll;
  } cases[] = {
      {0, 10, 0},        {69, 10, 0},  {57 - 23, 10, 0}, {300, 10, 5},  {57 + 464 - 23, 10, 9},
      {69 + 488, 10, 9}, {599, 10, 9}, {599, 1, 0},      {599, 99, 98}, {300, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CHistory::ScrollForPointer(c.y, c.pages), c.scroll) << "y " << c.y << " pages " << c.pages;

  HistoryFixture f;
  for (int i = 0; i < 10; ++i) f.AddPage(std::to_string(i));
  ASSERT_EQ(f.Open(), 1);
  f.Frames(1);
  // A press on the track jumps; dragging follows the pointer down to the track's end.
  f.Send(WM_LBUTTONDOWN, 0, CHistory::kTrackX + 5, 100);
  EXPECT_EQ(f.history->scroll(), CHistory::ScrollForPointer(100, 10));
  f.Send(WM_MOUSEMOVE, 0, CHistory::kTrackX + 5, 599);
  EXPECT_EQ(f.history->scroll(), 9);
  f.Send(WM_LBUTTONUP, 0, CHistory::kTrackX + 5, 599);
  f.Send(WM_MOUSEMOVE, 0, CHistory::kTrackX + 5, 100);  // no longer dragging
  EXPECT_EQ(f.history->scroll(), 9);
}

TEST(History, PageHeightsFollowTheirFirstThreeLines) {
  const struct {
    const char* text;
    int height;
  } cases[] = {
      {"a", 18 + 54},
      {"a\r\nb", 18 + 18 + 54 + 14},
      {"a\r\nb\r\nc", 18 * 3 + 54 + 28},
      {"a\r\nb\r\nc\r\nd", 18 * 3 + 54 + 28},
  };
  for (const auto& c : cases) {
    CBacklog b;
    MessageWindow w{};
    w.Reset();
    message_layout::AppendText(w, MessageTextState{}, c.text);
    b.AddPage(w);
    EXPECT_EQ(CHistory::PageHeight(b.Page(0)), c.height) << c.text;
  }
  MessageWindow empty{};
  empty.Reset();
  EXPECT_EQ(CHistory::PageHeight(empty), 54 - 14);
}

// A speaker in the table shows its plate picture at the page's left; another speaker's name is
// drawn from x 80 on; a page without a speaker shows nothing left of its text.
TEST(History, APlateForASpeakerInTheTableElseTheNameDrawn) {
  HistoryFixture f;
  f.AddPage(SJ("一"), SJ("ひより"));
  f.AddPage(SJ("二"), SJ("誰か"));
  f.AddPage(SJ("三"));
  ASSERT_EQ(f.Open(), 1);
  f.Key(VK_PRIOR);
  f.Frames(1);
  f.Key(VK_PRIOR);
  f.Key(VK_PRIOR);
  ASSERT_EQ(f.history->scroll(), 0);
  f.Frames(1);
  const std::vector<int>& heights = f.history->pageHeights();
  ASSERT_EQ(heights.size(), 3u);
  const int y0 = CHistory::kFirstPageY, y1 = y0 + heights[0], y2 = y1 + heights[1];
  // The plate: its own colour over its width (184 of its 200) and height (36, not 39).
  const PixelView v = f.back.View();
  const uint8_t* p = v.row(y0 + 10) + 20 * 4;
  EXPECT_EQ((std::array<int, 3>{p[2], p[1], p[0]}), (std::array<int, 3>{kPlateRed, kPlateGreen, kPlateBlue}));
  EXPECT_TRUE(f.Drawn(183, y0 + 10, 184, y0 + 11));
  EXPECT_FALSE(f.Drawn(184, y0 + 10, 186, y0 + 11));
  EXPECT_FALSE(f.Drawn(0, y0 + 36, 184, y0 + 39));
  // The drawn name starts at x 80, nothing left of it.
  EXPECT_TRUE(f.Drawn(80, y1 - 4, 80 + 2 * 18 + 4, y1 + 18));
  EXPECT_FALSE(f.Drawn(0, y1 - 4, 79, y1 + 18));
  // No speaker: nothing left of the text; the text itself is there.
  EXPECT_FALSE(f.Drawn(0, y2 - 4, 189, y2 + 30));
  EXPECT_TRUE(f.Drawn(190, y2, 190 + 20, y2 + 40));
}

// A page that played voices has a voice button; a click on it plays that page's voices again.
TEST(History, AClickOnAPagesVoiceButtonReplaysItsVoices) {
  HistoryFixture f;
  f.backlog.Record(5, "v_a.ogg");
  f.backlog.Record(8, "v_b.ogg");
  f.AddPage("a");
  f.AddPage("b");                  // no voices
  f.backlog.Record(6, "now.ogg");  // the text on screen: not a page yet
  ASSERT_EQ(f.Open(), 1);
  f.Frames(1);
  EXPECT_TRUE(f.history->voiceButtons().empty());  // the newest page has none
  f.Key(VK_PRIOR);
  ASSERT_EQ(f.history->voiceButtons().size(), 1u);
  const CHistory::VoiceButton b = f.history->voiceButtons()[0];
  EXPECT_EQ(b.page, 0);
  EXPECT_EQ(b.x, CHistory::kVoiceX);
  EXPECT_EQ(b.y, CHistory::kFirstPageY - 2);
  f.Click(b.x + 3, b.y + 3);
  ASSERT_EQ(f.replays.size(), 1u);
  EXPECT_EQ(f.replays[0][0], "v_a.ogg");
  EXPECT_EQ(f.replays[0][3], "v_b.ogg");
  EXPECT_EQ(f.replays[0][1], "");
  f.Click(b.x + 3, b.y + 40);  // beside it: nothing
  EXPECT_EQ(f.replays.size(), 1u);
}

// The arrows light up while the pointer is over them, and fade again after.
TEST(History, ArrowHighlightsRiseAndFall) {
  HistoryFixture f;
  f.AddPage("a");
  ASSERT_EQ(f.Open(), 1);
  f.Frames(1);
  f.Send(WM_MOUSEMOVE, 0, CHistory::kUpX + 2, CHistory::kUpY + 2);
  f.Frames(3);
  EXPECT_EQ(f.history->upFade(), 120);
  EXPECT_EQ(f.history->downFade(), 0);
  f.Frames(10);
  EXPECT_EQ(f.history->upFade(), 255);
  f.Send(WM_MOUSEMOVE, 0, 10, 10);
  f.Frames(2);
  EXPECT_EQ(f.history->upFade(), 235);
}

}  // namespace

namespace {

// The keys over four pages (page 0 with voices), opened on the newest: Up and Down scroll a page
// (Down never closes, unlike Page Down), Enter plays the top page's voices again once the arrows
// have been used, Esc closes. Each key is followed by a frame.
TEST(History, TheArrowsScrollEnterReplaysAndEscCloses) {
  const struct {
    const char* keys;
    int scroll;
    int replays;
    bool open;
  } table[] = {
      {"Up", 2, 0, true},
      {"Up Up Up Up Up", 0, 0, true},  // not before the oldest
      {"Down", 3, 0, true},            // on the newest: stays open
      {"Up Up Up Enter", 0, 1, true},
      {"Up Enter", 2, 0, true},  // page 2 has no voices
      {"Enter", 3, 0, true},     // the keyboard does not lead yet
      {"Up Esc", 2, 0, false},
      {"PageUp Down", 3, 0, true},
  };
  for (const auto& row : table) {
    HistoryFixture f;
    f.backlog.Record(5, "v_a.ogg");
    for (int i = 0; i < 4; ++i) f.AddPage(std::to_string(i));
    ASSERT_EQ(f.Open(), 1);
    f.Frames(1);
    PressKeys(*f.history, row.keys, [&f] { f.Frames(1); });
    EXPECT_EQ(f.replays.size(), static_cast<size_t>(row.replays)) << row.keys;
    EXPECT_EQ(f.history->IsRunning(), row.open) << row.keys;
    if (row.open) {
      EXPECT_EQ(f.history->scroll(), row.scroll) << row.keys;
    }
  }
}

// The focus frame rings the top page once an arrow was used, and goes with a pointer move;
// Page Up and Down alone do not show it (a shot of the paged backlog stays as it was).
TEST(History, TheFocusFrameShowsAfterAnArrowUntilThePointerMoves) {
  HistoryFixture f;
  for (int i = 0; i < 3; ++i) f.AddPage(std::to_string(i));
  ASSERT_EQ(f.Open(), 1);
  f.Frames(1);
  auto framed = [&f] {
    const uint8_t* p = f.back.View().row(60) + 2 * 4;  // the frame's left side
    return p[2] == 255 && p[1] == 214 && p[0] == 0;
  };
  PressKeys(*f.history, "PageUp", [&f] { f.Frames(1); });
  EXPECT_FALSE(f.history->keyboard());
  EXPECT_FALSE(framed());
  PressKeys(*f.history, "Down", [&f] { f.Frames(1); });
  EXPECT_TRUE(f.history->keyboard());
  EXPECT_TRUE(framed());
  f.Send(WM_MOUSEMOVE, 0, 400, 300);
  f.Frames(1);
  EXPECT_FALSE(framed());
}

}  // namespace
