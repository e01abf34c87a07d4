/*
 * Checks the message window's text layout on windows built in memory, without drawing anything.
 * AppendText, AppendRuby and AppendIcon add cells to a MessageWindow and take size, colour and
 * line length from a MessageTextState. PlaceCell later turns a cell into a screen position with
 * the state it is given then, so home, area and alignment can change after the text is in.
 * Relayout reads one window and fills another, and RevealStep advances the same cells frame by
 * frame. Texts are written in UTF-8 and converted by SJ, since the layout works on Shift-JIS
 * bytes.
 */
#include "game/script/message/message_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/script/message/kinsoku.h"
#include "platform/sjis.h"

using namespace message_layout;

namespace {

std::unique_ptr<MessageWindow> NewWindow() {
  auto w = std::make_unique<MessageWindow>();
  w->Reset();
  return w;
}

std::string Repeat(const std::string& utf8, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += utf8;
  return s;
}

// The laid-out text as UTF-8 lines joined by "|"; a suppressed break shows as "~", an icon as "@".
std::string Lines(const MessageWindow& w) {
  std::string sjisOut;
  int line = 0;
  for (int i = 0; i < w.count; ++i) {
    const CharCell& c = w.cells[i];
    EXPECT_GE(c.line, line) << "cell " << i;
    for (; line < c.line; ++line) sjisOut += "|";
    if (c.kind == CharCell::kBreak) continue;
    if (c.kind == CharCell::kSuppressedBreak)
      sjisOut += "~";
    else if (c.kind == CharCell::kIcon)
      sjisOut += "@";
    else
      sjisOut += c.text;
  }
  return sjis::ToUtf8(sjisOut);
}

struct LayoutCase {
  const char* name;
  std::string input;     // UTF-8
  std::string expected;  // lines as Lines() writes them
};

TEST(MessageLayout, LineBreakingTable) {
  const std::string a25 = Repeat("あ", 25), a26 = Repeat("あ", 26);
  // A default line holds 26 two-byte characters or 52 one-byte ones. In the case of 25 characters
  // and "「", the bracket would be the 26th and end the line, so the break goes in front of it. The
  // written break after it is then suppressed, and "い" follows the bracket on the same line.
  const std::vector<LayoutCase> cases = {
      {"short text stays on one line", "あいう", "あいう"},
      {"the 27th character starts a new line", a26 + "い", a26 + "|い"},
      {"a no-line-start mark stands as the 27th unit", a26 + "。い", a26 + "。|い"},
      {"two closing marks both stay", a26 + "」。い", a26 + "」。|い"},
      {"an opening bracket before a written break moves down", "あ「\r\nい", "あ|「い"},
      {"a full line's bracket moves down, its written break suppressed", a25 + "「\r\nい", a25 + "|「~い"},
      {"an opening bracket that ends a full line moves down", a25 + "「い", a25 + "|「い"},
      {"a closing mark after a written break moves up", "あい\r\n、う", "あい、|う"},
      {"a chain of closing marks all move up", "あ\r\n、。う", "あ、。|う"},
      {"one-byte brackets and marks are never moved", "ab(\r\n!c", "ab(|!c"},
      {"half-width characters count half", Repeat("a", 52) + "b", Repeat("a", 52) + "|b"},
      {"a break written where the automatic break fell makes no empty line", a26 + "\r\nい", a26 + "|~い"},
      {"a written break elsewhere makes a line", "あ\r\n\r\nい", "あ||い"},
      {"a lone LF or CR breaks as well", "あ\nい\rう", "あ|い|う"},
  };
  for (const auto& tc : cases) {
    auto w = NewWindow();
    MessageTextState state;
    EXPECT_EQ(AppendText(*w, state, SJ(tc.input)), 1) << tc.name;
    EXPECT_EQ(Lines(*w), tc.expected) << tc.name;
  }
}

TEST(MessageLayout, TextAddedInPiecesBreaksLikeOneRun) {
  auto whole = NewWindow(), pieces = NewWindow();
  MessageTextState state;
  const std::string text = SJ(Repeat("あ", 25) + "「" + "\r\n" + Repeat("か", 30));
  AppendText(*whole, state, text);
  // Each character here is two bytes long and so is "\r\n", so steps of 2 cut none of them in
  // half. The bracket and the break after it arrive in separate calls, so the rules have to look
  // back at cells already in the window.
  for (size_t i = 0; i < text.size(); i += 2) AppendText(*pieces, state, text.substr(i, 2));
  EXPECT_EQ(Lines(*whole), Lines(*pieces));
}

TEST(MessageLayout, TrailByteThatLooksLikeMarkupStaysInItsCharacter) {
  // Second bytes that read as "[", "\\" and "@" on their own.
  std::string text = "\x83\x5B\x95\x5C\x81\x40";  // ー 表 (full-width space)
  auto w = NewWindow();
  MessageTextState state;
  ASSERT_EQ(AppendText(*w, state, text), 1);
  // Three cells from six bytes show that each lead byte took the next byte with it, whatever that
  // byte means alone.
  ASSERT_EQ(w->count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w->cells[i].kind, CharCell::kTwoByte);
  EXPECT_EQ(std::string(w->cells[1].text), "\x95\x5C");
}

TEST(MessageLayout, LeadByteWithoutSecondByteIsDropped) {
  auto w = NewWindow();
  MessageTextState state;
  const std::string text = std::string("a") + "\x82";
  // The lone lead byte adds no cell, yet the result is still 1: 0 is kept for a window that has
  // run out of cells.
  EXPECT_EQ(AppendText(*w, state, std::string_view(text.data(), text.size())), 1);
  EXPECT_EQ(w->count, 1);
  EXPECT_EQ(w->cells[0].kind, CharCell::kOneByte);
}

TEST(MessageLayout, CellsRunOutAt400) {
  auto w = NewWindow();
  MessageTextState state;
  state.charsPerLine = 1000;  // no automatic breaks: every cell is a character
  EXPECT_EQ(AppendText(*w, state, SJ(Repeat("あ", 399))), 1);
  // One cell is left after 399 characters, so "い" goes in and "う" does not. Text before the limit
  // is kept even when the call returns 0.
  EXPECT_EQ(AppendText(*w, state, SJ("いう")), 0);
  EXPECT_EQ(w->count, 400);
  EXPECT_EQ(sjis::ToUtf8(w->cells[399].text), "い");
  EXPECT_EQ(AppendText(*w, state, "x"), 0);
  EXPECT_EQ(AppendIcon(*w, state, 0), 0);
  // With no room for the base, the ruby entry is left out as well, so no range points past the
  // cells.
  EXPECT_EQ(AppendRuby(*w, state, SJ("字"), SJ("じ")), 0);
  EXPECT_EQ(w->count, 400);
  EXPECT_EQ(w->rubyCount, 0);
}

TEST(MessageLayout, PositionsSizesAndColours) {
  auto w = NewWindow();
  MessageTextState state;
  state.red = 10, state.green = 20, state.blue = 30;
  AppendText(*w, state, SJ("あa"));
  state.size = 12;
  AppendText(*w, state, SJ("い\r\nう"));
  ASSERT_EQ(w->count, 5);
  EXPECT_EQ(w->cells[0].x, 0);
  EXPECT_EQ(w->cells[1].x, 22);
  EXPECT_EQ(w->cells[2].x, 33);
  EXPECT_EQ(w->cells[0].red, 10);
  EXPECT_EQ(w->cells[3].size, 12);
  // The tallest character sets the height of a line, here 22 against 12.
  EXPECT_EQ(w->lineHeights[0], 22);
  EXPECT_EQ(w->lineHeights[1], 12);
  EXPECT_EQ(w->lineStarts[0], 4);
  EXPECT_EQ(w->cells[4].y, 22);
  EXPECT_EQ(w->cells[4].line, 1);
  EXPECT_EQ(LineWidth(*w, 0), 45);

  // On screen: the 12-pixel character sits on the bottom of the 22-pixel line.
  state.homeX = 5, state.homeY = 7;
  EXPECT_EQ(PlaceCell(*w, state, 0).y, 7 + 14);
  EXPECT_EQ(PlaceCell(*w, state, 2).y, 7 + 14 + 10);
  EXPECT_EQ(PlaceCell(*w, state, 2).x, 5 + 33);
  EXPECT_EQ(PlaceCell(*w, state, 4).y, 7 + 22 + 28);
}

TEST(MessageLayout, Alignment) {
  auto w = NewWindow();
  MessageTextState state;
  state.areaWidth = 100;
  AppendText(*w, state, SJ("あい\r\nう"));
  state.alignment = WindowSettings::kCentre;
  // Each line is aligned by its own width: 44 pixels start at 28 and 22 pixels at 39. Cell 2 is
  // the break, so "う" is cell 3.
  EXPECT_EQ(PlaceCell(*w, state, 0).x, (100 - 44) / 2);
  EXPECT_EQ(PlaceCell(*w, state, 3).x, (100 - 22) / 2);
  state.alignment = WindowSettings::kRight;
  EXPECT_EQ(PlaceCell(*w, state, 1).x, 100 - 44 + 22);
}

TEST(MessageLayout, VerticalTextRunsInColumnsRightToLeft) {
  auto w = NewWindow();
  MessageTextState state;
  state.vertical = 1;
  state.areaWidth = 600;
  state.homeX = 3;
  state.homeY = 2;
  AppendText(*w, state, SJ("あい\r\nう"));
  const CellPlace a = PlaceCell(*w, state, 0), i = PlaceCell(*w, state, 1), u = PlaceCell(*w, state, 3);
  // Home changes its axes with the text: homeY counts inwards from the right edge and homeX down
  // from the top. The first column stands at 600 - 22 - 16 = 562, and the second, one line height
  // and one gap further left, at 526.
  EXPECT_EQ(a.x, 600 - 22 - (2 + 14));
  EXPECT_EQ(a.y, 3);
  EXPECT_EQ(i.x, a.x);
  EXPECT_EQ(i.y, 3 + 22);
  EXPECT_EQ(u.x, 600 - 22 - (2 + 22 + 28));
  EXPECT_EQ(u.y, 3);
  state.alignment = WindowSettings::kCentre;
  // Centring now works down the column: two characters take 44 of a length of 400, which starts
  // them at 178 below the home offset of 3.
  EXPECT_EQ(PlaceCell(*w, state, 0).y, 3 + (400 - 44) / 2);
}

TEST(MessageLayout, MoreThanTwentyLinesStopRecordingButKeepPlacing) {
  auto w = NewWindow();
  MessageTextState state;
  for (int line = 0; line < 25; ++line) {
    state.size = line == 22 ? 30 : 22;  // one taller line past the table
    AppendText(*w, state, "a\r\n");
  }
  EXPECT_EQ(w->lineHeights[19], 22);
  EXPECT_EQ(w->lineStarts[19], 40);  // line 20 starts at cell 40
  const int first22 = 44;
  ASSERT_EQ(w->cells[first22].line, 22);
  EXPECT_EQ(LineHeight(*w, 22), 30);
  EXPECT_EQ(LineHeight(*w, 21), 22);
  EXPECT_EQ(w->cells[first22].y, 22 * 22);
  EXPECT_EQ(w->cells[first22 + 2].y, 22 * 22 + 30);
  EXPECT_EQ(PlaceCell(*w, state, first22).y, 22 * 22 + 14 * 23);
}

TEST(MessageLayout, RubyCoversItsBaseAndIsBounded) {
  auto w = NewWindow();
  MessageTextState state;
  AppendText(*w, state, SJ("ab"));
  AppendRuby(*w, state, SJ("漢字"), SJ("かんじ"));
  ASSERT_EQ(w->rubyCount, 1);
  // Both ends of a ruby range are cell indexes and belong to the range: "ab" takes cells 0 and 1,
  // the base 2 and 3.
  EXPECT_EQ(w->ruby[0].first, 2);
  EXPECT_EQ(w->ruby[0].last, 3);
  EXPECT_EQ(sjis::ToUtf8(w->ruby[0].text), "かんじ");

  // A ruby past the field is cut on a character boundary; entries past 20 are dropped.
  AppendRuby(*w, state, SJ("字"), std::string(300, 'r'));
  EXPECT_EQ(std::string(w->ruby[1].text).size(), sizeof(w->ruby[1].text) - 1);
  // Only the ruby entry is dropped once the table is full; the base character still gets its cell,
  // which is why the count below includes all 25.
  for (int i = 0; i < 25; ++i) AppendRuby(*w, state, SJ("字"), SJ("じ"));
  EXPECT_EQ(w->rubyCount, MessageWindow::kMaxRuby);
  EXPECT_EQ(w->count, 2 + 2 + 1 + 25 + 1);  // one automatic break on the way
}

TEST(MessageLayout, RubyAfterAnAutomaticBreakStartsAtItsCharacter) {
  auto w = NewWindow();
  MessageTextState state;
  AppendText(*w, state, SJ(Repeat("あ", 26)));
  AppendRuby(*w, state, SJ("字"), SJ("じ"));
  ASSERT_EQ(w->rubyCount, 1);
  EXPECT_EQ(w->cells[w->ruby[0].first].kind, CharCell::kTwoByte);
  EXPECT_EQ(w->cells[w->ruby[0].first].line, 1);
}

TEST(MessageLayout, IconsTakeTheWidthOfATwoByteCharacter) {
  auto w = NewWindow();
  MessageTextState state;
  AppendText(*w, state, SJ(Repeat("あ", 25)));
  AppendIcon(*w, state, 3);
  AppendIcon(*w, state, -1);
  // The first icon fills the line as its 26th unit and the second goes to the next line, so there
  // are 25 characters, two icons and a break. An icon number of -1 takes up a cell too.
  ASSERT_EQ(w->count, 28);
  EXPECT_EQ(w->cells[25].kind, CharCell::kIcon);
  EXPECT_EQ(w->cells[25].icon, 3);
  EXPECT_EQ(w->cells[25].Width(), 22);
  EXPECT_EQ(Lines(*w), Repeat("あ", 25) + "@|@");
}

TEST(MessageLayout, SpeakerLines) {
  // One line break after "】" belongs to the name and is removed. "\n\r" is no such pair, so its
  // "\r" stays in the speech. Without a closing bracket the whole rest is the name and the speech
  // is empty.
  struct Case {
    std::string run, name, speech;
    bool speaker;
  } cases[] = {
      {"【陽子】\r\nこんにちは", "陽子", "こんにちは", true},
      {"【陽子】こんにちは", "陽子", "こんにちは", true},
      {"【陽子】\n\r次", "陽子", "\r次", true},
      {"【陽子", "陽子", "", true},
      {"【】", "", "", true},
      {"陽子】こんにちは", "", "", false},
  };
  for (const auto& c : cases) {
    SpeakerLine line;
    const std::string run = SJ(c.run);
    ASSERT_EQ(SplitSpeakerLine(run, line), c.speaker) << c.run;
    if (!c.speaker) continue;
    EXPECT_EQ(sjis::ToUtf8(line.name), c.name) << c.run;
    EXPECT_EQ(sjis::ToUtf8(line.speech), c.speech) << c.run;
  }
  // A second byte equal to the first byte of "】" (0x81) does not end the name: "ー" is 0x81 0x5B,
  // and 0x81 0x81 (＝) followed by 0x7A 'z'.
  SpeakerLine line;
  const std::string tricky = SJ("【") + "\x81\x81" + "z" + SJ("】") + "x";
  ASSERT_TRUE(SplitSpeakerLine(tricky, line));
  EXPECT_EQ(line.name, "\x81\x81z");
  EXPECT_EQ(line.speech, "x");
}

TEST(MessageLayout, SpeakerNameIsCutToItsFieldOnACharacterBoundary) {
  auto w = NewWindow();
  // The field keeps at most 31 bytes. Twenty two-byte characters are cut to 15, which is 30 bytes,
  // as half a character may not stay; with "a" in front the same 15 fill all 31.
  w->SetSpeaker(SJ(Repeat("あ", 20)));
  EXPECT_EQ(w->Speaker().size(), 30u);
  w->SetSpeaker("a" + SJ(Repeat("あ", 20)));
  EXPECT_EQ(w->Speaker().size(), 31u);
  w->Clear();
  EXPECT_TRUE(w->Speaker().empty());
}

TEST(MessageLayout, RevealAtEachSpeed) {
  struct Case {
    int speed;
    int frames;        // frames to run
    // From the table: speed 9 starts the whole text in one step, speed 10 starts three cells a
    // frame, speeds 7 and 8 one a frame, and speed 6 two in four frames. At speed 0 two cells have
    // started after 16 frames.
    int startedAfter;  // cells started after those frames
  } cases[] = {{9, 1, 20}, {8, 5, 5}, {8, 20, 20}, {10, 3, 9}, {0, 16, 2}, {7, 4, 4}, {6, 4, 2}};
  for (const auto& c : cases) {
    auto w = NewWindow();
    MessageTextState state;
    // Long enough for the 20 characters, so no break cell is counted among those started.
    state.charsPerLine = 100;
    AppendText(*w, state, SJ(Repeat("あ", 20)));
    int frame = 0;
    for (; frame < c.frames; ++frame) RevealStep(*w, c.speed, frame);
    EXPECT_EQ(w->revealed, c.startedAfter) << "speed " << c.speed;
  }
}

TEST(MessageLayout, RevealReportsTheLastStartOnce) {
  auto w = NewWindow();
  MessageTextState state;
  AppendText(*w, state, SJ("あいう"));
  EXPECT_FALSE(RevealStep(*w, 8, 0));
  EXPECT_FALSE(RevealStep(*w, 8, 1));
  EXPECT_TRUE(RevealStep(*w, 8, 2));
  EXPECT_FALSE(RevealStep(*w, 8, 3));
  // A started cell is not yet a shown one: the last character is at step 1, so IsFullyShown stays
  // 0 until CompleteDisplay finishes the cells. CompleteDisplay returns 1 when it had something to
  // finish and 0 when called again.
  EXPECT_EQ(w->cells[2].reveal, 1);
  EXPECT_EQ(IsFullyShown(*w), 0);
  EXPECT_EQ(CompleteDisplay(*w), 1);
  EXPECT_EQ(IsFullyShown(*w), 1);
  EXPECT_EQ(CompleteDisplay(*w), 0);
}

TEST(MessageLayout, PlainTextLeavesOutSuppressedBreaksAndIcons) {
  auto w = NewWindow();
  MessageTextState state;
  AppendText(*w, state, SJ(Repeat("あ", 26) + "\r\nい"));
  AppendIcon(*w, state, 0);
  AppendText(*w, state, "z\r\n");
  // The automatic break comes out as "\r\n" and the written one behind it, being suppressed, does
  // not, so the text has one break there as the script does.
  EXPECT_EQ(PlainText(*w, 399), SJ(Repeat("あ", 26) + "\r\nいz\r\n"));
  // The limit is in bytes. Three bytes hold one two-byte character, and the next is left out
  // rather than split.
  EXPECT_EQ(PlainText(*w, 3), SJ("あ"));
}

TEST(MessageLayout, NumberFormatting) {
  // "full" turns sign, commas and digits into two-byte characters. Groups are counted from the
  // right, so 100000 gets one comma and none in front.
  struct Case {
    int64_t value;
    bool full, comma;
    const char* expected;
  } cases[] = {
      {-1234, true, true, "－１，２３４"}, {-1234, false, true, "-1,234"}, {1234567, false, true, "1,234,567"},
      {123, false, true, "123"},           {0, true, false, "０"},         {-2147483648LL, false, false, "-2147483648"},
      {100000, false, true, "100,000"},
  };
  for (const auto& c : cases) EXPECT_EQ(sjis::ToUtf8(FormatNumber(c.value, c.full, c.comma)), c.expected) << c.value;
}

TEST(Kinsoku, TablesHoldTheirCharactersOnly) {
  // The tables are asked by the two Shift-JIS bytes with the lead byte on top: "。" is 0x81 0x42
  // and gives 0x8142.
  auto code = [](const char* utf8) {
    const std::string s = SJ(utf8);
    return static_cast<uint16_t>(static_cast<uint8_t>(s[0]) << 8 | static_cast<uint8_t>(s[1]));
  };
  for (const char* c : {"°", "、", "。", "」", "】", "！", "？", "ヾ", "℃"})
    EXPECT_TRUE(kinsoku::MayNotStartLine(code(c))) << c;
  for (const char* c : {"「", "（", "【", "￥", "‘"}) EXPECT_TRUE(kinsoku::MayNotEndLine(code(c))) << c;
  for (const char* c : {"あ", "「", "ー"}) EXPECT_FALSE(kinsoku::MayNotStartLine(code(c))) << c;
  for (const char* c : {"あ", "」", "。"}) EXPECT_FALSE(kinsoku::MayNotEndLine(code(c))) << c;
}

}  // namespace

// The line-breaking swaps move cells; the ruby and choice ranges that name them by index
// follow, so a ruby stays over its base and each choice's cells stay on its own row.
TEST(MessageLayout, RangesFollowTheCellsTheLineBreakingMoves) {
  auto w = NewWindow();
  MessageTextState state;
  AppendText(*w, state, SJ("あ"));
  AppendRuby(*w, state, SJ("「"), SJ("かぎ"));
  // The bracket was cell 1 when its ruby was recorded. The break takes that place and the bracket
  // becomes cell 2, so both ends of the range must move along.
  AppendText(*w, state, SJ("\r\nい"));  // the bracket moves down past the break
  ASSERT_EQ(w->rubyCount, 1);
  EXPECT_EQ(sjis::ToUtf8(w->cells[w->ruby[0].first].text), "「");
  EXPECT_EQ(w->ruby[0].first, w->ruby[0].last);

  // Two choices as the choice list lays them out; the second starts with a closing mark,
  // which comes back to the end of the first row.
  auto c = NewWindow();
  const char* texts[] = {"行く", "、やめる"};
  for (int i = 0; i < 2; ++i) {
    // The first cell is entered before the text is appended, since the swap happens inside
    // AppendText and must find the range. The last cell is read afterwards and takes in the
    // choice's own break.
    ChoiceRange& r = c->choices[i];
    r.used = 1;
    r.first = c->count;
    AppendText(*c, state, SJ(texts[i]));
    AppendText(*c, state, "\r\n");
    r.last = c->count - 1;
  }
  EXPECT_EQ(Lines(*c), "行く、|やめる");
  for (int i = c->choices[0].first; i <= c->choices[0].last; ++i) EXPECT_EQ(c->cells[i].line, 0) << i;
  // The second choice's characters on its own row are all in its range.
  for (int i = 0; i < c->count; ++i)
    if (c->cells[i].line == 1 && !c->cells[i].IsBreak()) {
      EXPECT_GE(i, c->choices[1].first);
      EXPECT_LE(i, c->choices[1].last);
    }
  // The first range was cells 0 to 2, "行", "く" and the break. The mark slips in before the break,
  // so the range now ends at 3 with the mark at 2.
  EXPECT_EQ(sjis::ToUtf8(c->cells[c->choices[0].last - 1].text), "、") << "the mark moved into the first row's range";
}

// The larger text: the same text laid out again at 125 % in lines of 20 units keeps the
// line-breaking rules, drops the automatic breaks of the normal size and keeps the author's.
TEST(MessageLayout, LargerTextLaysTheCellsOutAgainWithTheSameRules) {
  const std::string a19 = Repeat("あ", 19), a20 = Repeat("あ", 20), a25 = Repeat("あ", 25), a26 = Repeat("あ", 26);
  const std::vector<LayoutCase> cases = {
      {"short text stays on one line", "あいう", "あいう"},
      {"the normal size's automatic break goes, new ones come", a26 + "い", a20 + "|" + Repeat("あ", 6) + "い"},
      {"a no-line-start mark stands as the 21st unit", a20 + "。い", a20 + "。|い"},
      {"an opening bracket that ends a full line moves down", a19 + "「い", a19 + "|「い"},
      {"a closing mark after a written break moves up", "あい\r\n、う", "あい、|う"},
      {"the author's breaks stay", "あ\r\n\r\nい", "あ||い"},
      {"a break written at the normal size's full line stays one break", a26 + "\r\nい",
       a20 + "|" + Repeat("あ", 6) + "|い"},
      {"a bracket carried over the normal size's break is no written break", a25 + "「い",
       a20 + "|" + Repeat("あ", 5) + "「い"},
      {"a break written after 20 units is the larger lines' own", a20 + "\r\nい", a20 + "|~い"},
      {"one-byte brackets and marks are never moved", "ab(\r\n!c", "ab(|!c"},
  };
  MessageTextState larger;
  // 22 pixels at 125 % are 27.5, cut to 27.
  larger.size = 27;
  larger.charsPerLine = 20;
  for (const auto& tc : cases) {
    auto w = NewWindow(), big = NewWindow();
    MessageTextState state;
    AppendText(*w, state, SJ(tc.input));
    // The new window is filled from the cells of the old one, not from the script text. A written
    // break that was suppressed at the normal size must therefore still be known there: after 26
    // characters it becomes the real break once the automatic one is gone.
    Relayout(*w, larger, 125, *big);
    EXPECT_EQ(Lines(*big), tc.expected) << tc.name;
    for (int i = 0; i < big->count; ++i) {
      if (big->cells[i].IsBreak()) continue;
      EXPECT_EQ(big->cells[i].size, 27) << tc.name;
    }
  }
}

TEST(MessageLayout, LargerTextKeepsRubyOverItsBaseAndTheRevealOfEachCharacter) {
  auto w = NewWindow(), big = NewWindow();
  MessageTextState state;
  AppendText(*w, state, SJ(Repeat("あ", 19)));
  AppendRuby(*w, state, SJ("「茜"), SJ("あかね"));
  AppendText(*w, state, SJ("」"));
  // The window has 22 characters on one line, and the first ten count as shown. They lie before
  // the new break, so they keep their indexes in the larger window, where cell 9 is shown and cell
  // 10 has not started.
  for (int i = 0; i < 10; ++i) w->cells[i].reveal = CharCell::kShown;
  MessageTextState larger;
  larger.size = 27;
  larger.charsPerLine = 20;
  Relayout(*w, larger, 125, *big);
  // "「" ends the 20-unit line, so it moves to the next one with "茜", and the ruby with them.
  EXPECT_EQ(Lines(*big), Repeat("あ", 19) + "|「茜」");
  ASSERT_EQ(big->rubyCount, 1);
  EXPECT_EQ(std::string(big->cells[big->ruby[0].first].text), SJ("「"));
  EXPECT_EQ(std::string(big->cells[big->ruby[0].last].text), SJ("茜"));
  EXPECT_EQ(big->cells[9].reveal, CharCell::kShown);
  EXPECT_EQ(big->cells[10].reveal, 0);
}
