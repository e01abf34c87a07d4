#include "platform/input_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/event_source.h"
#include "platform/headless/input_script.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

std::vector<PlatformMessage> Drain(CEventSource& source) {
  std::vector<PlatformMessage> out;
  for (PlatformMessage m; source.PollMessage(m);) out.push_back(m);
  return out;
}

bool SameMessages(const std::vector<PlatformMessage>& a, const std::vector<PlatformMessage>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].message != b[i].message || a[i].wParam != b[i].wParam || a[i].lParam != b[i].lParam) return false;
  return true;
}

}  // namespace

// Everything the platform can give the event source, recorded at its frame, then parsed back
// and fed again: the same messages, with the same flags (held keys and buttons, repeats,
// double clicks, a fast wheel in one message), at the same frames. The game's own pointer warp
// is no input of the player's and is not recorded.
TEST(InputRecorder, ARecordReplaysToTheSameMessages) {
  TempDir dir;
  const std::string path = (dir.path() / "record.txt").string();
  uint64_t frame = 0;
  CInputRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(
      path, "made by a test\nseed 1", [&frame] { return frame; }, error))
      << error;
  CEventSource live;
  live.SetRecorder(&recorder);
  struct Step {
    uint64_t frame;
    std::function<void(CEventSource&)> input;
  };
  const std::vector<Step> steps = {
      {0, [](CEventSource& e) { e.WarpTo(5, 5); }},  // the game's own, which its replay makes again
      {0, [](CEventSource& e) { e.MoveTo(100, 200); }},
      {3, [](CEventSource& e) { e.Key(VK_SHIFT, true); }},
      {3, [](CEventSource& e) { e.Key('R', true); }},
      {4, [](CEventSource& e) { e.Key('R', true, true); }},  // auto-repeat
      {5, [](CEventSource& e) { e.Key('R', false); }},
      {5, [](CEventSource& e) { e.Key(VK_SHIFT, false); }},
      {7, [](CEventSource& e) { e.Button(0, true, 1); }},
      {7, [](CEventSource& e) { e.Button(0, false); }},
      {8, [](CEventSource& e) { e.Button(0, true, 2); }},  // the double click
      {8, [](CEventSource& e) { e.MoveTo(-20, 700); }},    // a drag outside the picture
      {9, [](CEventSource& e) { e.Button(0, false); }},
      {10, [](CEventSource& e) { e.Wheel(3); }},
      {11, [](CEventSource& e) { e.Wheel(-1); }},
      {12, [](CEventSource& e) { e.PadButton(ControllerButton::A, true); }},  // recorded as the key it gives
      {12, [](CEventSource& e) { e.PadButton(ControllerButton::A, false); }},
      {13, [](CEventSource& e) { e.Key(VK_MENU, true); }},
      {13, [](CEventSource& e) { e.Key(VK_F1 + 3, true); }},
      {14, [](CEventSource& e) { e.Key(VK_F1 + 3, false); }},
      {14, [](CEventSource& e) { e.Key(VK_MENU, false); }},
      {15, [](CEventSource& e) { e.Key(0xBA, true); }},  // no name in the script: said in a comment
      {20, [](CEventSource& e) { e.Activate(false); }},
      {21, [](CEventSource& e) { e.Activate(true); }},
      {30, [](CEventSource& e) { e.CloseButton(); }},
      {31, [](CEventSource& e) { e.Quit(); }},
  };
  std::vector<PlatformMessage> expected;
  for (const Step& s : steps) {
    frame = s.frame;
    s.input(live);
    // A replay gives everything but the warp's move and the unnamed key.
    for (const PlatformMessage& m : Drain(live))
      if (!(m.message == WM_MOUSEMOVE && m.lParam == MakePointParam(5, 5)) && m.wParam != 0xBA) expected.push_back(m);
  }
  const std::string text = ReadAll(path);
  EXPECT_EQ(text.rfind("# made by a test\n# seed 1\n0 mouse 100 200\n", 0), 0u) << text;
  EXPECT_NE(text.find("# 15: key 0xBA has no name in the input script; left out"), std::string::npos) << text;
  EXPECT_NE(text.find("4 key down R repeat\n"), std::string::npos) << text;
  EXPECT_NE(text.find("8 press left double\n"), std::string::npos) << text;
  EXPECT_NE(text.find("10 wheel up 3 together\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("5 5"), std::string::npos) << text;

  std::vector<ScriptEvent> events;
  ASSERT_TRUE(ParseInputScript(text, "record.txt", events, error)) << error;
  CEventSource replay;
  std::vector<PlatformMessage> got;
  for (const ScriptEvent& e : events) {
    FeedInputActions(e, replay);
    for (const PlatformMessage& m : Drain(replay)) got.push_back(m);
  }
  EXPECT_TRUE(SameMessages(got, expected)) << got.size() << " messages against " << expected.size();
  // Every line keeps its frame.
  std::vector<uint64_t> frames;
  for (const ScriptEvent& e : events) frames.push_back(e.at);
  EXPECT_EQ(frames.front(), 0u);
  EXPECT_EQ(frames.back(), 31u);
  EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
}

TEST(InputRecorder, AFileThatCannotBeWrittenIsSaid) {
  CInputRecorder recorder;
  std::string error;
  EXPECT_FALSE(recorder.Open("/no/such/folder/record.txt", "", nullptr, error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos);
  recorder.Record({.kind = InputAction::Quit});  // nothing happens, nothing breaks
}
