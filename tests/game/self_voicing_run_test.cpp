// Self-voicing in headless runs: the `speak` trace says what a player would hear — the page
// with its speaker and ruby readings, the choices as the keys reach them, the quit question and
// its answers — and V under an open dialog changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "engine/archive/archive_keys.h"
#include "engine/archive/definition_file.h"
#include "platform/sjis.h"
#include "support/test_game.h"
#include "tools/fixtures/arc_writer.h"

namespace {

void WriteVoicedGame(const std::filesystem::path& folder) {
  CArchiveKeySettings keys;
  auto write = [&](const char* name, const std::vector<CArcWriteEntry>& entries, const std::string& key) {
    std::ofstream(folder / name, std::ios::binary) << BuildArchive(entries, true, key);
  };
  const std::string script =
      SJ("<WinPos 0,440><WinOn>\r\n【ひより】\r\n今日は<WinRubi 茜色,あかねいろ>の空です。<KW>\r\n<WinClear>\r\n"
         "どちらへ行く？\r\n<SltAdd 0,hill,丘の上へ><SltAdd 2,shore,海辺へ><SltRun>\r\n"
         "[hill]丘に着いた。<KW>\r\n[shore]海に着いた。<KW>\r\n");
  write("msg.arc", {{"main.txt", script}}, keys.dataKey);
  write("gra.arc", {}, keys.dataKey);
  write("dat.arc", {{"variable.csv", "type,name,value,min,max\r\nINT,a,0,0,100\r\n"}}, keys.dataKey);
  write("snd.arc", {}, keys.dataKey);
  std::string assignment =
      SJ("入力,動作\r\nホイール上,履歴スクロール\r\n未使用,\r\n左クリック,決定\r\n右クリック,\r\nEnter,決定\r\n");
  deffile::Scramble(reinterpret_cast<uint8_t*>(assignment.data()), assignment.size(), keys.libKeyText);
  write("system.arc", {{"system2.lib", assignment}}, keys.systemKey);
}

// The speak lines of a trace, without their frame numbers.
std::vector<std::string> Spoken(const std::string& trace) {
  std::vector<std::string> out;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(" speak ");
    if (at != std::string::npos) out.push_back(line.substr(at + 7));
  }
  return out;
}

// Each test its own settings folder: V stores the setting there.
struct VoicedRun : AppFixture {
  TempDir config;
  explicit VoicedRun(const char* script) : AppFixture(script) {
    setenv("KAGERO_CONFIG_HOME", config.str().c_str(), 1);
    WriteVoicedGame(install.path());
    NewGameAt(2);
  }
};

TEST(SelfVoicingRun, SpeaksThePageWithItsSpeakerAndRubyThenTheChoicesAsTheKeysReachThem) {
  VoicedRun f(
      "1 key down V\n2 key up V\n"
      "40 key down Enter\n41 key up Enter\n"  // the page shown whole
      "50 key down Enter\n51 key up Enter\n"  // the next page: the choice
      "70 key down Down\n71 key up Down\n"
      "80 key down Down\n81 key up Down\n"  // wraps past the empty slot 1 back to slot 0
      "90 key down Down\n91 key up Down\n"
      "100 key down Enter\n101 key up Enter\n");
  ASSERT_EQ(f.Run(140), 0);
  const std::vector<std::string> spoken = Spoken(f.Trace());
  const std::vector<std::string> expected = {"読み上げオン",   "ひより",      "今日はあかねいろの空です。",
                                             "どちらへ行く？", "丘の上へ",    "海辺へ",
                                             "丘の上へ",       "丘に着いた。"};
  EXPECT_EQ(spoken, expected) << f.Trace();
  // The setting was stored beside the registry store.
  std::ifstream stored(f.config.path() / "kagero_ex" / "access.ini");
  std::stringstream s;
  s << stored.rdbuf();
  EXPECT_NE(s.str().find("self_voicing=1"), std::string::npos) << s.str();
}

TEST(SelfVoicingRun, TheQuitDialogSpeaksItsQuestionAndAnswersAndVUnderItChangesNothing) {
  VoicedRun f(
      "1 key down V\n2 key up V\n"
      "40 quit\n"
      "50 key down V\n51 key up V\n"  // under the dialog: ignored
      "55 key down Left\n56 key up Left\n"
      "57 key down Right\n58 key up Right\n"
      "60 key down Esc\n61 key up Esc\n"
      "80 quit\n"
      "90 key down Left\n91 key up Left\n");
  ASSERT_EQ(f.Run(120), 0);
  const std::string trace = f.Trace();
  const std::vector<std::string> spoken = Spoken(trace);
  const std::vector<std::string> expected = {"読み上げオン",           "ひより", "今日はあかねいろの空です。",
                                             "ゲームを終了しますか？", "はい",   "いいえ",
                                             "ゲームを終了しますか？", "はい"};
  EXPECT_EQ(spoken, expected) << trace;
  EXPECT_TRUE(f.app->voicing().on());
  EXPECT_TRUE(f.app->accessSettings().selfVoicing);
}

TEST(SelfVoicingRun, OffByDefaultNothingIsSpokenAndNoSettingsFileIsWritten) {
  VoicedRun f("40 key down Enter\n41 key up Enter\n");
  ASSERT_EQ(f.Run(60), 0);
  EXPECT_TRUE(Spoken(f.Trace()).empty()) << f.Trace();
  EXPECT_FALSE(std::filesystem::exists(f.config.path() / "kagero_ex" / "access.ini"));
}

// On the title, V and then the pointer over the menu's items speaks each item's name (its
// record's name in "system4.lib") as the pointer reaches it, once; away from the items nothing.
TEST(SelfVoicingRun, TheTitleSaysTheItemsThePointerReaches) {
  TempDir config;
  setenv("KAGERO_CONFIG_HOME", config.str().c_str(), 1);
  AppFixture f(
      "110 key down V\n111 key up V\n"
      "115 mouse 100 20\n"  // record 1
      "118 mouse 110 25\n"  // still record 1: said once
      "121 mouse 100 60\n"  // record 2
      "124 mouse 500 500\n"
      "127 mouse 100 180\n");  // record 5
  std::string table = SJ("ボタン定義,8\r\n");
  const char* names[] = {"はじめから", "つづきから", "コンフィグ", "おまけ", "おわる", "ＣＧ鑑賞", "回想", "音楽鑑賞"};
  for (int r = 1; r <= 8; ++r)
    table += std::to_string(r) + "," + SJ(names[r - 1]) + ",0," + std::to_string(40 * (r - 1)) +
             ",200,40,0,0,200,0,400,0,600,0\r\n";
  WriteTestGame(f.install.path(),
                TestGame{.script = SJ("<WinOn>\r\n一頁だけ。<KW>\r\n"), .definitions = {{"system4.lib", table}}});
  ASSERT_EQ(f.Run(135), 0);
  const std::string trace = f.Trace();
  ASSERT_NE(trace.find(" title menu\n"), std::string::npos) << trace;
  const std::vector<std::string> expected = {"読み上げオン", "はじめから", "つづきから", "おわる"};
  EXPECT_EQ(Spoken(trace), expected) << trace;
}

}  // namespace
