/*
 * Turns successive screen snapshots into speech by comparing each with the values kept from the
 * one before. Observe queues phrases in the order page, choice, dialog, button, and Flush joins
 * the queue into a single utterance for the output. Game text arrives as Shift-JIS and is
 * converted on queueing; the fixed phrases are UTF-8 already.
 */
#include "game/self_voicing.h"

#include <array>
#include <cstring>

#include "platform/sjis.h"
#include "platform/speech/speech_output.h"

std::string SpokenSpeaker(const MessageWindow& window) { return std::string(window.Speaker()); }

std::string SpokenBody(const MessageWindow& w) {
  // The first cell of each ruby's base, and where the base ends. The ranges follow their
  // characters through the line-breaking swaps, so a base is still whole here.
  std::array<int, MessageWindow::kMaxCells> rubyAt;
  // -1 marks a cell where no ruby begins; of two entries starting at one cell, the later wins.
  rubyAt.fill(-1);
  for (int r = 0; r < w.rubyCount && r < MessageWindow::kMaxRuby; ++r) {
    const RubyEntry& e = w.ruby[r];
    if (e.first >= 0 && e.first < w.count && e.last >= e.first) rubyAt[static_cast<size_t>(e.first)] = r;
  }
  std::string out;
  for (int i = 0; i < w.count && i < MessageWindow::kMaxCells; ++i) {
    if (const int r = rubyAt[static_cast<size_t>(i)]; r >= 0) {
      const RubyEntry& e = w.ruby[r];
      out.append(e.text, strnlen(e.text, sizeof(e.text)));
      // The loop's ++i then steps past the base: for a ruby over cells 3 to 5, reading resumes at
      // 6.
      i = e.last;
      continue;
    }
    const CharCell& c = w.cells[i];
    if (c.kind == CharCell::kTwoByte || c.kind == CharCell::kOneByte) out.append(c.text, strnlen(c.text, 2));
  }
  return out;
}

std::string_view DialogQuestionUtf8(int kind) {
  switch (kind) {
    case 0:
    case 1:
    case 4:
      return "ゲームを終了しますか？";
    case 2:
      return "タイトルに戻りますか？";
    case 3:
      return "シーンを終了しますか？";
    case 5:
      return "ロードしますか？";
    case 6:
      return "セーブしますか？";
    case 7:
      return "上書きしますか？";
    case 8:
      return "削除しますか？";
    default:
      return "よろしいですか？";
  }
}

CSelfVoicing::CSelfVoicing(ISpeechOutput& output, std::function<void(std::string_view)> trace)
    : m_output(output), m_trace(std::move(trace)) {}

void CSelfVoicing::SetOn(bool on) {
  if (on == m_on) return;
  if (!on) {
    // Spoken here, since Observe returns before its Flush once m_on is false.
    PhraseUtf8("読み上げオフ");
    Flush();
    m_on = false;
    return;
  }
  m_on = true;
  m_fresh = true;
  // Stays queued until the next Observe, which speaks it ahead of the page in one utterance.
  PhraseUtf8("読み上げオン");
}

void CSelfVoicing::Phrase(std::string_view sjis) {
  if (!sjis.empty()) m_phrases.push_back(sjis::ToUtf8(sjis));
}

void CSelfVoicing::PhraseUtf8(std::string_view utf8) { m_phrases.emplace_back(utf8); }

void CSelfVoicing::Flush() {
  if (m_phrases.empty()) return;
  std::string all;
  for (const std::string& p : m_phrases) {
    if (m_trace) m_trace(p);
    if (!all.empty()) all += "。";
    all += p;
  }
  m_phrases.clear();
  m_output.Say(all);
}

void CSelfVoicing::Observe(const VoicingView& v) {
  if (!m_on) return;
  const bool fresh = m_fresh;
  m_fresh = false;
  // The page: spoken when its text is rendered. Text added to the same page since it was last
  // spoken (a second click wait on one page) is spoken alone, not the whole page again.
  const bool choicesAppeared = v.choicesShown && !m_choicesShown;
  m_choicesShown = v.choicesShown;
  if (v.page && (fresh || choicesAppeared || v.pageVersion != m_pageVersion || v.pageWindow != m_pageWindow)) {
    const std::string speaker = SpokenSpeaker(*v.page), body = SpokenBody(*v.page);
    const bool same = !fresh && v.pageWindow == m_pageWindow && body == m_body && speaker == m_speaker;
    // Strictly longer, with the old body as its prefix: after "AB", "ABCD" speaks only "CD". A
    // changed speaker or window has the page read whole.
    const bool goesOn = !fresh && v.pageWindow == m_pageWindow && !m_body.empty() && body.size() > m_body.size() &&
                        body.compare(0, m_body.size(), m_body) == 0 && speaker == m_speaker;
    if (same) {
      // Rendered again (a load, the choice list over it): already spoken.
    } else if (goesOn) {
      Phrase(std::string_view(body).substr(m_body.size()));
    } else if (!body.empty() || !speaker.empty()) {
      Phrase(speaker);
      Phrase(body);
    }
    // Stored even if nothing was spoken, so an unchanged version is not built into strings again
    // next frame.
    m_pageVersion = v.pageVersion;
    m_pageWindow = v.pageWindow;
    m_speaker = speaker;
    m_body = body;
  }
  // Slots are compared, not texts, so moving between two equally worded choices still speaks.
  if (v.choiceSlot != m_choiceSlot || (fresh && v.choiceSlot >= 0)) {
    if (v.choiceSlot >= 0) Phrase(v.choice);
    m_choiceSlot = v.choiceSlot;
  }
  if (v.dialogOpen && (!m_dialogOpen || fresh)) {
    PhraseUtf8(DialogQuestionUtf8(v.dialogKind));
    // Reset so that an answer already highlighted as the dialog opens is spoken after the
    // question.
    m_dialogAnswer = 0;
  }
  if (v.dialogOpen && v.dialogAnswer != m_dialogAnswer) {
    if (v.dialogAnswer == 1) PhraseUtf8("はい");
    if (v.dialogAnswer == 3) PhraseUtf8("いいえ");
    m_dialogAnswer = v.dialogAnswer;
  }
  m_dialogOpen = v.dialogOpen;
  // An empty name is stored but not spoken, so returning to the same button names it again.
  if (v.buttonName != m_button) {
    Phrase(v.buttonName);
    m_button = std::string(v.buttonName);
  }
  Flush();
}
