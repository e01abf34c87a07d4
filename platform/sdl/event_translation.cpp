// The one place where SDL's events become the event source's input.
#include "platform/sdl/event_translation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kStickDeadZone = 8000;
constexpr double kStickSpeed = 900.0;  // picture pixels per second at full deflection
// Caps the time one stick update may cover: after a long gap the pointer moves at most 900 * 100 /
// 1000 = 90 pixels on an axis.
constexpr uint32_t kStickMaxStepMs = 100;

// Buttons other than these three give -1, which Translate drops before it moves the pointer.
int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

int ControllerIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      return static_cast<int>(ControllerButton::A);
    case SDL_CONTROLLER_BUTTON_B:
      return static_cast<int>(ControllerButton::B);
    case SDL_CONTROLLER_BUTTON_X:
      return static_cast<int>(ControllerButton::X);
    case SDL_CONTROLLER_BUTTON_Y:
      return static_cast<int>(ControllerButton::Y);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return static_cast<int>(ControllerButton::LeftShoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return static_cast<int>(ControllerButton::RightShoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return static_cast<int>(ControllerButton::DpadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return static_cast<int>(ControllerButton::DpadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return static_cast<int>(ControllerButton::DpadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return static_cast<int>(ControllerButton::DpadRight);
    case SDL_CONTROLLER_BUTTON_START:
      return static_cast<int>(ControllerButton::Start);
    case SDL_CONTROLLER_BUTTON_BACK:
      return static_cast<int>(ControllerButton::Back);
    default:
      return -1;
  }
}

// The stick's deflection past the dead zone as 0..1, squared for fine control near the centre.
double StickAmount(int value) {
  // The int parameter matters here: an axis value of -32768 has no 16-bit magnitude, but as an int
  // it becomes 32768.
  const int magnitude = std::abs(value);
  if (magnitude <= kStickDeadZone) return 0;
  // Measuring from the dead zone's edge makes the speed start at zero there. A value of 20000
  // gives 12000 / 24767 = 0.48, squared 0.23, or about 211 pixels per second. The cap at 1 is for
  // -32768, whose magnitude lies one past 32767.
  const double t = std::min(1.0, double(magnitude - kStickDeadZone) / double(32767 - kStickDeadZone));
  return (value < 0 ? -1 : 1) * t * t;
}

}  // namespace

// Letter and digit virtual keys equal the upper-case ASCII codes while SDL's letter keycodes are
// lower case, so those ranges map by offset, as do F1 to F12. Left and right modifiers share one
// code, as do the three Enter keys.
WPARAM VirtualKeyFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<WPARAM>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WPARAM>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<WPARAM>(key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_END:
      return VK_END;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    default:
      return 0;
  }
}

void CSdlEventTranslator::Translate(const SDL_Event& event, CEventSource& events) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const WPARAM key = VirtualKeyFromSdl(event.key.keysym.sym);
      if (key != 0) events.Key(key, event.type == SDL_KEYDOWN, event.key.repeat != 0);
      break;
    }
    case SDL_MOUSEMOTION: {
      int x, y;
      // The result depends on the mapping last given to SetMapping, which has to follow each
      // change of the window's layout.
      WindowToPicture(m_mapping, event.motion.x, event.motion.y, x, y);
      // Several window pixels make one picture pixel when the picture is scaled up.
      if (x != events.pointerX() || y != events.pointerY()) events.MoveTo(x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = ButtonIndex(event.button.button);
      if (button < 0) break;
      int x, y;
      WindowToPicture(m_mapping, event.button.x, event.button.y, x, y);
      // The hit tests read the position of the last move, so the move comes first.
      if (x != events.pointerX() || y != events.pointerY()) events.MoveTo(x, y);
      events.Button(button, event.type == SDL_MOUSEBUTTONDOWN, event.button.clicks);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches = event.wheel.y;
      // A flipped wheel reports its movement with the opposite sign, so negating it gives both
      // settings the same direction.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      events.Wheel(notches);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          events.Activate(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          events.Activate(false);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          events.CloseButton();
          break;
        default:
          break;
      }
      break;
    case SDL_QUIT:  // SIGINT/SIGTERM (the window's close is the close command above)
      events.Quit();
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const int i = ControllerIndex(event.cbutton.button);
      if (i >= 0) events.PadButton(static_cast<ControllerButton>(i), event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      // Only the deflection is kept here. SDL sends an axis event when the value changes, not
      // while the stick is held still, so the movement itself comes from repeated UpdateStick
      // calls.
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) m_stickX = event.caxis.value;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) m_stickY = event.caxis.value;
      break;
    default:
      break;
  }
}

bool CSdlEventTranslator::UpdateStick(uint32_t nowMs, CEventSource& events, int& pictureX, int& pictureY) {
  // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
  // 0x00000010 is 32 ms.
  const uint32_t step = std::min(nowMs - m_stickTime, kStickMaxStepMs);
  // Stored even when the stick is at rest; otherwise the idle time would count as movement at the
  // next push.
  m_stickTime = nowMs;
  const double ax = StickAmount(m_stickX), ay = StickAmount(m_stickY);
  if (ax == 0 && ay == 0) {
    // Dropping the leftover fractions at rest keeps them out of the next, unrelated push.
    m_stickFracX = m_stickFracY = 0;
    return false;
  }
  // The fractions carry what is less than a pixel between calls, so slow movement is not lost. At
  // full deflection a 16 ms step adds 14.4: the pointer moves 14 and 0.4 stays for the next call.
  m_stickFracX += ax * kStickSpeed * step / 1000.0;
  m_stickFracY += ay * kStickSpeed * step / 1000.0;
  // Truncating toward zero treats both directions alike, and the remainder keeps its sign: -14.4
  // moves -14 and leaves -0.4.
  const int dx = static_cast<int>(std::trunc(m_stickFracX)), dy = static_cast<int>(std::trunc(m_stickFracY));
  m_stickFracX -= dx;
  m_stickFracY -= dy;
  // std::clamp needs its upper bound no lower than 0, which would fail for a picture size of 0.
  const int maxX = std::max(0, m_mapping.pictureW - 1), maxY = std::max(0, m_mapping.pictureH - 1);
  const int px = events.pointerX(), py = events.pointerY();
  // The whole pixels have already left the fractions, so pushing against an edge builds up no
  // movement that would have to be undone on the way back.
  const int x = std::clamp(px + dx, 0, maxX), y = std::clamp(py + dy, 0, maxY);
  // Covers both a step below one pixel and a pointer held at the edge; pictureX and pictureY are
  // then left unwritten.
  if (x == px && y == py) return false;
  events.MoveTo(x, y);
  pictureX = x;
  pictureY = y;
  return true;
}
