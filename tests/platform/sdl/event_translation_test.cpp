/*
 * Feeds hand-built SDL events to CSdlEventTranslator and checks the Windows-style messages that
 * come out. The translator writes into a CEventSource, which a test then drains to compare kinds,
 * parameters and order. Tests that look at positions install a PointerMapping first, as window
 * coordinates have to become positions in an 800 by 600 picture. The Alt key, the pointer position
 * and the stick's deflection carry over from one call to the next, so the order of the calls is
 * part of each test.
 */
#include "platform/sdl/event_translation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Empties the source in order of arrival. Draining between steps matters, because a message still
// waiting can absorb a later one, as a press does with its repeats.
std::vector<PlatformMessage> Drain(CEventSource& q) {
  std::vector<PlatformMessage> out;
  PlatformMessage m;
  while (q.PollMessage(m)) out.push_back(m);
  return out;
}

// The modifier state is not filled in, so the Alt test sends the Alt key as an event of its own.
SDL_Event KeyEvent(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The clicks count is SDL's number of presses in quick succession: 1 for a single click, 2 for a
// double click and so on.
SDL_Event ButtonEvent(uint8_t button, bool down, int x, int y, int clicks = 1) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x, e.button.y = y;
  e.button.clicks = static_cast<Uint8>(clicks);
  return e;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event PadButton(Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = button;
  return e;
}

// Window and output have the same size, as on a display without pixel scaling. At 1600 by 1200
// each picture pixel covers two window pixels in both directions.
PointerMapping Mapping(int w, int h) {
  PointerMapping m;
  m.windowW = m.outputW = w;
  m.windowH = m.outputH = h;
  m.pictureW = 800, m.pictureH = 600;
  m.viewport = FitViewport(w, h, 800, 600, false);
  return m;
}

}  // namespace

TEST(SdlEventTranslation, KeysTheGameUses) {
  // A vk of 0 stands for a key that has no counterpart and must give no message at all.
  struct Case {
    SDL_Keycode sdl;
    WPARAM vk;
  } cases[] = {
      {SDLK_BACKSPACE, VK_BACK},
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_LSHIFT, VK_SHIFT},
      {SDLK_RSHIFT, VK_SHIFT},
      {SDLK_LCTRL, VK_CONTROL},
      {SDLK_RCTRL, VK_CONTROL},
      {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_SPACE, VK_SPACE},
      {SDLK_HOME, VK_HOME},
      {SDLK_END, VK_END},
      {SDLK_PAGEUP, VK_PRIOR},
      {SDLK_PAGEDOWN, VK_NEXT},
      {SDLK_INSERT, VK_INSERT},
      {SDLK_DELETE, VK_DELETE},
      {SDLK_s, 'S'},
      {SDLK_l, 'L'},
      {SDLK_o, 'O'},
      {SDLK_F1, VK_F1},
      {SDLK_F10, VK_F1 + 9},
      {SDLK_F12, VK_F12},
      {SDLK_LEFT, VK_LEFT},
      {SDLK_DOWN, VK_DOWN},
      {SDLK_5, '5'},
      {SDLK_CAPSLOCK, 0},
      {SDLK_F13, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
    // A new translator and source for each key, so that no state or waiting message reaches the
    // next case.
    CSdlEventTranslator t;
    CEventSource q;
    t.Translate(KeyEvent(c.sdl, true), q);
    t.Translate(KeyEvent(c.sdl, false), q);
    const auto msgs = Drain(q);
    if (c.vk == 0) {
      EXPECT_TRUE(msgs.empty());
      continue;
    }
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(msgs[0].wParam, c.vk);
    // The whole value is compared: a repeat count of 1 and no flag bits, as the key was not down
    // before.
    EXPECT_EQ(msgs[0].lParam, 1);
    EXPECT_EQ(msgs[1].message, UINT(WM_KEYUP));
    EXPECT_EQ(msgs[1].wParam, c.vk);
    EXPECT_NE(msgs[1].lParam & kKeyReleaseBit, 0);
  }
}

TEST(SdlEventTranslation, AutoRepeatAndAlt) {
  CSdlEventTranslator t;
  CEventSource q;
  t.Translate(KeyEvent(SDLK_RETURN, true), q);
  t.Translate(KeyEvent(SDLK_RETURN, true, true), q);
  auto msgs = Drain(q);
  ASSERT_EQ(msgs.size(), 1u);  // the repeat folds into the waiting press
  EXPECT_EQ(msgs[0].lParam & 0xFFFF, 2);
  t.Translate(KeyEvent(SDLK_RETURN, true, true), q);
  msgs = Drain(q);
  ASSERT_EQ(msgs.size(), 1u);  // once taken, a repeat arrives as a press of its own
  EXPECT_EQ(msgs[0].message, UINT(WM_KEYDOWN));
  EXPECT_NE(msgs[0].lParam & kKeyRepeatBit, 0);

  t.Translate(KeyEvent(SDLK_LALT, true), q);
  t.Translate(KeyEvent(SDLK_F4, true), q);
  t.Translate(KeyEvent(SDLK_LALT, false), q);
  // F4 goes up after Alt, so its release is a plain WM_KEYUP although its press was a system key.
  // The release of Alt itself still counts as a system one.
  t.Translate(KeyEvent(SDLK_F4, false), q);
  msgs = Drain(q);
  ASSERT_EQ(msgs.size(), 4u);
  EXPECT_EQ(msgs[0].message, UINT(WM_SYSKEYDOWN));
  EXPECT_EQ(msgs[1].message, UINT(WM_SYSKEYDOWN));
  EXPECT_EQ(msgs[2].message, UINT(WM_SYSKEYUP));
  EXPECT_EQ(msgs[3].message, UINT(WM_KEYUP));
}

TEST(SdlEventTranslation, MouseButtonsCarryPicturePositions) {
  CSdlEventTranslator t;
  t.SetMapping(Mapping(1600, 1200));  // a window at twice the picture size
  CEventSource q;
  t.Translate(ButtonEvent(SDL_BUTTON_LEFT, true, 200, 100), q);
  t.Translate(ButtonEvent(SDL_BUTTON_LEFT, false, 200, 100), q);
  t.Translate(ButtonEvent(SDL_BUTTON_RIGHT, true, 201, 101), q);  // same picture pixel: no move
  t.Translate(ButtonEvent(SDL_BUTTON_RIGHT, false, 201, 101), q);
  t.Translate(ButtonEvent(SDL_BUTTON_MIDDLE, true, 201, 101), q);
  t.Translate(ButtonEvent(SDL_BUTTON_X1, true, 201, 101), q);  // unused button
  const auto msgs = Drain(q);
  // One move, left down and up, right down and up, middle down. The later positions add no move,
  // since 201 / 2 and 101 / 2 are 100 and 50 again, and X1 adds nothing.
  ASSERT_EQ(msgs.size(), 6u);
  EXPECT_EQ(msgs[0].message, UINT(WM_MOUSEMOVE));  // the move comes first: hit tests read it
  EXPECT_EQ(msgs[1].message, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(msgs[1].wParam, WPARAM(MK_LBUTTON));
  EXPECT_EQ(PointParamX(msgs[1].lParam), 100);
  EXPECT_EQ(PointParamY(msgs[1].lParam), 50);
  EXPECT_EQ(msgs[2].message, UINT(WM_LBUTTONUP));
  // On a release wParam no longer holds the button that went up, so with no other button down it
  // is 0.
  EXPECT_EQ(msgs[2].wParam, WPARAM(0));
  EXPECT_EQ(msgs[3].message, UINT(WM_RBUTTONDOWN));
  EXPECT_EQ(msgs[4].message, UINT(WM_RBUTTONUP));
  EXPECT_EQ(msgs[5].message, UINT(WM_MBUTTONDOWN));
}

TEST(SdlEventTranslation, DoubleClicksAndDragsPastTheEdge) {
  CSdlEventTranslator t;
  t.SetMapping(Mapping(800, 600));
  CEventSource q;
  // Presses in quick succession alternate: counts 1 to 4 give down, double, down, double. A third
  // press therefore starts a new pair instead of being a second double click.
  const UINT expected[] = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
  for (int clicks = 1; clicks <= 4; ++clicks) {
    t.Translate(ButtonEvent(SDL_BUTTON_LEFT, true, 10, 10, clicks), q);
    t.Translate(ButtonEvent(SDL_BUTTON_LEFT, false, 10, 10, clicks), q);
  }
  auto msgs = Drain(q);
  ASSERT_EQ(msgs.size(), 9u);  // a move, then four down/up pairs
  // Index 0 is the move, so the presses sit at 1, 3, 5 and 7 with their releases in between.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(msgs[1 + 2 * i].message, expected[i]) << i;

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // Both coordinates lie outside the 800 by 600 window. They are passed on as they are, not
  // clamped to the picture.
  motion.motion.x = -25, motion.motion.y = 700;
  t.Translate(motion, q);
  msgs = Drain(q);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(PointParamX(msgs[0].lParam), -25);  // signed, not 65511
  EXPECT_EQ(PointParamY(msgs[0].lParam), 700);
}

TEST(SdlEventTranslation, WheelWindowAndQuit) {
  CSdlEventTranslator t;
  CEventSource q;
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  t.Translate(wheel, q);
  wheel.wheel.y = -2;
  t.Translate(wheel, q);
  wheel.wheel.y = 1;
  // A flipped wheel reports the opposite sign, so 1 here means one step towards the user and gives
  // -120.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  t.Translate(wheel, q);
  wheel.wheel.y = 0;  // horizontal only
  t.Translate(wheel, q);
  t.Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), q);
  t.Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), q);
  t.Translate(WindowEvent(SDL_WINDOWEVENT_CLOSE), q);
  t.Translate(WindowEvent(SDL_WINDOWEVENT_MOVED), q);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  t.Translate(quit, q);
  const auto msgs = Drain(q);
  // Nine events give seven messages: the wheel event with y = 0 and the moved window are dropped.
  ASSERT_EQ(msgs.size(), 7u);
  EXPECT_EQ(msgs[0].message, UINT(WM_MOUSEWHEEL));
  EXPECT_EQ(WheelDelta(msgs[0].wParam), 120);  // away from the user is positive
  // A step is worth 120, so two steps towards the user arrive as one message with -240.
  EXPECT_EQ(WheelDelta(msgs[1].wParam), -240);
  EXPECT_EQ(WheelDelta(msgs[2].wParam), -120);
  EXPECT_EQ(msgs[3].message, UINT(WM_ACTIVATEAPP));
  EXPECT_EQ(msgs[3].wParam, WPARAM(0));
  EXPECT_EQ(msgs[4].wParam, WPARAM(1));
  EXPECT_EQ(msgs[5].message, UINT(WM_SYSCOMMAND));  // the close button asks; it does not quit
  EXPECT_EQ(msgs[5].wParam, WPARAM(SC_CLOSE));
  EXPECT_EQ(msgs[6].message, UINT(WM_QUIT));
}

TEST(SdlEventTranslation, GameController) {
  CSdlEventTranslator t;
  t.SetMapping(Mapping(800, 600));
  CEventSource q;
  // For a key action code is the virtual key, for the mouse action the flag of the button held.
  struct Case {
    Uint8 button;
    UINT down;
    WPARAM code;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, WM_KEYDOWN, VK_RETURN},
      {SDL_CONTROLLER_BUTTON_B, WM_RBUTTONDOWN, MK_RBUTTON},
      {SDL_CONTROLLER_BUTTON_X, WM_KEYDOWN, VK_BACK},
      {SDL_CONTROLLER_BUTTON_Y, WM_KEYDOWN, VK_CONTROL},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, WM_KEYDOWN, VK_PRIOR},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, WM_KEYDOWN, VK_NEXT},
  };
  for (const Case& c : cases) {
    t.Translate(PadButton(c.button, true), q);
    t.Translate(PadButton(c.button, false), q);
    const auto msgs = Drain(q);
    // Two messages also for B: its right press comes without a move in front of it.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].message, c.down);
    EXPECT_EQ(msgs[0].wParam, c.code);
  }
  // The assignment belongs to the event source and not to the translator, so t follows it from the
  // next press on.
  q.SetControllerAction(ControllerButton::X, {ControllerAction::Key, VK_DELETE});
  t.Translate(PadButton(SDL_CONTROLLER_BUTTON_X, true), q);
  PlatformMessage m;
  ASSERT_TRUE(q.PollMessage(m));
  EXPECT_EQ(m.wParam, WPARAM(VK_DELETE));
}

TEST(SdlEventTranslation, LeftStickMovesThePointerInsideThePicture) {
  CSdlEventTranslator t;
  t.SetMapping(Mapping(800, 600));
  CEventSource q;
  int x = 0, y = 0;
  EXPECT_FALSE(t.UpdateStick(1000, q, x, y));  // centred stick
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  axis.caxis.value = 32767;
  // An axis event only reports the deflection. The movement comes from UpdateStick and its time in
  // milliseconds, so the pointer travels on while the stick is held and sends no events.
  t.Translate(axis, q);
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  axis.caxis.value = 4000;  // inside the dead zone
  t.Translate(axis, q);
  ASSERT_TRUE(t.UpdateStick(1100, q, x, y));
  EXPECT_EQ(x, 90);  // 900 px/s for 100 ms
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(t.UpdateStick(5000, q, x, y));  // a long pause moves at most 100 ms worth
  // Uncapped, the 3900 ms since the last call would be worth 3510 px; the cap adds 90 to 90.
  EXPECT_EQ(x, 180);
  // Nine more steps of 90 would lead from 180 to 990, well past the last picture column, 799.
  for (uint32_t now = 5100; now < 6000; now += 100) t.UpdateStick(now, q, x, y);
  EXPECT_EQ(q.pointerX(), 799);  // held at the edge
  const auto msgs = Drain(q);
  ASSERT_FALSE(msgs.empty());
  EXPECT_EQ(msgs.back().message, UINT(WM_MOUSEMOVE));
  EXPECT_EQ(PointParamX(msgs.back().lParam), 799);
}
