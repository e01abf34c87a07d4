#include "game/script/backlog.h"

#include <gtest/gtest.h>

#include <string>

#include "game/script/message/message_layout.h"
#include "platform/sjis.h"
#include "support/script_run_fixture.h"

namespace {

// A window holding text as the script leaves it: the window's own size, alignment and place.
MessageWindow WindowWith(const std::string& sjis, int size = 22) {
  MessageWindow w{};
  w.Reset();
  MessageTextState state;
  state.size = size;
  state.red = 200, state.green = 100, state.blue = 50;
  message_layout::AppendText(w, state, sjis);
  w.settings.alignment = WindowSettings::kCentre;
  w.settings.vertical = 1;
  w.vertical = 1;
  w.posX = 30, w.posY = 400;
  return w;
}

TEST(Backlog, APageIsLaidOutAgainAtTheBacklogsSize) {
  CBacklog b;
  b.AddPage(WindowWith(SJ("一行目\r\n二行目"), 28));
  ASSERT_EQ(b.count(), 1);
  const MessageWindow& page = b.Page(0);
  EXPECT_EQ(message_layout::PlainText(page, 399), SJ("一行目\r\n二行目"));
  EXPECT_EQ(page.settings.alignment, WindowSettings::kLeft);
  EXPECT_EQ(page.settings.vertical, 0);
  EXPECT_EQ(page.vertical, 0);
  EXPECT_EQ(page.posX, 0);
  EXPECT_EQ(page.posY, 0);
  for (int i = 0; i < page.count; ++i) EXPECT_EQ(page.cells[i].size, 18) << i;
  // Placed for 18: the second character 18 pixels on, the second line 18 pixels down; the
  // colours stay as the text had them.
  EXPECT_EQ(page.cells[1].x, 18);
  EXPECT_EQ(page.lineHeights[0], 18);
  EXPECT_EQ(page.cells[page.lineStarts[0]].y, 18);
  EXPECT_EQ(page.cells[0].red, 200);
}

// After 150 pages the backlog holds the 99 newest, oldest first.
TEST(Backlog, After150PagesTheNinetyNineNewestInOrder) {
  CBacklog b;
  for (int i = 0; i < 150; ++i) b.AddPage(WindowWith(std::to_string(i)));
  ASSERT_EQ(b.count(), 99);
  for (int page = 0; page < 99; ++page)
    EXPECT_EQ(message_layout::PlainText(b.Page(page), 399), std::to_string(150 - 99 + page)) << page;
  // Before the ring is full, page i is slot i.
  CBacklog few;
  for (int i = 0; i < 5; ++i) few.AddPage(WindowWith(std::to_string(i)));
  EXPECT_EQ(few.count(), 5);
  for (int page = 0; page < 5; ++page) EXPECT_EQ(few.SlotOfPage(page), page);
}

// The voices heard with a page stay with it; the next text starts with none.
TEST(Backlog, EachPageKeepsTheVoicesPlayedWithIt) {
  CBacklog b;
  b.Record(5, "v1.ogg");
  b.Record(9, "v2.ogg");
  b.AddPage(WindowWith(SJ("声")));
  b.AddPage(WindowWith(SJ("無声")));
  EXPECT_TRUE(CBacklog::AnyVoice(b.PageVoices(0)));
  EXPECT_FALSE(CBacklog::AnyVoice(b.PageVoices(1)));
  EXPECT_FALSE(CBacklog::AnyVoice(b.current()));
  const auto names = b.VoiceNames(b.SlotOfPage(0));
  EXPECT_EQ(names[0], "v1.ogg");
  EXPECT_EQ(names[4], "v2.ogg");
  EXPECT_EQ(names[1], "");
}

// The game's windows feed it: each cleared page with its speaker goes in; a new game starts
// with an empty backlog.
TEST(Backlog, ClearedWindowsEnterItAndANewGameEmptiesIt) {
  RunFixture f(SJ("<WinOn>\r\n【千】\r\n一頁目<KW><WinClear>\r\n二頁目<KW><WinClear>\r\n三頁目<KW>\r\n"));
  auto run = f.Make();
  run->Load();
  run->gameMain().SetAnswerClickWaits(true);
  run->gameMain().StartGame("main.txt");
  f.Frames(30);
  const CBacklog& b = run->gameMain().backlog();
  ASSERT_EQ(b.count(), 2);
  EXPECT_EQ(b.Page(0).Speaker(), SJ("千"));
  EXPECT_EQ(message_layout::PlainText(b.Page(0), 399), SJ("一頁目"));
  EXPECT_EQ(b.Page(1).Speaker(), "");  // a clear empties the speaker
  EXPECT_EQ(message_layout::PlainText(b.Page(1), 399), SJ("二頁目"));
  run->gameMain().StartGame("main.txt");
  EXPECT_EQ(b.count(), 0);
  EXPECT_EQ(b.writePosition(), 0);
}

TEST(Backlog, TheStoreIsARingOfAHundredSlots) {
  CBacklog v;
  const MessageWindow page = WindowWith("x");
  v.Record(4, "music.ogg");  // not a voice channel
  v.Record(15, "x.ogg");
  v.Record(14, std::string(40, 'a'));
  EXPECT_EQ(v.Name(0, 14), std::string(31, 'a'));
  EXPECT_EQ(v.Name(0, 4), "");
  for (int i = 0; i < 150; ++i) v.AddPage(page);
  EXPECT_EQ(v.count(), 99);
  EXPECT_EQ(v.writePosition(), 50);
  v.Record(5, "a.ogg");
  for (int i = 0; i < 100; ++i) v.AddPage(page);
  EXPECT_EQ(v.Name(50, 5), "");  // emptied when the ring came round to it
  v.Clear();
  EXPECT_EQ(v.count(), 0);
  EXPECT_EQ(v.writePosition(), 0);
}

// A slot's page is made only as text enters it: before that, and again after a new game
// empties the backlog, every page reads as an empty window; a page written over a cleared
// slot holds only its own text.
TEST(Backlog, ASlotNotYetWrittenReadsAsAnEmptyPage) {
  CBacklog v;
  MessageWindow empty{};
  empty.Reset();
  auto plain = [](const MessageWindow& w) { return message_layout::PlainText(w, 399); };
  EXPECT_EQ(v.Page(0).count, 0);
  EXPECT_EQ(plain(v.Page(5)), plain(empty));
  v.AddPage(WindowWith(SJ("一頁目の長い文")));
  v.AddPage(WindowWith(SJ("二頁目")));
  EXPECT_EQ(plain(v.Page(1)), SJ("二頁目"));
  v.Clear();
  EXPECT_EQ(v.Page(0).count, 0);
  EXPECT_EQ(v.Page(1).count, 0);
  v.AddPage(WindowWith("x"));
  EXPECT_EQ(plain(v.Page(0)), "x");
}

}  // namespace
