// The one event source both platforms feed: the same input gives the same messages whether it
// came from SDL or from a headless input script.
#include "platform/event_source.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/input_script.h"
#include "platform/sdl/event_translation.h"

namespace {

// Polls until the source has nothing more, so the result holds the messages in the order they were
// queued and the source is left empty.
std::vector<PlatformMessage> Drain(CEventSource& events) {
  std::vector<PlatformMessage> out;
  for (PlatformMessage m; events.PollMessage(m);) out.push_back(m);
  return out;
}

// Only the type and key symbol are set. The modifier field stays zero, so the Shift and Ctrl flags
// expected of later mouse messages cannot come from the event itself; they have to be remembered
// from the earlier key events.
SDL_Event Key(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  return e;
}

SDL_Event Button(uint8_t button, bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x, e.button.y = y;
  e.button.clicks = 1;
  return e;
}

SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x, e.motion.y = y;
  return e;
}

// SDL counts a turn towards the user as negative, so -1 here is the script's "wheel down".
SDL_Event Wheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  return e;
}

// Two messages are equal when their number and both parameters agree; no other field is compared.
bool operator==(const PlatformMessage& a, const PlatformMessage& b) {
  return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

}  // namespace

TEST(EventSource, SdlAndTheInputScriptGiveTheSameMessages) {
  // Shift and Ctrl held over a drag with the left button, the right button while the left is
  // held, a wheel notch, then Alt with a key (system keys, as the window system gives them).
  std::vector<ScriptEvent> script;
  std::string error;
  ASSERT_TRUE(
      ParseInputScript("0 key down Shift\n"
                       "0 key down Ctrl\n"
                       "0 press left 10 20\n"
                       "0 mouse 30 40\n"
                       "0 click right 30 40\n"
                       "0 release left 50 60\n"
                       "0 wheel down\n"
                       "0 key up Ctrl\n"
                       "0 key up Shift\n"
                       "0 key down Alt\n"
                       "0 key down F4\n"
                       "0 key up F4\n"
                       "0 key up Alt\n",
                       "t", script, error))
      << error;
  CEventSource headless;
  // Each script line may stand for several actions: "click right" matches two SDL events below, a
  // press and a release.
  for (const ScriptEvent& e : script) FeedInputActions(e, headless);

  CSdlEventTranslator sdl;
  PointerMapping mapping;
  // Window, output and picture all have one size, so the mapping leaves coordinates as they are
  // and 10,20 from SDL can be compared directly with 10,20 from the script.
  mapping.windowW = mapping.outputW = mapping.pictureW = 800;
  mapping.windowH = mapping.outputH = mapping.pictureH = 600;
  mapping.viewport = FitViewport(800, 600, 800, 600, false);
  sdl.SetMapping(mapping);
  CEventSource real;
  // The same steps as the script, in the same order; a line added to one has to be added to the
  // other.
  for (const SDL_Event& e :
       {Key(SDLK_LSHIFT, true), Key(SDLK_LCTRL, true), Button(SDL_BUTTON_LEFT, true, 10, 20), Motion(30, 40),
        Button(SDL_BUTTON_RIGHT, true, 30, 40), Button(SDL_BUTTON_RIGHT, false, 30, 40),
        Button(SDL_BUTTON_LEFT, false, 50, 60), Wheel(-1), Key(SDLK_LCTRL, false), Key(SDLK_LSHIFT, false),
        Key(SDLK_LALT, true), Key(SDLK_F4, true), Key(SDLK_F4, false), Key(SDLK_LALT, false)}) {
    sdl.Translate(e, real);
  }

  const std::vector<PlatformMessage> a = Drain(headless), b = Drain(real);
  // Must stop the test on a mismatch, because the loop indexes both lists by the length of the
  // first.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_TRUE(a[i] == b[i]) << i << ": " << a[i].message << " " << a[i].wParam << " " << a[i].lParam << " against "
                              << b[i].message << " " << b[i].wParam << " " << b[i].lParam;
  }
  // The flags the window system puts on mouse messages: held buttons and keys.
  ASSERT_GE(a.size(), 6u);
  // Indexes 3 and 5 leave room for one message between the two presses, the move to 30,40. The
  // right press happens at that same point.
  EXPECT_EQ(a[3].message, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(a[3].wParam, WPARAM(MK_LBUTTON | MK_SHIFT | MK_CONTROL));
  EXPECT_EQ(a[5].message, UINT(WM_RBUTTONDOWN));
  // A press counts its own button among the held ones, so the right button's flag is already set
  // here beside the left's.
  EXPECT_EQ(a[5].wParam, WPARAM(MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL));
  // Counted from the end: Alt down, F4 down, F4 up, Alt up, so the third from last is F4 going
  // down while Alt is held.
  EXPECT_EQ(a[a.size() - 3].message, UINT(WM_SYSKEYDOWN));
  EXPECT_EQ(a.back().message, UINT(WM_SYSKEYUP));
}

// Each button is turned into a message through the map as it stands at that moment. Back is
// pressed while it has no action and released after it was given Delete, so its press gives
// nothing and its release gives a key-up alone: three messages from four button events.
TEST(EventSource, ControllerButtonsFollowTheirMap) {
  CEventSource events;
  events.PadButton(ControllerButton::A, true);
  events.PadButton(ControllerButton::B, true);
  events.PadButton(ControllerButton::Back, true);  // nothing by default
  events.SetControllerAction(ControllerButton::Back, {ControllerAction::Key, VK_DELETE});
  events.PadButton(ControllerButton::Back, false);
  const std::vector<PlatformMessage> got = Drain(events);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, UINT(WM_KEYDOWN));
  EXPECT_EQ(got[0].wParam, WPARAM(VK_RETURN));
  EXPECT_EQ(got[1].message, UINT(WM_RBUTTONDOWN));
  EXPECT_EQ(got[2].message, UINT(WM_KEYUP));
  EXPECT_EQ(got[2].wParam, WPARAM(VK_DELETE));
}
