#pragma once
// CMouse: the cursor position every screen's hit tests read, and which buttons are held.
// Positions are signed: a drag held past the left or top edge gives negative values.
#include <cstdint>

#include "engine/task/window_listener.h"

class ICursor;

class CMouse : public CWindowListener {
 public:
  CMouse() { name = "CMouse"; }

  // Where capture is asked for while a button is held (may be null).
  void SetCursor(ICursor* cursor) { m_cursor = cursor; }

  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // x in the low and y in the high 32 bits, each signed.
  uint64_t cursorPosition() const { return PackPoint(m_x, m_y); }
  int x() const { return m_x; }
  int y() const { return m_y; }
  WPARAM keyState() const { return m_keyState; }
  int leftHeld() const { return m_leftHeld; }
  int rightHeld() const { return m_rightHeld; }

  static uint64_t PackPoint(int x, int y) {
    return static_cast<uint64_t>(static_cast<uint32_t>(x)) | (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32);
  }
  static int PointX(uint64_t point) { return static_cast<int32_t>(static_cast<uint32_t>(point)); }
  static int PointY(uint64_t point) { return static_cast<int32_t>(static_cast<uint32_t>(point >> 32)); }

 private:
  void Capture(bool on);

  ICursor* m_cursor = nullptr;
  int m_x = 0, m_y = 0;
  WPARAM m_keyState = 0;
  int m_leftHeld = 0, m_rightHeld = 0;
};
