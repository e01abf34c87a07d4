#pragma once
// Message boxes through SDL (UTF-8), owned by the game window when there is one. The text
// always goes to stderr as well; without a display the headless box answers instead.
#include "platform/message_box.h"
#include "platform/window_messages.h"

class CSdlMessageBox final : public IMessageBox {
 public:
  explicit CSdlMessageBox(HWND owner = nullptr) : m_owner(owner) { m_fallback.SetEcho(false); }
  void SetOwner(HWND owner) { m_owner = owner; }
  int Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) override;

 private:
  HWND m_owner;
  CHeadlessMessageBox m_fallback;
};
