#include "game/self_voicing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/script/message/message_layout.h"
#include "platform/sjis.h"
#include "platform/speech/speech_output.h"

namespace {

struct Said final : ISpeechOutput {
  std::vector<std::string> texts;
  void Say(std::string_view t) override { texts.emplace_back(t); }
  void Silence() override { texts.emplace_back("(silence)"); }
};

std::unique_ptr<MessageWindow> Page() {
  auto w = std::make_unique<MessageWindow>();
  w->Reset();
  return w;
}

TEST(SelfVoicing, RubyReadingsStandForTheirBaseEvenWhereTheLineBreakMovedTheBase) {
  const MessageTextState state;
  struct Row {
    const char* before;
    const char* base;
    const char* ruby;
    const char* after;
    const char* spoken;
  };
  const Row rows[] = {
      {"今日は", "茜色", "あかねいろ", "の空。", "今日はあかねいろの空。"},
      // 25 characters, then a base starting with "「": the break comes between "「" and "茜",
      // and the layout carries "「" over to the next line with the ruby's range.
      {"一二三四五六七八九十一二三四五六七八九十一二三四五", "「茜", "かっこあかね", "」",
       "一二三四五六七八九十一二三四五六七八九十一二三四五かっこあかね」"},
      // A line break of the author's and a one-byte text are spoken as they stand, without the break.
      {"上の行\r\n", "下", "した", "ab", "上の行したab"},
  };
  for (const Row& row : rows) {
    auto w = Page();
    message_layout::AppendText(*w, state, SJ(row.before));
    message_layout::AppendRuby(*w, state, SJ(row.base), SJ(row.ruby));
    message_layout::AppendText(*w, state, SJ(row.after));
    EXPECT_EQ(sjis::ToUtf8(SpokenBody(*w)), row.spoken) << row.before;
  }
}

TEST(SelfVoicing, SpeaksWhatChangedOnceAFrameAndOnlyWhileOn) {
  Said said;
  std::vector<std::string> traced;
  CSelfVoicing voicing(said, [&](std::string_view l) { traced.emplace_back(l); });
  const MessageTextState state;
  auto w = Page();
  w->SetSpeaker(SJ("ひより"));
  message_layout::AppendText(*w, state, SJ("おはよう。"));
  VoicingView v;
  v.page = w.get();
  v.pageVersion = 1;
  voicing.Observe(v);  // off: nothing
  EXPECT_TRUE(said.texts.empty());

  voicing.SetOn(true);
  voicing.Observe(v);  // the announcement and the page, in one utterance
  ASSERT_EQ(said.texts.size(), 1u);
  EXPECT_EQ(said.texts[0], "読み上げオン。ひより。おはよう。");
  voicing.Observe(v);  // nothing changed
  EXPECT_EQ(said.texts.size(), 1u);

  // The same page goes on after a second click wait: only the new text.
  message_layout::AppendText(*w, state, SJ("いい天気ね。"));
  v.pageVersion = 2;
  voicing.Observe(v);
  ASSERT_EQ(said.texts.size(), 2u);
  EXPECT_EQ(said.texts[1], "いい天気ね。");

  // A button under the pointer, then the dialog: question, then the answers as they change.
  const std::string save = SJ("セーブ");
  v.buttonName = save;
  voicing.Observe(v);
  EXPECT_EQ(said.texts.back(), "セーブ");
  v.buttonName = {};
  v.dialogOpen = true;
  v.dialogKind = 0;
  voicing.Observe(v);
  EXPECT_EQ(said.texts.back(), "ゲームを終了しますか？");
  v.dialogAnswer = 3;
  voicing.Observe(v);
  EXPECT_EQ(said.texts.back(), "いいえ");

  voicing.SetOn(false);
  EXPECT_EQ(said.texts.back(), "読み上げオフ");
  const size_t n = said.texts.size();
  v.dialogAnswer = 1;
  voicing.Observe(v);
  EXPECT_EQ(said.texts.size(), n);
  EXPECT_EQ(traced.front(), "読み上げオン");
  EXPECT_EQ(traced.back(), "読み上げオフ");
}

}  // namespace
