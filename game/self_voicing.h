#pragma once
// Self-voicing: what the screen shows, spoken for a player who cannot see it. Once a frame the
// game hands over what it shows (the page, the highlighted choice, the dialog, the system button
// under the pointer); whatever changed since the last frame is spoken in one utterance and
// traced as `speak` lines (UTF-8), one per phrase. Off, nothing is spoken and nothing traced.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/script/message/window_record.h"

class ISpeechOutput;

struct VoicingView {
  const MessageWindow* page = nullptr;  // the current window
  int pageWindow = 0;
  uint64_t pageVersion = 0;   // grows each time the page's text is rendered
  bool choicesShown = false;  // a choice list is up (its question is the page)
  // The highlighted choice's text (Shift-JIS), empty when none.
  std::string_view choice;
  int choiceSlot = -1;
  bool dialogOpen = false;
  int dialogKind = 0;
  int dialogAnswer = 0;         // 0 none, 1 yes, 3 no
  std::string_view buttonName;  // the system button under the pointer (its action's name), or empty
};

// The page as it is read: the speaker's name first, ruby readings in place of their base text,
// line breaks and icons left out (Shift-JIS).
std::string SpokenSpeaker(const MessageWindow& window);
std::string SpokenBody(const MessageWindow& window);
// The question of a dialog kind, as the panel picture shows it.
std::string_view DialogQuestionUtf8(int kind);

class CSelfVoicing {
 public:
  CSelfVoicing(ISpeechOutput& output, std::function<void(std::string_view utf8)> trace);

  bool on() const { return m_on; }
  // Turning it on speaks the current page again; turning it off says so and stops.
  void SetOn(bool on);
  // Speaks what changed since the last call.
  void Observe(const VoicingView& view);

 private:
  void Phrase(std::string_view sjis);
  void PhraseUtf8(std::string_view utf8);
  void Flush();

  ISpeechOutput& m_output;
  std::function<void(std::string_view)> m_trace;
  bool m_on = false;
  bool m_fresh = true;                 // the next Observe speaks what is shown, changed or not
  std::vector<std::string> m_phrases;  // this frame's, UTF-8
  // What was last seen.
  uint64_t m_pageVersion = 0;
  int m_pageWindow = -1;
  std::string m_speaker, m_body;
  int m_choiceSlot = -1;
  bool m_choicesShown = false;
  bool m_dialogOpen = false;
  int m_dialogAnswer = 0;
  std::string m_button;
};
