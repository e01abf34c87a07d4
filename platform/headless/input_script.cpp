/*
 * Turns input script text into timed events and back again. ParseInputScript splits the text into
 * lines and words, reads the due time itself and hands the rest to CLineParser, which appends the
 * line's actions to a vector shared between them. FeedInputActions later replays an event's
 * actions as calls on the event source. FormatInputLine goes the other way and writes one action
 * as a line of the same language, so a change to a word in the parser needs the same change there
 * and in the key table.
 */
#include "platform/headless/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/sjis_fold.h"

namespace {

// The words are views into the line and hold no text of their own, so they are valid only as long
// as the script text is. Runs of whitespace count as one gap, and an empty or blank line gives no
// words.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Trailing blanks leave i at the end of the line, so j equals i and no empty word is added.
    size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// Succeeds only when the whole text is one number that fits T: "12x", an empty text and an
// overflow all fail. std::from_chars does not take a leading plus, so it is dropped first. After a
// failure value may already have been changed ("12x" leaves 12 in it).
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

struct KeyNameEntry {
  const char* name;
  WPARAM key;
};
// Several names may share a key, and the order matters: KeyName returns the first match, so Enter
// is written for VK_RETURN although Return is read as well.
constexpr KeyNameEntry kKeyNames[] = {
    {"Backspace", VK_BACK}, {"Tab", VK_TAB},       {"Enter", VK_RETURN},    {"Return", VK_RETURN},
    {"Shift", VK_SHIFT},    {"Ctrl", VK_CONTROL},  {"Control", VK_CONTROL}, {"Alt", VK_MENU},
    {"Esc", VK_ESCAPE},     {"Escape", VK_ESCAPE}, {"Space", VK_SPACE},     {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},  {"End", VK_END},       {"Home", VK_HOME},       {"Left", VK_LEFT},
    {"Up", VK_UP},          {"Right", VK_RIGHT},   {"Down", VK_DOWN},       {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},
};

// Builds the actions of one line.
class CLineParser {
 public:
  explicit CLineParser(std::vector<InputAction>& out) : m_out(out) {}

  // Returns "" on success, else what is wrong.
  std::string Parse(const std::vector<std::string_view>& w) {
    // w[0] is the due time and w[1] the verb. The caller must pass at least two words, or the
    // unsigned subtraction below wraps round.
    const std::string_view verb = w[1];
    const size_t n = w.size() - 2;  // arguments after the verb
    if (sjis::EqualsNoCase(verb, "key")) {
      // A recorded auto-repeat: "key down NAME repeat".
      const bool repeat = n == 3 && sjis::EqualsNoCase(w[4], "repeat");
      // A third argument other than "repeat" also ends here, since repeat is then false and n is
      // 3.
      if (n != 2 && !repeat) return "expected 'key down|up NAME' (or 'key down NAME repeat')";
      const bool down = sjis::EqualsNoCase(w[2], "down");
      if (!down && !sjis::EqualsNoCase(w[2], "up")) return "expected 'down' or 'up' after 'key'";
      if (repeat && !down) return "only a key going down repeats";
      const WPARAM key = KeyFromName(w[3]);
      if (key == 0) return "unknown key '" + std::string(w[3]) + "'";
      InputAction a;
      a.kind = down ? InputAction::KeyDown : InputAction::KeyUp;
      a.key = key;
      a.repeat = repeat;
      m_out.push_back(a);
      return "";
    }
    if (sjis::EqualsNoCase(verb, "mouse") || sjis::EqualsNoCase(verb, "move")) {
      int x, y;
      // The count is tested first, so w[2] and w[3] are read only when they exist.
      if (n != 2 || !Point(w[2], w[3], x, y)) return "expected '" + std::string(verb) + " X Y'";
      Move(x, y);
      return "";
    }
    if (sjis::EqualsNoCase(verb, "click") || sjis::EqualsNoCase(verb, "rclick") || sjis::EqualsNoCase(verb, "press") ||
        sjis::EqualsNoCase(verb, "release")) {
      // These four verbs share one path: an optional move, then a button down, a button up or
      // both. "click left 10 20" gives three actions: MoveTo 10 20, ButtonDown 0, ButtonUp 0.
      const bool rclick = sjis::EqualsNoCase(verb, "rclick");
      const bool press = sjis::EqualsNoCase(verb, "press"), release = sjis::EqualsNoCase(verb, "release");
      // Index of X among the words: "120 rclick 10 20" has it at 2, while "120 click left 10 20"
      // has the button name there and X at 3.
      const size_t first = rclick ? 2 : 3;
      // A recorded press or release has no position (at the pointer, no move first), and a
      // recorded double click's press says "double".
      const bool dbl = press && n >= 2 && sjis::EqualsNoCase(w.back(), "double");
      // Arguments without the closing "double": "press left double" leaves 1, which means at the
      // pointer, and "press left 10 20 double" leaves 3, which includes a position.
      const size_t positional = n - (dbl ? 1 : 0);
      const bool atPointer = (press || release) && positional == 1;
      if (!atPointer && positional != (rclick ? 2u : 3u))
        return "expected '" + std::string(verb) +
               (rclick             ? " X Y'"
                : press || release ? " left|right|middle [X Y]'"
                                   : " left|right|middle X Y'");
      // The right button, which rclick implies; the other verbs replace it with the one they name.
      int button = 1;
      if (!rclick) {
        button = sjis::EqualsNoCase(w[2], "left")     ? 0
                 : sjis::EqualsNoCase(w[2], "right")  ? 1
                 : sjis::EqualsNoCase(w[2], "middle") ? 2
                                                      : -1;
        if (button < 0) return "unknown button '" + std::string(w[2]) + "' (left, right or middle)";
      }
      if (!atPointer) {
        int x, y;
        if (!Point(w[first], w[first + 1], x, y))
          return "bad position '" + std::string(w[first]) + " " + std::string(w[first + 1]) + "'";
        // The hit tests read the position of the last move, so the move comes first.
        Move(x, y);
      }
      // A press leaves out the up and a release leaves out the down; click and rclick get both, in
      // this order.
      if (!release) Button(button, InputAction::ButtonDown, dbl ? 2 : 1);
      if (!press) Button(button, InputAction::ButtonUp);
      return "";
    }
    if (sjis::EqualsNoCase(verb, "wheel")) {
      // "together": the notches in one message, as a recorded fast turn gave them.
      const bool together = n >= 2 && sjis::EqualsNoCase(w.back(), "together");
      // Arguments without "together": the direction and, if given, the notch count. Without a
      // count the wheel turns one notch.
      const size_t count = n - (together ? 1 : 0);
      if (count < 1 || count > 2) return "expected 'wheel up|down [NOTCHES] [together]'";
      const bool up = sjis::EqualsNoCase(w[2], "up");
      if (!up && !sjis::EqualsNoCase(w[2], "down")) return "expected 'up' or 'down' after 'wheel'";
      int notches = 1;
      // The event source takes at most 273 notches (32767 / 120) in one message.
      if (count == 2 && (!ParseNumber(w[3], notches) || notches < 1 || notches > (together ? 273 : 100)))
        return "bad notch count '" + std::string(w[3]) + "'";
      // Otherwise one message per notch, as a slowly turned wheel gives them.
      for (int i = 0; i < (together ? 1 : notches); ++i) {
        // "wheel down 3" pushes three actions of -1 notch; "wheel down 3 together" pushes one
        // action of -3.
        InputAction a;
        a.kind = InputAction::Wheel;
        a.notches = (up ? 1 : -1) * (together ? notches : 1);
        m_out.push_back(a);
      }
      return "";
    }
    // "quit" is the close button, the same as "close"; the action named Quit is reached by
    // "terminate" below.
    if (n == 0 && (sjis::EqualsNoCase(verb, "quit") || sjis::EqualsNoCase(verb, "close"))) {
      Bare(InputAction::CloseButton);
      return "";
    }
    if (n == 0 && sjis::EqualsNoCase(verb, "terminate")) {
      Bare(InputAction::Quit);
      return "";
    }
    if (n == 0 && (sjis::EqualsNoCase(verb, "activate") || sjis::EqualsNoCase(verb, "deactivate"))) {
      Bare(sjis::EqualsNoCase(verb, "activate") ? InputAction::Activate : InputAction::Deactivate);
      return "";
    }
    // These verbs were matched above when they stood alone, so one that arrives here has extra
    // words and gets a clearer message than "unknown event".
    for (const char* bare : {"quit", "close", "terminate", "activate", "deactivate"}) {
      if (sjis::EqualsNoCase(verb, bare)) return "'" + std::string(verb) + "' takes nothing after it";
    }
    return "unknown event '" + std::string(verb) + "'";
  }

 private:
  // Both coordinates must fit a signed 16-bit number; negative ones are allowed. When this returns
  // false, x or y may be unset, so callers must not use them.
  static bool Point(std::string_view xs, std::string_view ys, int& x, int& y) {
    return ParseNumber(xs, x) && ParseNumber(ys, y) && x >= -32768 && x <= 32767 && y >= -32768 && y <= 32767;
  }
  void Move(int x, int y) {
    InputAction a;
    a.kind = InputAction::MoveTo;
    a.x = x, a.y = y;
    m_out.push_back(a);
  }
  void Button(int button, InputAction::Kind kind, int clicks = 1) {
    InputAction a;
    a.kind = kind;
    a.button = button;
    a.clicks = clicks;
    m_out.push_back(a);
  }
  void Bare(InputAction::Kind kind) {
    InputAction a;
    a.kind = kind;
    m_out.push_back(a);
  }

  std::vector<InputAction>& m_out;
};

}  // namespace

// Tries the table first, then a single letter or digit, then F1 to F12. Case does not matter.
WPARAM KeyFromName(std::string_view name) {
  for (const KeyNameEntry& k : kKeyNames) {
    if (sjis::EqualsNoCase(name, k.name)) return k.key;
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    // The virtual key of a letter or digit is its upper-case ASCII code, so "s" and "S" both give
    // 0x53.
    return static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    // The test for '0' refuses padded forms such as "F05". "F12" gives VK_F1 + 11.
    if (ParseNumber(name.substr(1), n) && n >= 1 && n <= 12 && name[1] != '0')
      return VK_F1 + static_cast<WPARAM>(n - 1);
  }
  return 0;
}

// The reverse of KeyFromName. An empty result passes through FormatInputLine to the recorder,
// which notes the key in a comment instead of writing an event.
std::string KeyName(WPARAM key) {
  for (const KeyNameEntry& k : kKeyNames)
    if (k.key == key) return k.name;  // the first name of a key is its own
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  if (key >= VK_F1 && key < VK_F1 + 12) return "F" + std::to_string(key - VK_F1 + 1);
  return {};
}

std::string FormatInputLine(uint64_t frame, const InputAction& a) {
  static const char* const kButtons[] = {"left", "right", "middle"};
  const std::string at = std::to_string(frame) + " ";
  // Guards the table lookup: a button outside 0 to 2 is written as left. The name is worked out
  // for every kind but used only by the two button cases.
  const char* button = a.button >= 0 && a.button <= 2 ? kButtons[a.button] : "left";
  switch (a.kind) {
    case InputAction::KeyDown:
    case InputAction::KeyUp: {
      const std::string name = KeyName(a.key);
      if (name.empty()) return {};
      return at + "key " + (a.kind == InputAction::KeyDown ? "down " : "up ") + name + (a.repeat ? " repeat" : "");
    }
    case InputAction::MoveTo:
      return at + "mouse " + std::to_string(a.x) + " " + std::to_string(a.y);
    case InputAction::ButtonDown:
      // No position is written; it comes from the mouse lines before. Clicks of 2 or 4 are written
      // as "double" and 1 or 3 as a plain press, so reading the line back gives 2 or 1.
      return at + "press " + button + (a.clicks >= 2 && a.clicks % 2 == 0 ? " double" : "");
    case InputAction::ButtonUp:
      return at + "release " + button;
    case InputAction::Wheel: {
      const int n = a.notches < 0 ? -a.notches : a.notches;
      // The action is one message, so more than one notch needs "together"; without it the parser
      // would split the line into single notches. Notches of -3 give "wheel down 3 together".
      return at + "wheel " + (a.notches > 0 ? "up" : "down") + (n == 1 ? "" : " " + std::to_string(n) + " together");
    }
    case InputAction::CloseButton:
      return at + "quit";
    case InputAction::Quit:
      return at + "terminate";
    case InputAction::Activate:
      return at + "activate";
    case InputAction::Deactivate:
      return at + "deactivate";
  }
  return {};
}

// Events come out in the order of the lines, not sorted by time, and blank or comment lines give
// none. On failure out is left empty, so no half-read script can be run.
bool ParseInputScript(std::string_view text, std::string_view name, std::vector<ScriptEvent>& out, std::string& error) {
  out.clear();
  std::vector<InputAction> scratch;
  CLineParser parser(scratch);
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Lines may end in CR LF; removing the CR also keeps it out of error messages, which quote the
    // line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A '#' starts a comment anywhere in the line. Without one, find gives npos and substr keeps
    // the whole line.
    const std::string_view content = line.substr(0, line.find('#'));
    const std::vector<std::string_view> words = SplitWords(content);
    if (words.empty()) {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](const std::string& what) {
      error = std::string(name) + ":" + std::to_string(lineNo) + ": " + what + ": " + std::string(line);
      out.clear();
      return false;
    };
    ScriptEvent ev;
    ev.line = lineNo;
    std::string_view when = words[0];
    // "4000ms" becomes time 4000 and "120" stays a frame. A bare "ms" is too short to match and
    // fails as a number below.
    if (when.size() > 2 && sjis::EqualsNoCase(when.substr(when.size() - 2), "ms")) {
      ev.when = ScriptEvent::AtTime;
      when.remove_suffix(2);
    }
    // The plus is refused here because ParseNumber would drop it. A minus fails by itself, since
    // at is unsigned.
    if (when.empty() || when[0] == '+' || !ParseNumber(when, ev.at)) {
      return fail("expected a frame number or a time in ms ('120' or '4000ms') first");
    }
    if (words.size() < 2)
      return fail("expected an event after the " + std::string(ev.when == ScriptEvent::AtTime ? "time" : "frame"));
    // The parser only appends to scratch, so without this the event would also repeat the actions
    // of the lines before it.
    scratch.clear();
    const std::string what = parser.Parse(words);
    if (!what.empty()) return fail(what);
    ev.actions = scratch;
    out.push_back(std::move(ev));
    if (end == text.size()) break;
  }
  return true;
}

// Makes one event source call per action, in the order of the list. A click relies on that order,
// as its move has to arrive before the button.
void FeedInputActions(const ScriptEvent& event, CEventSource& events) {
  for (const InputAction& a : event.actions) {
    switch (a.kind) {
      case InputAction::KeyDown:
      case InputAction::KeyUp:
        events.Key(a.key, a.kind == InputAction::KeyDown, a.repeat);
        break;
      case InputAction::MoveTo:
        events.MoveTo(a.x, a.y);
        break;
      case InputAction::ButtonDown:
      case InputAction::ButtonUp:
        events.Button(a.button, a.kind == InputAction::ButtonDown, a.clicks);
        break;
      case InputAction::Wheel:
        events.Wheel(a.notches);
        break;
      case InputAction::CloseButton:
        events.CloseButton();
        break;
      case InputAction::Quit:
        events.Quit();
        break;
      case InputAction::Activate:
      case InputAction::Deactivate:
        events.Activate(a.kind == InputAction::Activate);
        break;
    }
  }
}

// The path doubles as the script name in error messages. If the file cannot be opened, out stays
// as it was; an empty file is a valid script without events.
bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the input script";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseInputScript(text.str(), path, out, error);
}

bool ParseShotArgument(std::string_view argument, ShotRequest& out, std::string& error) {
  // Only the first colon separates, so the path may contain more of them.
  const size_t colon = argument.find(':');
  uint64_t frame = 0;
  if (colon == std::string_view::npos || colon == 0 || argument[0] == '+' ||
      !ParseNumber(argument.substr(0, colon), frame)) {
    error = "--shot " + std::string(argument) + ": expected FRAME:PATH.png";
    return false;
  }
  if (frame == 0) {
    error = "--shot " + std::string(argument) + ": frames count from 1";
    return false;
  }
  if (colon + 1 == argument.size()) {
    error = "--shot " + std::string(argument) + ": no file name";
    return false;
  }
  // out is written only after every check has passed, so a refused argument leaves it unchanged.
  out.frame = frame;
  out.path = std::string(argument.substr(colon + 1));
  return true;
}
