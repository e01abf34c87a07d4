/*
 * Checks how script text becomes events, and how those events become window messages once fed to a
 * real event source. Parsing is judged on its own by frame, time and line number, and the meaning
 * of an event by the messages that come out of the source. Bad input must give false and an error
 * that names the place, since scripts are written by hand. The argument that asks for a screen
 * shot is parsed by the same header and tested at the end.
 */
#include "platform/headless/input_script.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/event_source.h"
#include "support/temp_dir.h"

namespace {

// The messages of each event, as the window's event source makes them when the events come
// due one after another.
std::vector<std::vector<PlatformMessage>> Messages(const std::vector<ScriptEvent>& events) {
  // One source serves all the events, so keys and buttons held by one event still count for the
  // next.
  CEventSource source;
  std::vector<std::vector<PlatformMessage>> out;
  for (const ScriptEvent& e : events) {
    // The source is drained after each event, so out[i] holds just the messages of events[i];
    // feeding everything first would lose that split.
    FeedInputActions(e, source);
    out.emplace_back();
    for (PlatformMessage m; source.PollMessage(m);) out.back().push_back(m);
  }
  return out;
}

}  // namespace

TEST(InputScript, ParsesEveryEvent) {
  const char* text =
      "# a run through the title screen\n"
      "\n"
      "0 mouse 100 200\n"
      "5 key down Enter   # comment after an event\n"
      "6 key up enter\r\n"
      "10 click left 400 300\n"
      "11 click right -5 700\n"
      "12 wheel up\n"
      "12 wheel down 2\n"
      "1500ms key down F12\n"
      "20 quit\n"
      "21 terminate\n"
      "22 press middle 1 2\n"
      "23 deactivate";
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, "run.txt", events, error)) << error;
  // The text has 14 lines; the comment and the blank line give no event, which leaves 12.
  ASSERT_EQ(events.size(), 12u);
  const auto messages = Messages(events);

  EXPECT_EQ(events[0].when, ScriptEvent::AtFrame);
  EXPECT_EQ(events[0].at, 0u);
  EXPECT_EQ(events[0].line, 3);
  ASSERT_EQ(messages[0].size(), 1u);
  EXPECT_EQ(messages[0][0].message, UINT(WM_MOUSEMOVE));
  EXPECT_EQ(PointParamX(messages[0][0].lParam), 100);
  EXPECT_EQ(PointParamY(messages[0][0].lParam), 200);

  EXPECT_EQ(messages[1][0].message, UINT(WM_KEYDOWN));
  EXPECT_EQ(messages[1][0].wParam, WPARAM(VK_RETURN));
  // This line spells the key in lower case and ends in \r\n; neither may upset the parser.
  EXPECT_EQ(messages[2][0].message, UINT(WM_KEYUP));

  // A click is a move, a press and a release at the same spot, with the held-button flag.
  const auto& click = messages[3];
  ASSERT_EQ(click.size(), 3u);
  EXPECT_EQ(click[0].message, UINT(WM_MOUSEMOVE));
  EXPECT_EQ(click[1].message, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(click[1].wParam, WPARAM(MK_LBUTTON));
  EXPECT_EQ(click[2].message, UINT(WM_LBUTTONUP));
  EXPECT_EQ(click[2].wParam, WPARAM(0));
  // Index 1 is the press, after the move. The -5 shows that a negative position keeps its sign
  // when packed into lParam.
  EXPECT_EQ(messages[4][1].message, UINT(WM_RBUTTONDOWN));
  EXPECT_EQ(PointParamX(messages[4][1].lParam), -5);

  EXPECT_EQ(WheelDelta(messages[5][0].wParam), 120);
  // Two notches come as two messages of one notch each, -120 and -120, not as a single -240.
  ASSERT_EQ(messages[6].size(), 2u);
  EXPECT_EQ(WheelDelta(messages[6][1].wParam), -120);

  EXPECT_EQ(events[7].when, ScriptEvent::AtTime);
  // The ms suffix makes the number a time on the clock; without it the number is a frame.
  EXPECT_EQ(events[7].at, 1500u);
  EXPECT_EQ(messages[7][0].wParam, WPARAM(VK_F12));

  EXPECT_EQ(messages[8][0].message, UINT(WM_SYSCOMMAND));  // the close button: asks first
  EXPECT_EQ(messages[8][0].wParam, WPARAM(SC_CLOSE));
  // Unlike 'quit' above, 'terminate' gives WM_QUIT directly, with no close request before it.
  EXPECT_EQ(messages[9][0].message, UINT(WM_QUIT));
  ASSERT_EQ(messages[10].size(), 2u);  // press only: a drag can follow
  EXPECT_EQ(messages[10][1].message, UINT(WM_MBUTTONDOWN));
  EXPECT_EQ(messages[11][0].message, UINT(WM_ACTIVATEAPP));
  // A wParam of 0 says that the application is losing activation.
  EXPECT_EQ(messages[11][0].wParam, WPARAM(0));
}

TEST(InputScript, KeyNames) {
  struct Case {
    const char* name;
    // Zero means that no key has this name.
    WPARAM key;
  } cases[] = {{"Backspace", VK_BACK},
               {"Enter", VK_RETURN},
               {"Shift", VK_SHIFT},
               {"Ctrl", VK_CONTROL},
               {"Esc", VK_ESCAPE},
               {"Space", VK_SPACE},
               {"Home", VK_HOME},
               {"End", VK_END},
               {"PageUp", VK_PRIOR},
               {"pagedown", VK_NEXT},
               {"Insert", VK_INSERT},
               {"Delete", VK_DELETE},
               {"S", 'S'},
               {"l", 'L'},
               {"O", 'O'},
               {"F1", VK_F1},
               {"f12", VK_F12},
               {"Up", VK_UP},
               {"F13", 0},
               {"F0", 0},
               {"F01", 0},
               {"Enterprise", 0},
               {"", 0}};
  // Names match whole and in either case: 'l' gives the code of 'L', while 'Enterprise' is not
  // taken for Enter. Function keys stop at F12, and F01 is refused for its leading zero.
  for (const Case& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
}

// Each case breaks one rule of the syntax. Blank and comment lines count towards the number
// reported, and a frame number too large for 64 bits is refused, not wrapped round to a small one.
TEST(InputScript, BadLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* expected;  // the start of the error
  } cases[] = {
      {"frame key down Enter", "t.txt:1: expected a frame number or a time in ms"},
      {"\n\n-3 key down Enter", "t.txt:3: expected a frame number"},
      {"5", "t.txt:1: expected an event after the frame"},
      {"5ms", "t.txt:1: expected an event after the time"},
      {"5 jump", "t.txt:1: unknown event 'jump'"},
      {"5 key down", "t.txt:1: expected 'key down|up NAME'"},
      {"5 key sideways Enter", "t.txt:1: expected 'down' or 'up' after 'key'"},
      {"# ok\n5 key down Hyper", "t.txt:2: unknown key 'Hyper'"},
      {"5 click left 10", "t.txt:1: expected 'click left|right|middle X Y'"},
      {"5 click back 10 10", "t.txt:1: unknown button 'back'"},
      {"5 click left 10 ten", "t.txt:1: bad position '10 ten'"},
      {"5 click left 99999 1", "t.txt:1: bad position"},
      {"5 mouse 1", "t.txt:1: expected 'mouse X Y'"},
      {"5 wheel sideways", "t.txt:1: expected 'up' or 'down' after 'wheel'"},
      {"5 wheel up 0", "t.txt:1: bad notch count '0'"},
      {"5 quit now", "t.txt:1: 'quit' takes nothing after it"},
      {"99999999999999999999 quit", "t.txt:1: expected a frame number"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, "t.txt", events, error)) << c.text;
    // rfind with position 0 can match only at the start, so this is a prefix test, and the rest of
    // the message may vary.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.text << " gave: " << error;
    EXPECT_TRUE(events.empty());
  }
}

TEST(InputScript, LoadsFromAFile) {
  TempDir dir;
  std::vector<ScriptEvent> events;
  std::string error;
  EXPECT_FALSE(LoadInputScript((dir.path() / "missing.txt").string(), events, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  const std::string path = (dir.path() / "in.txt").string();
  // Two good lines come first, to show that one bad line fails the whole load.
  std::ofstream(path) << "1 key down S\n2 key up S\n3 bogus\n";
  EXPECT_FALSE(LoadInputScript(path, events, error));
  // The full message has the path as given, the line number, the reason and then the text of the
  // line.
  EXPECT_EQ(error, path + ":3: unknown event 'bogus': 3 bogus");
}

TEST(InputScript, ShotArguments) {
  ShotRequest shot;
  std::string error;
  ASSERT_TRUE(ParseShotArgument("120:out/title.png", shot, error));
  EXPECT_EQ(shot.frame, 120u);
  EXPECT_EQ(shot.path, "out/title.png");
  // The frame ends at the first colon and the path keeps the others, so a path with a drive letter
  // works.
  ASSERT_TRUE(ParseShotArgument("1:C:odd:name.png", shot, error));  // only the first colon splits
  EXPECT_EQ(shot.path, "C:odd:name.png");
  // Refused are an empty frame or path, a sign of either kind and frame 0, because the first frame
  // presented is number 1.
  for (const char* bad : {"", "title.png", ":a.png", "0:a.png", "-1:a.png", "+5:a.png", "x:a.png", "5:"}) {
    EXPECT_FALSE(ParseShotArgument(bad, shot, error)) << bad;
    EXPECT_EQ(error.rfind("--shot ", 0), 0u) << error;
  }
}
