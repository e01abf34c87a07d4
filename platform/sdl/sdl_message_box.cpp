/*
 * Translates a Win32-style message box request into an SDL one and returns the Win32 id of the
 * chosen button. The texts are converted to UTF-8 and echoed first, then the flags select buttons
 * and icon, and a failed SDL call passes the original arguments to the fallback box.
 */
#include "platform/sdl/sdl_message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sjis.h"

int CSdlMessageBox::Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) {
  const std::string caption = sjis::ToUtf8(captionSjis), text = sjis::ToUtf8(textSjis);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());

  struct Choice {
    int id;
    const char* label;
  };
  std::vector<Choice> choices;
  int onEscape = IDOK;
  switch (flags & 0xF) {
    case MB_OKCANCEL:
      choices = {{IDOK, "OK"}, {IDCANCEL, "キャンセル"}}, onEscape = IDCANCEL;
      break;
    case MB_YESNO:
      choices = {{IDYES, "はい"}, {IDNO, "いいえ"}}, onEscape = IDNO;
      break;
    case MB_YESNOCANCEL:
      choices = {{IDYES, "はい"}, {IDNO, "いいえ"}, {IDCANCEL, "キャンセル"}}, onEscape = IDCANCEL;
      break;
    default:
      choices = {{IDOK, "OK"}};
      break;
  }
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < choices.size(); ++i) {
    Uint32 f = 0;
    if (i == 0) f |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // With a lone OK button, Return and Escape both land on it.
    if (choices[i].id == onEscape) f |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({f, choices[i].id, choices[i].label});
  }
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      kind = SDL_MESSAGEBOX_ERROR;
      break;
    case MB_ICONWARNING:
      kind = SDL_MESSAGEBOX_WARNING;
      break;
    default:
      break;
  }
  SDL_MessageBoxData data{};
  data.flags = kind;
  data.window = static_cast<SDL_Window*>(m_owner);
  // SDL gets bare pointers here, so the strings and the button list must outlive the call below.
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return m_fallback.Show(captionSjis, textSjis, flags);
  // A box closed without a button leaves -1, which counts as Escape: IDNO for a yes/no question.
  return chosen < 0 ? onEscape : chosen;
}
