#pragma once
// Message boxes. Captions and texts are Shift-JIS, as the system keeps them;
// the implementation converts to UTF-8 for display.
#include <string>
#include <string_view>
#include <vector>

enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  // Shows the box and returns the button chosen (IDOK, IDYES, …).
  virtual int Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) = 0;
};

// Headless: writes "caption: text" (UTF-8) to stderr, records it, and answers with a set reply.
class CHeadlessMessageBox final : public IMessageBox {
 public:
  struct Shown {
    std::string caption;  // Shift-JIS, as given
    std::string text;     // Shift-JIS, as given
    unsigned flags;
  };

  int Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) override;

  void SetReply(int reply) { m_reply = reply; }  // 0: the box's first button
  void SetEcho(bool echo) { m_echo = echo; }
  const std::vector<Shown>& shown() const { return m_shown; }
  void Clear() { m_shown.clear(); }

 private:
  std::vector<Shown> m_shown;
  int m_reply = 0;
  bool m_echo = true;
};
